// The rows under the game menu where the game talks to the caller: prompts
// stand on row 22, messages on a freshly cleared row 23.
#pragma once

#include <string_view>

namespace gyr {

class Host;

inline constexpr int kPromptRow = 22;
inline constexpr int kMessageRow = 23;

// Moves to column 1 of row and clears it to the end in the colour in force.
void ClearRow(Host& host, int row);
// Clears row 23 and prints a colour-code text on it from column.
void ShowMessage(Host& host, int column, std::string_view text);

}  // namespace gyr
