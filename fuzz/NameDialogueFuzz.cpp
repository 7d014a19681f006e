// What a telnet client sends to the door's own server before the door
// starts: negotiation answers (window size, terminal type) and the caller's
// name, typed and edited. The first byte says how the rest is cut into
// reads; however it is cut, the dialogue must come to the same end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ansi/TerminalType.h"
#include "server/NameDialogue.h"

namespace {

using gyr::fuzz::Require;

struct Outcome {
  gyr::NameDialogue::State state;
  std::string name;
  std::string terminalType;
  int columns;
  int rows;
  std::string leftover;
  bool operator==(const Outcome&) const = default;
};

Outcome Feed(const std::uint8_t* bytes, std::size_t size, std::size_t piece) {
  gyr::NameDialogue dialogue;
  for (std::size_t at = 0; at < size; at += piece) {
    dialogue.Receive(bytes + at, std::min(piece, size - at));
    dialogue.Sent(dialogue.Output().size());
  }
  return {dialogue.Current(), dialogue.Name(), dialogue.TerminalType(),
          dialogue.Columns(), dialogue.Rows(), dialogue.Leftover()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 16;
  const std::uint8_t* bytes = data + 1;
  const std::size_t count = size - 1;

  const Outcome whole = Feed(bytes, count, std::max<std::size_t>(count, 1));
  Require(Feed(bytes, count, piece) == whole,
          "the dialogue ends differently when the bytes come in other reads");

  if (whole.state == gyr::NameDialogue::State::Named) {
    const std::string& name = whole.name;
    Require(!name.empty() && name.size() <= gyr::NameDialogue::kMaxName,
            "a name outside 1 to 25 characters");
    Require(name.front() != ' ' && name.back() != ' ', "a name with a blank at one end");
    Require(std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }),
            "a name with a character other than printable ASCII");
  }
  Require(whole.terminalType.size() <= gyr::NameDialogue::kMaxTerminalType,
          "a terminal type longer than its limit");
  Require(whole.columns >= 0 && whole.rows >= 0, "a negative window size");
  gyr::TerminalTypeWantsUtf8(whole.terminalType);
  return 0;
}
