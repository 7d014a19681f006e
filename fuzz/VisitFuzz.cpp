// A whole visit driven by whatever the caller types: menus, spins, letter
// prompts, the solve dialogue and the high-score list all read these bytes.
// The system directory is laid out afresh for every input. As for the key
// input target, a zero byte introduces one host event instead of a key:
//   0x00 n (n < 0x7F)   n * 16 empty polls
//   0x00 0x7F           the caller hangs up here
//   0x00 n (n >= 0x80)  a key at the host's local keyboard, chosen by n
// The visit must end (by leaving or by the hang-up when the bytes run out),
// return 0, and leave a high-score file that is whole and in order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "door/DoorMain.h"
#include "support/TestHost.h"
#include "term/KeyInput.h"

namespace {

using gyr::fuzz::Require;

constexpr char kSettings[] =
    "CostVowel = 250\r\nEnterPEX = Press ENTER\r\nBeepFound = Yes\r\nShowLetterList = Yes\r\n";
constexpr char kPuzzles[] =
    "Phrase\r\nBETTER LATE +THAN NEVER\r\nThing\r\nROCK-N-ROLL\r\nPlace\r\nO'HARA'S +PUB\r\n"
    "Odd\r\nY? +lower\r\n";

constexpr std::uint16_t kLocalKeys[] = {
    static_cast<std::uint16_t>(gyr::KeyUp),   static_cast<std::uint16_t>(gyr::KeyDown),
    static_cast<std::uint16_t>(gyr::KeyLeft), static_cast<std::uint16_t>(gyr::KeyRight),
    static_cast<std::uint16_t>(gyr::KeyHome), static_cast<std::uint16_t>(gyr::KeyEnd),
};

void WriteText(const char* name, const char* text) {
  gyr::fuzz::WriteScratchFile(name, reinterpret_cast<const std::uint8_t*>(text), std::strlen(text));
}

std::uint32_t ScoreAt(const std::string& file, std::size_t record) {
  const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + record * 30 + 26;
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = gyr::fuzz::ScratchDir();
  WriteText("GYR.INI", kSettings);
  WriteText("GYR.WRD", kPuzzles);
  for (const char* left : {"GYR.STF", "GYR.STF.LCK", "TOLVAN.ON"}) {
    std::remove((dir + left).c_str());
  }

  gyr::testing::TestHost host;
  host.SetSystemPath(dir);
  host.SetCaller("Fuzz Caller");
  host.Variables().nodeNumber = 1;
  host.Variables().nodeCount = 2;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      host.QueueKey(data[i]);
    } else if (i + 1 < size) {
      const std::uint8_t n = data[++i];
      if (n < 0x7F) {
        host.QueueEmptyPolls(n * 16);
      } else if (n == 0x7F) {
        host.QueueHangUp();
      } else {
        host.QueueLocalKey(kLocalKeys[n % (sizeof kLocalKeys / sizeof kLocalKeys[0])]);
      }
    }
  }

  int result = -1;
  try {
    result = gyr::DoorMain(host);
  } catch (const gyr::DoorExit&) {
    Require(false, "ExitToHost got out of DoorMain");
  }
  Require(result == 0, "DoorMain returned other than 0");

  const std::string scores = gyr::fuzz::ReadScratchFile("GYR.STF");
  if (!scores.empty()) {
    Require(scores.size() == 300, "the saved high-score file is not ten records");
    for (std::size_t record = 0; record + 1 < 10; ++record) {
      Require(ScoreAt(scores, record) >= ScoreAt(scores, record + 1),
              "the saved high scores are out of order");
    }
  }
  return 0;
}
