/*
 * Turns hand-drawn screen text into a sparse map of expected cells and reports where an actual
 * screen differs from it. Load reads a file and hands its text to Parse, which takes blocks of
 * four lines, converts the glyphs from UTF-8 to CP437 and joins two colour digits into one
 * attribute. Overlay and Rows merge or cut such maps, and CompareScreen walks the expected cells,
 * so a place without one is left unchecked. Malformed text ends in a std::runtime_error, while a
 * mismatch only adds text to the returned report.
 */
#include "support/ScreenFixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ansi/Cp437.h"

namespace gyr::testing {
namespace {

[[noreturn]] void Fail(const std::string& name, int line, const std::string& message) {
  throw std::runtime_error(name + ":" + std::to_string(line) + ": " + message);
}

// Decodes UTF-8 into code points; a malformed sequence is an error.
std::vector<char32_t> DecodeUtf8(std::string_view text, const std::string& name, int line) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many continuation bytes follow (extra) and gives the top bits; each
    // continuation byte adds six more. For U+2502, bytes E2 94 82: the lead leaves 2, then (2 <<
    // 6) | 0x14 = 0x94, then (0x94 << 6) | 0x02 = 0x2502.
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      value = lead & 0x07;
    } else {
      Fail(name, line, "bad UTF-8");
    }
    // The last byte of the sequence sits at i + extra, so this must be checked before the loop
    // below reads that far.
    if (i + static_cast<std::size_t>(extra) >= text.size()) Fail(name, line, "UTF-8 cut short");
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) Fail(name, line, "bad UTF-8");
      value = (value << 6) | (next & 0x3F);
    }
    out.push_back(value);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

int HexDigit(char c, const std::string& name, int line) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  Fail(name, line, std::string("not a hex digit: '") + c + "'");
}

// The text after "x " on a line of a block.
std::string_view Field(std::string_view line, char tag, const std::string& name, int number) {
  // The tag alone is accepted as well and gives an empty field, so an all-blank g line may lose
  // its trailing space. The result is a view into line, which must outlive it.
  if (line.empty() || line[0] != tag || (line.size() > 1 && line[1] != ' ')) {
    Fail(name, number, std::string("expected a line starting with \"") + tag + " \"");
  }
  return line.size() > 2 ? line.substr(2) : std::string_view();
}

std::string Hex(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string Describe(const Cell& cell) {
  std::string glyph;
  AppendUtf8(glyph, Cp437ToUnicode(cell.glyph));
  return "'" + glyph + "' " + Hex(cell.attribute);
}

}  // namespace

ScreenFixture ScreenFixture::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read fixture " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path);
}

ScreenFixture ScreenFixture::Parse(std::string_view text, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    // getline leaves the CR of a CRLF file on the line, where it would be taken for a glyph or a
    // colour digit.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }

  ScreenFixture fixture;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int number = static_cast<int>(i) + 1;
    if (line.empty() || line[0] == '#') continue;
    int row = 0;
    int column = 0;
    char extra = 0;
    // extra is there to catch trailing text: "row 5 from 1 x" converts three items and is refused,
    // while trailing blanks still give two.
    if (std::sscanf(line.c_str(), "row %d from %d %c", &row, &column, &extra) != 2) {
      Fail(name, number, "expected \"row R from C\"");
    }
    if (i + 3 >= lines.size()) Fail(name, number, "block cut short");
    const auto glyphs = DecodeUtf8(Field(lines[i + 1], 'g', name, number + 1), name, number + 1);
    const std::string_view backgrounds = Field(lines[i + 2], 'b', name, number + 2);
    const std::string_view foregrounds = Field(lines[i + 3], 'f', name, number + 3);
    if (backgrounds.size() != foregrounds.size()) {
      Fail(name, number + 2, "b and f lines differ in length");
    }
    if (glyphs.size() > backgrounds.size()) Fail(name, number + 1, "more glyphs than colours");
    const int length = static_cast<int>(backgrounds.size());
    // The last cell stands at column + length - 1: eight cells from column 73 end at 80 and fit,
    // from 74 they do not. Past this check, the places stored below are ones VirtualScreen::At can
    // index.
    if (row < 1 || row > VirtualScreen::kRows || column < 1 ||
        column + length - 1 > VirtualScreen::kColumns) {
      Fail(name, number, "block outside the 80x25 screen");
    }
    for (int k = 0; k < length; ++k) {
      const auto index = static_cast<std::size_t>(k);
      const char32_t character = index < glyphs.size() ? glyphs[index] : U' ';
      const auto glyph = UnicodeToCp437(character);
      if (!glyph) Fail(name, number + 1, "a glyph CP437 does not have");
      // Background goes in the high nibble, foreground in the low one: b digit 1 and f digit E
      // give 16 * 1 + 14 = 0x1E.
      const int attribute = 16 * HexDigit(backgrounds[index], name, number + 2) +
                            HexDigit(foregrounds[index], name, number + 3);
      fixture.cells_[{row, column + k}] = Cell{*glyph, static_cast<std::uint8_t>(attribute)};
    }
    // Steps over the g, b and f lines; the loop's own ++i then leaves the header line behind.
    i += 3;
  }
  return fixture;
}

