/*
 * Plays scripted input from the remote caller and the local keyboard through a TestHost and checks
 * the keys that come out. Local arrow keys pass through LocalKeyHook into a one-key PendingKey
 * slot, while the caller's bytes are polled from the host. ReadKey draws on both and gives the
 * caller's byte first. The tests cover decoding and the ESC wait, the hook alone, flushing, and
 * the prompt reader, which drops escape sequences instead of mapping them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/TestHost.h"
#include "term/KeyInput.h"

namespace gyr {
namespace {

constexpr std::int16_t Esc = KeyEscape;

// One step of what the caller and the local keyboard do while ReadKey runs.
struct Input {
  // The kind decides what value holds: the caller's byte, a number of polls that find nothing, or
  // a local key code.
  enum Kind { Byte, EmptyPolls, Local } kind;
  int value;
};
Input B(int byte) { return {Input::Byte, byte}; }
Input Idle(int polls) { return {Input::EmptyPolls, polls}; }
Input L(std::int16_t code) { return {Input::Local, code}; }

struct Case {
  const char* name;
  std::vector<Input> script;
  std::vector<std::int16_t> keys;          // what successive ReadKey calls return
  std::vector<std::int16_t> pressed = {};  // local keys pressed before the first call
  // A negative count means the polls are not checked.
  int polls = -1;                          // PollKey calls in all, when it matters
};

// A host with LocalKeyHook installed on a fresh slot, as the door has it.
struct KeyRig {
  // The handler captures this rig's address, so a rig must not be copied or moved once it is
  // built.
  KeyRig() {
    host.SetLocalKeyHandler([this](std::uint16_t key) { return LocalKeyHook(pending, key); });
  }
  void Queue(const std::vector<Input>& script) {
    for (const Input& in : script) {
      switch (in.kind) {
        case Input::Byte:
          host.QueueKey(in.value);
          break;
        case Input::EmptyPolls:
          host.QueueEmptyPolls(in.value);
          break;
        case Input::Local:
          host.QueueLocalKey(static_cast<std::uint16_t>(in.value));
          break;
      }
    }
  }
  // The pressed keys go in before the script is queued, so they are already waiting at the first
  // ReadKey. ReadKey is called once for each expected key; input left over after that is not
  // noticed.
  void Run(const Case& c) {
    for (const std::int16_t key : c.pressed) host.PressLocalKey(static_cast<std::uint16_t>(key));
    Queue(c.script);
    std::vector<std::int16_t> got;
    for (std::size_t i = 0; i < c.keys.size(); ++i) got.push_back(ReadKey(host, pending));
    EXPECT_EQ(got, c.keys) << c.name;
    if (c.polls >= 0) {
      EXPECT_EQ(host.Polls(), c.polls) << c.name;
    }
  }
  testing::TestHost host;
  PendingKey pending;
};

// Poll counts include the read of the ESC itself: a lone ESC costs 1 + EscWaitPolls. A byte on the
// last poll of the wait still joins the ESC, so x comes alone; one poll later the ESC is returned
// first and x by the next call. After ESC [ there is no such limit. Bytes from 0x80 up turn
// negative when widened: 0xE1 becomes 0xFFE1, which is -31. The slot holds one key, so of Up and
// then Down only Down is left.
TEST(KeyInput, DecodesCallerBytesAndLocalKeys) {
  const Case cases[] = {
      {"ESC [ A is up", {B(27), B('['), B('A')}, {KeyUp}},
      {"ESC [ B is down", {B(27), B('['), B('B')}, {KeyDown}},
      {"ESC [ C is right", {B(27), B('['), B('C')}, {KeyRight}},
      {"ESC [ D is left", {B(27), B('['), B('D')}, {KeyLeft}},
      {"ESC [ H is home", {B(27), B('['), B('H')}, {KeyHome}},
      {"ESC [ K is end", {B(27), B('['), B('K')}, {KeyEnd}},
      {"ESC [ E is E", {B(27), B('['), B('E')}, {'E'}},
      {"only upper case is mapped", {B(27), B('['), B('a')}, {'a'}},
      {"the rest of a longer sequence comes as keys", {B(27), B('['), B('1'), B('~')}, {'1', '~'}},
      {"ESC then x drops the ESC", {B(27), B('x'), B('y')}, {'x', 'y'}},
      {"two ESCs give one, at once", {B(27), B(27)}, {Esc}, {}, 2},
      {"a lone ESC waits 1000 polls", {B(27)}, {Esc}, {}, 1 + EscWaitPolls},
      {"the 1000th poll still counts",
       {B(27), Idle(EscWaitPolls - 1), B('x')},
       {'x'},
       {},
       1 + EscWaitPolls},
      {"after 1000 empty polls it is ESC", {B(27), Idle(EscWaitPolls), B('x')}, {Esc, 'x'}},
      {"a slow sequence after ESC [ still maps", {B(27), B('['), Idle(5000), B('C')}, {KeyRight}},
      {"ESC [ then a local key", {B(27), B('['), L(KeyLeft), B('A')}, {KeyLeft, 'A'}},
      {"a local arrow key", {L(KeyUp)}, {KeyUp}},
      {"local home is left to the host", {L(KeyHome), L(KeyEnd), B('z')}, {'z'}},
      {"local home pressed first never arrives", {B('z'), B('y')}, {'z', 'y'}, {KeyHome, KeyEnd}},
      {"a later local key replaces an earlier one", {B('z')}, {'z', KeyDown}, {KeyUp, KeyDown}},
      {"the caller's byte wins over a pending key", {B('x')}, {'x', KeyRight}, {KeyRight}},
      {"a local key during the ESC wait waits too", {B(27), L(KeyDown)}, {Esc, KeyDown}},
      {"0xE1 widens with its sign", {B(0xE1)}, {static_cast<std::int16_t>(0xFFE1)}},
      {"0x80 widens with its sign", {B(0x80)}, {static_cast<std::int16_t>(0xFF80)}},
      {"0x7F stays positive", {B(0x7F), B(0x01)}, {0x7F, 0x01}},
      {"empty polls are waited out", {Idle(300), B('q')}, {'q'}},
  };
  for (const Case& c : cases) KeyRig().Run(c);
}

// True means the hook took the key and filled the slot. False must leave the slot untouched, as
// the key then stays with the host.
TEST(KeyInput, HookTakesOnlyTheFourArrowKeys) {
  PendingKey pending;
  for (const std::int16_t key : {KeyUp, KeyDown, KeyLeft, KeyRight}) {
    // A fresh slot for each key, so that a value left by the key before cannot pass the checks.
    pending = PendingKey{};
    EXPECT_TRUE(LocalKeyHook(pending, static_cast<std::uint16_t>(key)));
    EXPECT_EQ(pending.flag, 1);
    EXPECT_EQ(pending.code, static_cast<std::uint16_t>(key));
  }
  // Home and End are refused here although ReadKey does return them for the caller's ESC [ H and
  // ESC [ K. The braces make both constants int, as the list needs a single type.
  for (const int key : {int{KeyHome}, int{KeyEnd}, 0x0D, 0x4900, 0x011B, 0}) {
    pending = PendingKey{};
    EXPECT_FALSE(LocalKeyHook(pending, static_cast<std::uint16_t>(key))) << key;
    EXPECT_EQ(pending.flag, 0) << key;
    EXPECT_EQ(pending.code, 0) << key;
  }
}

// FlushKeys is given only the host, so the key in the slot outlives it. The d lies behind an empty
// poll and is therefore not flushed.
TEST(KeyInput, FlushStopsAtTheFirstEmptyPollAndKeepsTheLocalKey) {
  KeyRig rig;
  auto& host = rig.host;
  auto& pending = rig.pending;
  host.PressLocalKey(static_cast<std::uint16_t>(KeyLeft));
  host.QueueKeys("abc");
  host.QueueEmptyPolls(1);
  host.QueueKeys("d");
  FlushKeys(host);
  EXPECT_EQ(host.Polls(), 4);  // a, b, c, then the empty poll
  EXPECT_EQ(pending.flag, 1);
  EXPECT_EQ(ReadKey(host, pending), 'd');  // the caller's byte still comes first
  EXPECT_EQ(ReadKey(host, pending), KeyLeft);
}

// At a letter prompt an escape sequence is read whole and plays nothing, but
// it ends where a byte cannot belong to it: a control byte ends it and goes
// with it, and the letter after is the caller's next key.
TEST(KeyInput, APromptDropsASequenceAndKeepsTheLetterAfterIt) {
  struct PromptCase {
    const char* name;
    std::vector<int> bytes;
    // An empty value stands for one call that swallowed a whole sequence.
    std::vector<std::optional<std::uint8_t>> keys;
  };
  // ESC [ 1 ; 5 C is six bytes but one empty result, and T comes from the second call. ReadKey
  // differs here: it would hand on the rest of such a sequence as separate keys.
  const PromptCase cases[] = {
      {"an arrow, then a letter", {27, '[', 'A', 'T'}, {std::nullopt, 'T'}},
      {"parameters, then a letter", {27, '[', '1', ';', '5', 'C', 'T'}, {std::nullopt, 'T'}},
      {"a control byte cuts the sequence", {27, '[', '\r', 'T'}, {std::nullopt, 'T'}},
      {"ESC O and its final", {27, 'O', 'P', 'T'}, {std::nullopt, 'T'}},
      {"ESC and a letter is the letter", {27, 't'}, {'t'}},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestHost host;
    for (const int byte : c.bytes) host.QueueKey(byte);
    std::vector<std::optional<std::uint8_t>> got;
    for (std::size_t i = 0; i < c.keys.size(); ++i) got.push_back(WaitPromptKey(host));
    EXPECT_EQ(got, c.keys);
  }
}

}  // namespace
}  // namespace gyr
