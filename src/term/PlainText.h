// Texts from outside the door (callers' names, categories, comments) are
// shown as plain text: no byte of them may act as a terminal or host control.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gyr {

// Shown in place of a control byte (0x00 to 0x1F, 0x7F): CP437's middle dot.
inline constexpr std::uint8_t kControlPlaceholder = 0xFA;

// The text with every control byte replaced by the placeholder, so that it is
// safe for PutString and for a "%s" of PrintFormatted.
std::string PlainText(std::string_view text);

}  // namespace gyr
