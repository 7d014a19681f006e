// The bytes a caller's terminal sends to the real host, before the door sees
// them as keys. The first byte chooses the decoder's mode and how the rest is
// cut into reads; however it is cut, the keys must be the same as when it
// comes in one piece.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "ansi/KeyDecoder.h"

namespace {

using gyr::fuzz::Require;

std::vector<int> Drain(gyr::KeyDecoder& decoder) {
  std::vector<int> keys;
  while (decoder.HasKey()) keys.push_back(decoder.Next());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::size_t piece = 1 + (data[0] >> 1) % 16;
  const std::uint8_t* bytes = data + 1;
  const std::size_t count = size - 1;

  gyr::KeyDecoder whole(utf8);
  whole.Feed(bytes, count);
  const std::vector<int> expected = Drain(whole);
  Require(whole.Next() == 0, "a drained decoder still gives a key");

  gyr::KeyDecoder cut(utf8);
  std::vector<int> keys;
  for (std::size_t at = 0; at < count; at += piece) {
    cut.Feed(bytes + at, std::min(piece, count - at));
    const std::vector<int> got = Drain(cut);
    keys.insert(keys.end(), got.begin(), got.end());
  }
  Require(keys == expected, "the keys depend on how the bytes were cut into reads");

  Require(expected.size() <= count, "more keys than bytes");
  for (const int key : expected) Require(key >= 1 && key <= 0xFF, "a key outside 1 to 255");
  return 0;
}
