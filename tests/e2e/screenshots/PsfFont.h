// A console font in the PC Screen Font format (version 1 or 2, gzipped, with
// its Unicode table), as Debian ships them in /usr/share/consolefonts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gyr::e2e {

class PsfFont {
 public:
  // None, with a reason in error, when the file cannot be read or is no font.
  static std::optional<PsfFont> Load(const std::string& path, std::string& error);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Whether pixel (x, y) of the character is set; false for one the font lacks.
  bool Has(char32_t character) const;
  bool Pixel(char32_t character, int x, int y) const;

 private:
  int width_ = 8;
  int height_ = 16;
  int bytesPerRow_ = 1;
  std::vector<std::uint8_t> glyphs_;
  std::unordered_map<char32_t, std::size_t> index_;  // character to glyph number
};

// One UTF-8 character of text from at, moving at past it (fonts' tables and
// the screens of gyr_screenshots are both UTF-8).
char32_t NextUtf8(const std::string& text, std::size_t& at);

}  // namespace gyr::e2e