std::string ScreenFixture::SourcePath(std::string_view relative) {
  return std::string(GYR_SOURCE_DIR) + "/tests/" + std::string(relative);
}

ScreenFixture& ScreenFixture::Overlay(const ScreenFixture& other) {
  for (const auto& [place, cell] : other.cells_) cells_[place] = cell;
  return *this;
}

ScreenFixture ScreenFixture::Rows(int first, int last) const {
  ScreenFixture out;
  for (const auto& [place, cell] : cells_) {
    if (place.first >= first && place.first <= last) out.cells_[place] = cell;
  }
  return out;
}

std::vector<ExpectedCell> ScreenFixture::Cells() const {
  std::vector<ExpectedCell> out;
  // The key is (row, column) but ExpectedCell begins with the column, hence the swap. The map's
  // order makes the list run top to bottom, then left to right, and the report of CompareScreen
  // with it.
  for (const auto& [place, cell] : cells_) out.push_back({place.second, place.first, cell});
  return out;
}

std::string CompareScreen(const CellSource& screen, const ScreenFixture& fixture, CellMatch match) {
  constexpr int kMaxReported = 12;
  std::string report;
  int mismatches = 0;
  for (const ExpectedCell& expected : fixture.Cells()) {
    const Cell actual = screen(expected.column, expected.row);
    bool same = actual.glyph == expected.cell.glyph;
    // The expected glyph decides which rule applies. A blank expected as 0x17 matches a blank
    // drawn as 0x1F, since both have background 1, but not one drawn as 0x27.
    if (match == CellMatch::Visible && expected.cell.glyph == ' ') {
      same = same && (actual.attribute & 0xF0) == (expected.cell.attribute & 0xF0);
    } else {
      same = same && actual.attribute == expected.cell.attribute;
    }
    if (same) continue;
    // Counting goes on past the limit so that the closing line can give the rest: 15 mismatches
    // make 12 lines and "... 3 more".
    if (++mismatches <= kMaxReported) {
      report += "column " + std::to_string(expected.column) + ", row " +
                std::to_string(expected.row) + ": expected " + Describe(expected.cell) + ", got " +
                Describe(actual) + "\n";
    }
  }
  if (mismatches > kMaxReported) {
    report += "... " + std::to_string(mismatches - kMaxReported) + " more\n";
  }
  return report;
}

std::string CompareScreen(const VirtualScreen& screen, const ScreenFixture& fixture,
                          CellMatch match) {
  // Held as a CellSource so that the call below picks the other overload. It refers to screen,
  // which is fine because it is used only within this call.
  const CellSource source = [&screen](int column, int row) { return screen.At(column, row); };
  std::string report = CompareScreen(source, fixture, match);
  if (!report.empty()) report += "screen:\n" + screen.Dump();
  return report;
}

}  // namespace gyr::testing
