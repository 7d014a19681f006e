// The one-key slot in which the local-key handler parks a key for ReadKey.
#pragma once

#include <cstdint>

namespace gyr {

struct PendingKey {
  std::uint8_t flag = 0;  // set: the code has not been delivered yet
  std::uint16_t code = 0;
};

}  // namespace gyr
