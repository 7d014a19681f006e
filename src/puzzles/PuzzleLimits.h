// The room the game has for the texts of a puzzle file's pair.
#pragma once

#include <cstddef>

namespace gyr {

inline constexpr std::size_t kCategoryCapacity = 40;
inline constexpr std::size_t kPuzzleCapacity = 68;

}  // namespace gyr
