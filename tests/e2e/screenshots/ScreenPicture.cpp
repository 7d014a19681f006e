/*
 * Ties a picture to the screen text it was drawn from. ScreenHash turns the text into a short
 * fingerprint, and PictureScreenHash walks the chunks of a PNG to get back the text stored under
 * kPictureKeyword, so that the two can be compared.
 */
#include "e2e/screenshots/ScreenPicture.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace gyr::e2e {
namespace {

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

std::uint32_t ReadBigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace

// 64-bit FNV-1a, printed as 16 hex digits with leading zeros. The cast to an unsigned byte keeps
// the result the same whether char is signed or not.
std::string ScreenHash(const std::string& cells) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : cells) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001b3u;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::optional<std::string> PictureScreenHash(const std::string& pngPath) {
  std::ifstream in(pngPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened reads as empty and ends here too.
  if (bytes.compare(0, 8, kPngSignature, 8) != 0) return std::nullopt;
  const std::string keyword = std::string(kPictureKeyword) + '\0';
  std::size_t at = 8;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = ReadBigEndian32(bytes, at);
    if (length > bytes.size() - at - 12) return std::nullopt;  // cut short
    const std::string type = bytes.substr(at + 4, 4);
    const std::string data = bytes.substr(at + 8, length);
    if (type == "tEXt" && data.compare(0, keyword.size(), keyword) == 0) {
      return data.substr(keyword.size());
    }
    if (type == "IEND") break;
    // Length, type and checksum add 12 bytes to the data: a 13-byte header chunk at 8 puts the
    // next one at 33.
    at += 12 + length;
  }
  return std::nullopt;
}

}  // namespace gyr::e2e
