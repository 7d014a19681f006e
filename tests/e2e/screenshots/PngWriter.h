// Writes a 16-colour picture as an indexed PNG with one tEXt chunk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gyr::e2e {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;         // one palette index 0-15 per pixel, row by row
  std::array<std::uint32_t, 16> palette{};  // 0xRRGGBB
};

// False when the file cannot be written.
bool WritePng(const std::string& path, const Picture& picture, const std::string& keyword,
              const std::string& text);

}  // namespace gyr::e2e
