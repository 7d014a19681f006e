/*
 * Unpacks a console font and answers which pixels of a character are set. Load reads the whole
 * file through zlib, tells the two format versions apart by their first bytes, copies the glyph
 * bitmaps and then walks the Unicode table to build the index from character to glyph. Has and
 * Pixel rely on that index, and Pixel also on the size check Load makes before it returns a font.
 */
#include "e2e/screenshots/PsfFont.h"

#include <zlib.h>

namespace gyr::e2e {
namespace {

// Least significant byte first, so the loop runs from the last byte down. The caller makes sure
// that four bytes are there.
std::uint32_t Little32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

std::optional<std::string> ReadGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  int count = 0;
  while ((count = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(count));
  // gzread gives 0 at the end of the data and a negative count on an error, which discards what
  // was read so far.
  const bool ok = count == 0;
  gzclose(file);
  if (!ok) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<PsfFont> PsfFont::Load(const std::string& path, std::string& error) {
  const auto bytes = ReadGzip(path);
  if (!bytes) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  PsfFont font;
  const std::string& d = *bytes;
  std::size_t glyphCount = 0;
  std::size_t table = 0;
  bool hasTable = false;
  bool version2 = false;
  // Version 1 has a four-byte header and no width field, so width and bytes per row keep their
  // defaults of 8 and 1.
  if (d.size() >= 4 && static_cast<std::uint8_t>(d[0]) == 0x36 &&
      static_cast<std::uint8_t>(d[1]) == 0x04) {
    const auto mode = static_cast<std::uint8_t>(d[2]);
    font.height_ = static_cast<std::uint8_t>(d[3]);
    glyphCount = (mode & 1) != 0 ? 512 : 256;
    hasTable = (mode & 2) != 0;
    font.glyphs_.assign(d.begin() + 4, d.begin() + 4 +
                                           static_cast<std::ptrdiff_t>(
                                               std::min(d.size() - 4, glyphCount * font.height_)));
    // With 256 glyphs of 16 rows the bitmaps take 4096 bytes and the table starts at 4100.
    table = 4 + glyphCount * static_cast<std::size_t>(font.height_);
  } else if (d.size() >= 32 && Little32(d, 0) == 0x864AB572u) {
    version2 = true;
    const std::uint32_t headerSize = Little32(d, 8);
    hasTable = (Little32(d, 12) & 1) != 0;
    glyphCount = Little32(d, 16);
    const std::uint32_t glyphBytes = Little32(d, 20);
    font.height_ = static_cast<int>(Little32(d, 24));
    font.width_ = static_cast<int>(Little32(d, 28));
    // Rows are padded to whole bytes: a width of 12 takes 2 bytes.
    font.bytesPerRow_ = (font.width_ + 7) / 8;
    if (glyphBytes != static_cast<std::uint32_t>(font.bytesPerRow_ * font.height_) ||
        headerSize > d.size()) {
      error = path + " is not a font this tool reads";
      return std::nullopt;
    }
    font.glyphs_.assign(d.begin() + headerSize,
                        d.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                        d.size(), headerSize + glyphCount * glyphBytes)));
    table = headerSize + glyphCount * glyphBytes;
  } else {
    error = path + " is not a PC Screen Font";
    return std::nullopt;
  }
  // The copies above stop at the end of the data, so a short file shows up here as too few glyph
  // bytes. Pixel indexes the bitmaps without a check of its own and depends on this one.
  if (!hasTable || table > d.size() ||
      font.glyphs_.size() <
          glyphCount * static_cast<std::size_t>(font.bytesPerRow_ * font.height_)) {
    error = path + " has no Unicode table or is cut short";
    return std::nullopt;
  }
  // Each glyph's characters, up to its end mark; sequences after the start
  // mark (combined characters) are skipped.
  std::size_t at = table;
  for (std::size_t glyph = 0; glyph < glyphCount && at < d.size(); ++glyph) {
    bool inSequence = false;
    while (at < d.size()) {
      if (version2) {
        const auto byte = static_cast<std::uint8_t>(d[at]);
        if (byte == 0xFF) {
          ++at;
          break;
        }
        if (byte == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        const char32_t character = NextUtf8(d, at);
        // emplace keeps the first entry, so a character listed under two glyphs stays with the
        // lower one.
        if (!inSequence) font.index_.emplace(character, glyph);
      } else {
        if (at + 2 > d.size()) break;
        // Version 1 stores each character as two bytes, low byte first, with 0xFFFF as end mark
        // and 0xFFFE as start of a sequence.
        const char32_t value =
            static_cast<std::uint8_t>(d[at]) | static_cast<std::uint8_t>(d[at + 1]) << 8;
        at += 2;
        if (value == 0xFFFF) break;
        if (value == 0xFFFE) {
          inSequence = true;
          continue;
        }
        if (!inSequence) font.index_.emplace(value, glyph);
      }
    }
  }
  return font;
}

char32_t NextUtf8(const std::string& text, std::size_t& at) {
  // Needs at to be inside the text. The lead byte tells how many bytes follow, and the mask drops
  // its length bits: E2 96 88 gives 2, then 0x96, then 0x2588. Text that ends early yields the
  // bits read so far.
  const auto lead = static_cast<std::uint8_t>(text[at++]);
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t value = lead & (0x7F >> more);
  while (more-- > 0 && at < text.size()) {
    value = value << 6 | (static_cast<std::uint8_t>(text[at++]) & 0x3F);
  }
  return value;
}

bool PsfFont::Has(char32_t character) const { return index_.count(character) != 0; }

bool PsfFont::Pixel(char32_t character, int x, int y) const {
  const auto found = index_.find(character);
  if (found == index_.end() || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  const std::size_t row = found->second * static_cast<std::size_t>(bytesPerRow_ * height_) +
                          static_cast<std::size_t>(y * bytesPerRow_);
  // The leftmost pixel is the highest bit: x = 9 looks at the second byte of the row with mask
  // 0x40.
  return (glyphs_[row + static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) != 0;
}

}  // namespace gyr::e2e
