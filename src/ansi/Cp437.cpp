/*
 * Converts between CP437 bytes, Unicode characters and UTF-8. The first lookup fills one pair of
 * tables through iconv, and later lookups in either direction only read them. Converting a text
 * chains the byte lookup with the UTF-8 encoder, one byte at a time.
 */
#include "ansi/Cp437.h"

#include <iconv.h>

#include <array>
#include <unordered_map>

namespace gyr {
namespace {

// Built once from the C library's converter rather than typed in by hand.
struct Cp437Tables {
  std::array<char32_t, 256> toUnicode{};
  std::unordered_map<char32_t, std::uint8_t> fromUnicode;

  Cp437Tables() {
    iconv_t cd = iconv_open("UTF-32LE", "CP437");
    for (int byte = 0; byte < 256; ++byte) {
      char32_t result = static_cast<char32_t>(byte);
      // Bytes below 0x20 skip the converter and keep their own number. So does a byte iconv cannot
      // convert: without a CP437 converter, 0x41 is still 'A' but 0x80 becomes U+0080.
      if (byte >= 0x20 && cd != reinterpret_cast<iconv_t>(-1)) {
        char in = static_cast<char>(byte);
        unsigned char out[4] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
            outLeft == 0) {
          // The output is little-endian: 0xC4 yields 00 25 00 00, which is U+2500.
          result = char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 |
                   char32_t{out[3]} << 24;
        }
      }
      toUnicode[static_cast<std::size_t>(byte)] = result;
      // emplace keeps an existing entry, so if two bytes gave the same character the lower byte
      // would win.
      fromUnicode.emplace(result, static_cast<std::uint8_t>(byte));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

const Cp437Tables& Tables() {
  // Initialised once, even when several threads make the first call.
  static const Cp437Tables tables;
  return tables;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) { return Tables().toUnicode[byte]; }

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  const auto& map = Tables().fromUnicode;
  const auto it = map.find(character);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+2500 comes out as E2 94 80.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Cp437ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) AppendUtf8(out, Cp437ToUnicode(c));
  return out;
}

}  // namespace gyr
