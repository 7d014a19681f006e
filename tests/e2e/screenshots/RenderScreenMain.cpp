// gyr_render_screen FONT SCREEN.txt PICTURE.png: draws a screen that
// gyr_screenshots wrote, in the PC's sixteen colours and a console font,
// and marks the picture with the hash of the text it came from. Blank rows
// at the foot of the screen are left out.
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/screenshots/PngWriter.h"
#include "e2e/screenshots/PsfFont.h"
#include "e2e/screenshots/ScreenPicture.h"

namespace {

using gyr::e2e::PsfFont;

constexpr int kRows = 25;
constexpr int kColumns = 80;

// The PC's text colours.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Cell {
  char32_t glyph = U' ';
  int foreground = 7;
  int background = 0;
};
using Screen = std::array<std::array<Cell, kColumns>, kRows>;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The blocks "row R from C" with their g, b and f lines.
bool ParseScreen(const std::string& text, Screen& screen) {
  std::istringstream in(text);
  std::string line;
  int row = 0;
  int from = 1;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("row ", 0) == 0) {
      if (std::sscanf(line.c_str(), "row %d from %d", &row, &from) != 2 || row < 1 || row > kRows)
        return false;
      continue;
    }
    if (row == 0 || line.size() < 2) return false;
    auto& cells = screen[static_cast<std::size_t>(row - 1)];
    const std::string body = line.substr(2);
    if (line[0] == 'g') {
      int column = from - 1;
      for (std::size_t at = 0; at < body.size() && column < kColumns; ++column) {
        cells[static_cast<std::size_t>(column)].glyph = gyr::e2e::NextUtf8(body, at);
      }
    } else if (line[0] == 'b' || line[0] == 'f') {
      for (std::size_t i = 0; i < body.size() && from - 1 + static_cast<int>(i) < kColumns; ++i) {
        const int value = HexDigit(body[i]);
        if (value < 0) return false;
        Cell& cell = cells[static_cast<std::size_t>(from - 1) + i];
        if (line[0] == 'f') {
          cell.foreground = value;
        } else {
          cell.background = value & 7;  // 8 and up is blink on a PC in its usual mode
        }
      }
    } else {
      return false;
    }
  }
  return true;
}

// One pixel in four, staggered from row to row.
bool LightShade(int x, int y) { return x % 4 == (y % 2) * 2; }

// The block and shade characters are drawn here rather than taken from the
// font, so that they meet edge to edge whatever font is used.
std::optional<bool> BlockPixel(char32_t glyph, int x, int y, int width, int height) {
  switch (glyph) {
    case U'█':
      return true;
    case U'▀':
      return y < height / 2;
    case U'▄':
      return y >= height / 2;
    case U'▌':
      return x < width / 2;
    case U'▐':
      return x >= width / 2;
    case U'░':
      return LightShade(x, y);
    case U'▒':
      return (x + y) % 2 == 0;
    case U'▓':
      return !LightShade(x, y);
    default:
      return std::nullopt;
  }
}

bool BlankRow(const std::array<Cell, kColumns>& cells) {
  for (const Cell& cell : cells) {
    if (cell.background != 0 || (cell.glyph != U' ' && cell.glyph != 0)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: gyr_render_screen FONT.psf.gz SCREEN.txt PICTURE.png\n";
    return 2;
  }
  std::string error;
  const auto font = PsfFont::Load(argv[1], error);
  if (!font) {
    std::cerr << "gyr_render_screen: " << error << "\n";
    return 1;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Screen screen{};
  if (text.empty() || !ParseScreen(text, screen)) {
    std::cerr << "gyr_render_screen: " << argv[2] << " is not a screen of gyr_screenshots\n";
    return 1;
  }
  int rows = kRows;
  while (rows > 1 && BlankRow(screen[static_cast<std::size_t>(rows - 1)])) --rows;

  gyr::e2e::Picture picture;
  const int w = font->Width();
  const int h = font->Height();
  picture.width = kColumns * w;
  picture.height = rows * h;
  picture.palette = kPalette;
  picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
  std::u32string missing;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const Cell& cell = screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      const char32_t glyph = cell.glyph == 0 ? U' ' : cell.glyph;
      if (!BlockPixel(glyph, 0, 0, w, h).has_value() && !font->Has(glyph) &&
          missing.find(glyph) == std::u32string::npos) {
        missing += glyph;
      }
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const auto block = BlockPixel(glyph, x, y, w, h);
          const bool on = block ? *block : font->Pixel(glyph, x, y);
          picture.pixels[static_cast<std::size_t>((row * h + y) * picture.width + column * w + x)] =
              static_cast<std::uint8_t>(on ? cell.foreground : cell.background);
        }
      }
    }
  }
  for (const char32_t glyph : missing) {
    std::cerr << "gyr_render_screen: the font has no U+" << std::hex << static_cast<unsigned>(glyph)
              << std::dec << "; it is left blank\n";
  }
  if (!gyr::e2e::WritePng(argv[3], picture, gyr::e2e::kPictureKeyword,
                          gyr::e2e::ScreenHash(text))) {
    std::cerr << "gyr_render_screen: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
