/*
 * Walks a text from left to right and tries to decode a multi-byte UTF-8 character at each
 * position. What decodes is looked up as a plain spelling, which replaces it; without one the
 * character stays and is listed as unshowable. Anything else, ASCII included, is copied a byte at
 * a time. Both lists name a character once, in order of first use.
 */
#include "puzzles/PlainLetters.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace gyr {
namespace {

// U+00C0 to U+00FF: the plain letters of Latin-1's letters, upper and lower
// case alike; empty for the two signs among them (multiplication, division).
constexpr const char* kLatin1[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "SS",
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I",  "I",
    "D", "N", "O", "O", "O", "O", "O",  "",  "O", "U", "U", "U", "U", "Y", "TH", "Y",
};

struct Decoded {
  std::uint32_t code;
  std::size_t length;
};

// One UTF-8 character of two or three bytes at the start of text.
std::optional<Decoded> DecodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto follows = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  if (text.empty()) return std::nullopt;
  // Lead bytes 0xC0 and 0xC1 could only spell ASCII in two bytes, which UTF-8 forbids. É is C3 89:
  // 0x03 << 6 | 0x09 gives 0xC9.
  if (byte(0) >= 0xC2 && byte(0) <= 0xDF && follows(1)) {
    return Decoded{(byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu), 2};
  }
  if (byte(0) >= 0xE0 && byte(0) <= 0xEF && follows(1) && follows(2)) {
    const std::uint32_t code = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    // Refuses codes that fit in two bytes, and the surrogates, which UTF-8 may not encode.
    if (code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) return Decoded{code, 3};
  }
  // Plain() has no letter for codes this high; decoding them lets the whole character be reported,
  // not four stray bytes.
  if (byte(0) >= 0xF0 && byte(0) <= 0xF4 && follows(1) && follows(2) && follows(3)) {
    const std::uint32_t code = (byte(0) & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 |
                               (byte(2) & 0x3Fu) << 6 | (byte(3) & 0x3Fu);
    if (code >= 0x10000 && code <= 0x10FFFF) return Decoded{code, 4};
  }
  return std::nullopt;
}

// An empty result means that there is no plain spelling. É, 0xC9, is entry 9 of the table: "E".
std::string Plain(std::uint32_t code) {
  if (code >= 0xC0 && code <= 0xFF) return kLatin1[code - 0xC0];
  switch (code) {
    case 0x152:  // OE ligature
    case 0x153:
      return "OE";
    case 0x160:  // S with caron
    case 0x161:
      return "S";
    case 0x17D:  // Z with caron
    case 0x17E:
      return "Z";
    case 0x178:  // Y with diaeresis
      return "Y";
    case 0x2018:  // the typographic apostrophes
    case 0x2019:
      return "'";
    case 0x2013:  // en dash
      return "-";
    default:
      return "";
  }
}

std::string Named(std::string_view character, std::uint32_t code) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  std::string text = "\"";  // appended: GCC 12 takes "\"" + std::string for an overlapping copy
  text += character;
  text += "\" (";
  text += number;
  text += ')';
  return text;
}

void AddOnce(std::vector<std::string>& list, std::string item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

}  // namespace

PlainText ToPlainLetters(std::string_view text) {
  PlainText out;
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = DecodeUtf8(text.substr(at));
    if (!decoded) {
      // Moving on by a single byte lets decoding pick up again right after a broken sequence.
      out.text += text[at++];
      continue;
    }
    const std::string_view character = text.substr(at, decoded->length);
    const std::string plain = Plain(decoded->code);
    // A combining accent (U+0301) ends up here: the letter before it is copied as ASCII and the
    // accent is listed on its own.
    if (plain.empty()) {
      out.text += character;
      AddOnce(out.unshowable, Named(character, decoded->code));
    } else {
      out.text += plain;
      AddOnce(out.replaced, Named(character, decoded->code) + " is written as " + plain);
    }
    at += decoded->length;
  }
  return out;
}

}  // namespace gyr
