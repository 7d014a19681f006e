#include <gtest/gtest.h>

#include <string>

#include "ansi/KeyDecoder.h"

namespace gyr {
namespace {

// Keys the door has not read yet are kept up to the cap: a caller who types
// far ahead, or floods, cannot grow the door without end.
TEST(KeyDecoder, KeysNotReadYetAreKeptUpToTheCap) {
  KeyDecoder decoder(false);
  const std::string flood(3 * KeyDecoder::kMaxQueued, 'k');
  for (int round = 0; round < 4; ++round) {
    decoder.Feed(reinterpret_cast<const std::uint8_t*>(flood.data()), flood.size());
  }
  std::size_t keys = 0;
  while (decoder.HasKey()) {
    EXPECT_EQ(decoder.Next(), 'k');
    ++keys;
  }
  EXPECT_EQ(keys, KeyDecoder::kMaxQueued);
  const std::uint8_t after = 'x';
  decoder.Feed(&after, 1);  // room again once read
  EXPECT_EQ(decoder.Next(), 'x');
}

}  // namespace
}  // namespace gyr
