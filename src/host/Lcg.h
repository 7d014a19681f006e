// The host's pseudo-random generator: the classic 15-bit linear congruential
// one, so that a game is the same every time it starts from the same seed.
//   state = state * 22695477 + 1 (mod 2^32), result = (state >> 16) & 0x7FFF
#pragma once

#include <cstdint>

namespace gyr {

class Lcg {
 public:
  explicit Lcg(std::uint32_t seed = 1) : state_(seed) {}
  void Seed(std::uint32_t seed) { state_ = seed; }
  int Next() {
    state_ = state_ * 22695477u + 1u;
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_;
};

}  // namespace gyr
