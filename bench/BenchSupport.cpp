/*
 * Turns host calls into a list of screen operations, feeds such a list to an encoder, and makes
 * puzzle files as benchmark input. The recorder appends in call order and Replay only reads the
 * list, so one recording can be played many times. The puzzle words are drawn from a fixed seed,
 * so equal line counts give equal files.
 */
#include "BenchSupport.h"

#include <algorithm>

#include "host/Lcg.h"
#include "realhost/ControlColours.h"

namespace gyr::bench {

void RecordingHost::PutString(std::string_view text) {
  // Bytes are stored as they are, so colour codes are not interpreted here as they are in
  // PrintFormattedText.
  for (const char c : text) Add(ScreenOp::Kind::Put, static_cast<std::uint8_t>(c));
}

void RecordingHost::MoveCursor(int column, int row) {
  ops_.push_back(
      {ScreenOp::Kind::Move, 0, static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row)});
}

void RecordingHost::PrintFormattedText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // A byte that has a colour leaves only the colour change, with no Put for the byte itself.
    if (const auto colour = ControlColour(byte)) {
      Add(ScreenOp::Kind::Colour, *colour);
    } else {
      Add(ScreenOp::Kind::Put, byte);
    }
  }
}

void Replay(const std::vector<ScreenOp>& ops, AnsiEncoder& encoder) {
  for (const ScreenOp& op : ops) {
    switch (op.kind) {
      case ScreenOp::Kind::Put:
        encoder.Put(op.value);
        break;
      case ScreenOp::Kind::Colour:
        encoder.SetColour(op.value);
        break;
      case ScreenOp::Kind::Move:
        encoder.MoveCursor(op.column, op.row);
        break;
      case ScreenOp::Kind::ClearToEol:
        encoder.ClearToEol();
        break;
    }
  }
}

std::string MakePuzzleFile(int lines) {
  static constexpr std::string_view kWords[] = {
      "WHEEL", "OF",    "THE",      "GOLDEN", "QUESTION", "MARK",  "A",    "BAG",
      "FULL",  "COINS", "SPIN",     "AGAIN",  "LUCKY",    "SEVEN", "BUY",  "VOWEL",
      "HIGH",  "SCORE", "BANKRUPT", "SOLVE",  "PUZZLE",   "BOARD", "NODE", "CALLER"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
  Lcg random(12345);
  std::string file;
  file.reserve(static_cast<std::size_t>(lines) * 40);
  for (int i = 0; i < lines; ++i) {
    std::string line;
    if (i % 2 == 0) {
      line = "CATEGORY " + std::to_string(i / 2);
    } else {
      // Words up to a target length, with '+' breaking the board lines.
      const std::size_t target = 12 + static_cast<std::size_t>(random.Next()) % 57;
      std::size_t sinceBreak = 0;
      while (line.size() < target) {
        const std::string_view word = kWords[static_cast<std::size_t>(random.Next()) % kWordCount];
        if (!line.empty()) {
          // The 1 is the joining space: GOLDEN then QUESTION makes 6 + 1 + 8 = 15, over 14, so a
          // break goes in and the count restarts at 8.
          const bool breakLine = sinceBreak + 1 + word.size() > 14;
          line += breakLine ? " +" : " ";
          sinceBreak = breakLine ? 0 : sinceBreak + 1;
        }
        line += word;
        sinceBreak += word.size();
      }
      // The last word may pass the target: 67 characters plus " +BANKRUPT" make 77, cut here to
      // 68.
      line.resize(std::min<std::size_t>(line.size(), 68));
    }
    file += line;
    file += "\r\n";
  }
  return file;
}

}  // namespace gyr::bench
