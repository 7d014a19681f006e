// The caller's bytes, as a terminal, a line-noise burst or a hostile client
// sends them, through ReadKey until they are used up. A zero byte is not a
// key (PollKey answers 0 for none), so it introduces one host event instead:
//   0x00 n (n < 0x80)   n * 16 empty polls, enough to run out the ESC wait
//   0x00 n (n >= 0x80)  a key at the host's local keyboard, chosen by n
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "support/TestHost.h"
#include "term/KeyInput.h"

namespace {

using gyr::fuzz::Require;

constexpr std::uint16_t kLocalKeys[] = {
    static_cast<std::uint16_t>(gyr::KeyUp),
    static_cast<std::uint16_t>(gyr::KeyDown),
    static_cast<std::uint16_t>(gyr::KeyLeft),
    static_cast<std::uint16_t>(gyr::KeyRight),
    static_cast<std::uint16_t>(gyr::KeyHome),
    static_cast<std::uint16_t>(gyr::KeyEnd),
    0x1C0D,
    0x0000,
};

bool IsCursorKey(std::int16_t key) {
  return key == gyr::KeyUp || key == gyr::KeyDown || key == gyr::KeyLeft || key == gyr::KeyRight ||
         key == gyr::KeyHome || key == gyr::KeyEnd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gyr::testing::TestHost host;
  gyr::PendingKey pending;
  host.SetLocalKeyHandler(
      [&pending](std::uint16_t key) { return gyr::LocalKeyHook(pending, key); });

  std::size_t events = 0;  // bytes and local keys: each call uses up one at least
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      host.QueueKey(data[i]);
      ++events;
    } else if (i + 1 < size) {
      const std::uint8_t n = data[++i];
      if (n < 0x80) {
        host.QueueEmptyPolls(n * 16);
      } else {
        host.QueueLocalKey(kLocalKeys[n % (sizeof kLocalKeys / sizeof kLocalKeys[0])]);
        ++events;
      }
    }
  }

  std::size_t keys = 0;
  try {
    while (!host.ScriptDone()) {
      const std::int16_t key = gyr::ReadKey(host, pending);
      ++keys;
      Require(key != 0, "ReadKey returned no key");
      Require((key >= -128 && key <= 127) || IsCursorKey(key), "ReadKey returned an unknown code");
      Require(keys <= events, "ReadKey returned more keys than it was given");
    }
  } catch (const gyr::DoorExit&) {
    // The script ran out while ReadKey still waited: the caller has hung up.
  }
  return 0;
}
