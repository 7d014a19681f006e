/*
 * Builds a palette PNG in memory and then writes it out in one go. WritePng assembles the header,
 * palette and pixel rows as byte strings and deflates the rows with zlib, while Chunk frames each
 * part with its length and checksum. The keyword and its text travel in a chunk of their own,
 * ahead of the pixel data.
 */
#include "e2e/screenshots/PngWriter.h"

#include <zlib.h>

#include <fstream>

namespace gyr::e2e {
namespace {

// Most significant byte first, as PNG stores its numbers: 640 becomes 00 00 02 80.
void Put32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  // The checksum covers type and data, but the length counts the data alone.
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                              static_cast<uInt>(body.size()))));
}

}  // namespace

bool WritePng(const std::string& path, const Picture& picture, const std::string& keyword,
              const std::string& text) {
  std::string header;
  Put32(header, static_cast<std::uint32_t>(picture.width));
  Put32(header, static_cast<std::uint32_t>(picture.height));
  header += std::string("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette, deflate, no interlace

  std::string palette;
  for (const std::uint32_t colour : picture.palette) {
    palette += static_cast<char>(colour >> 16);
    palette += static_cast<char>((colour >> 8) & 0xFF);
    palette += static_cast<char>(colour & 0xFF);
  }

  // Each row: filter type 0, then two pixels to a byte.
  std::string rows;
  const auto width = static_cast<std::size_t>(picture.width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
    rows += '\0';
    for (std::size_t x = 0; x < width; x += 2) {
      const std::uint8_t left = picture.pixels[y * width + x];
      const std::uint8_t right = x + 1 < width ? picture.pixels[y * width + x + 1] : 0;
      // The left pixel takes the high half: 10 and 3 give 0xA3. An index above 15 on the right
      // would spill into its neighbour.
      rows += static_cast<char>(left << 4 | right);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return false;
  }
  // compress2 has replaced the upper bound with the real size.
  packed.resize(packedSize);

  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "PLTE", palette);
  Chunk(png, "tEXt", keyword + '\0' + text);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << png;
  // A failed open or write leaves the stream failed, so this one result reports both.
  return static_cast<bool>(out.flush());
}

}  // namespace gyr::e2e
