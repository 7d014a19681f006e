// The name dialogue of --serve, fed bytes directly, and the terminal types
// that choose the charset.
#include <gtest/gtest.h>

#include <string>

#include "ansi/TerminalType.h"
#include "server/NameDialogue.h"
#include "server/NodeTable.h"

namespace gyr {
namespace {

// Drives NameDialogue without a socket: Feed hands it the bytes a client would send, Take collects
// what it wants sent back, and the tests then read its state, name, leftover keys and terminal
// details. Each case starts a new dialogue, because typed text, echo and telnet answers build up
// inside it. The last two tests stand apart: one sorts terminal types by charset, the other
// reserves, starts and frees nodes in a NodeTable.
void Feed(NameDialogue& dialogue, const std::string& bytes) {
  dialogue.Receive(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Copies the output before Sent reports it all as delivered, so the next call returns only what
// was produced since.
std::string Take(NameDialogue& dialogue) {
  std::string out = dialogue.Output();
  dialogue.Sent(out.size());
  return out;
}

TEST(TelnetServerName, EditsTheLineAndAcceptsOnlyPrintableNames) {
  struct Case {
    const char* what;
    std::string typed;
    std::string name;  // empty: still asking
  };
  // Literals are split after some hex escapes because such an escape swallows every hex digit that
  // follows, as the B of Bo. The CR NUL case gives its length, since the NUL would otherwise end
  // the string. In the overlong sequence the A of Ann would normally be the final byte and be lost
  // with it.
  const Case cases[] = {
      {"CR LF", "Ann\r\n", "Ann"},
      {"CR NUL", std::string("Ann\r\0", 5), "Ann"},
      {"lone CR", "Ann\r", "Ann"},
      {"lone LF", "Ann\n", "Ann"},
      {"backspace and delete",
       "Anx\bn\x7F"
       "n\r",
       "Ann"},
      {"backspace on an empty line",
       "\b\b\x7F"
       "Bo\r",
       "Bo"},
      {"spaces at the ends are cut", "  Ann Lee  \r", "Ann Lee"},
      {"control bytes and high bytes are left out", "A\x01n\x9B\xC3\xA9n\t\r", "Ann"},
      {"cursor keys are left out", "A\x1B[Dn\x1BOAn\x1B[1;5C\r", "Ann"},
      {"at most 25 characters", std::string(30, 'x') + "\r", std::string(25, 'x')},
      {"only spaces: asked again", "   \r", ""},
      {"empty: asked again, then a name", "\r\nBo\r\n", "Bo"},
      // As the door's own line editor: a key after a lone ESC is a key.
      {"a lone ESC is no key",
       "\x1B"
       "Ann\r",
       "Ann"},
      {"an overlong sequence ends after 16 bytes", "\x1B[" + std::string(16, '1') + "Ann\r", "Ann"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NameDialogue dialogue;
    // Discards the greeting, so a prompt found later must be a repeated one.
    Take(dialogue);
    Feed(dialogue, c.typed);
    if (c.name.empty()) {
      EXPECT_EQ(dialogue.Current(), NameDialogue::State::Asking);
      EXPECT_NE(Take(dialogue).find("Please type a name of 1 to 25 characters.\r\nYour name: "),
                std::string::npos);
    } else {
      EXPECT_EQ(dialogue.Current(), NameDialogue::State::Named);
      EXPECT_EQ(dialogue.Name(), c.name);
    }
  }
}

TEST(TelnetServerName, EchoesWhatItKeeps) {
  NameDialogue dialogue;
  const std::string greeting = Take(dialogue);
  EXPECT_EQ(greeting.substr(greeting.size() - 11), "Your name: ");
  Feed(dialogue, "Ab\x01\bc");
  EXPECT_EQ(Take(dialogue), "Ab\b \bc");
  // After the backspace the line holds Ac, so 23 of the 30 fit below the limit of 25 and the other
  // 7 each ring the bell.
  Feed(dialogue, std::string(30, 'x'));
  EXPECT_EQ(Take(dialogue), std::string(23, 'x') + std::string(7, '\a'));
  Feed(dialogue, "\r");
  EXPECT_EQ(Take(dialogue), "\r\n");
}

TEST(TelnetServerName, KeepsWhatCameAfterTheNameForTheDoor) {
  struct Case {
    const char* what;
    std::string typed;
    std::string leftover;
    bool awaitingLineFeed;
  };
  // FF F1 is a complete telnet command and vanishes, while FF FF is the escaped form of one FF
  // data byte, so 1, 2 and FF remain.
  const Case cases[] = {
      {"CR LF then keys", "Ann\r\nxy", "xy", false},
      {"CR then keys", "Ann\rxy", "xy", false},
      {"CR alone: its LF may still come", "Ann\r", "", true},
      {"CR LF", "Ann\r\n", "", false},
      {"keys with a telnet command between",
       "Ann\r\n1\xFF\xF1"
       "2\xFF\xFF",
       "12\xFF", false},
      {"the next Enter is the door's", "Ann\r\n\r\n", "\r\n", false},
      // A flood typed ahead keeps only what a caller could mean.
      {"typed ahead past the cap", "Ann\r\n" + std::string(3 * NameDialogue::kMaxLeftover, 'k'),
       std::string(NameDialogue::kMaxLeftover, 'k'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NameDialogue dialogue;
    Feed(dialogue, c.typed);
    EXPECT_EQ(dialogue.Name(), "Ann");
    EXPECT_EQ(dialogue.Leftover(), c.leftover);
    EXPECT_EQ(dialogue.AwaitingLineFeed(), c.awaitingLineFeed);
  }
}

TEST(TelnetServerName, AsksForCharacterModeWindowAndTerminalType) {
  NameDialogue dialogue;
  const std::string out = Take(dialogue);
  for (const std::string asked :
       {"\xFF\xFB\x01", "\xFF\xFB\x03", "\xFF\xFD\x03", "\xFF\xFD\x1F", "\xFF\xFD\x18"}) {
    EXPECT_NE(out.find(asked), std::string::npos);
  }
  EXPECT_TRUE(dialogue.TerminalTypePending());
  // The client agrees, is asked for the name, and gives it with a window size.
  Feed(dialogue, "\xFF\xFB\x18\xFF\xFB\x1F");
  EXPECT_NE(Take(dialogue).find("\xFF\xFA\x18\x01\xFF\xF0"), std::string::npos);  // TTYPE SEND
  // Explicit lengths, 12 and 9, because both messages contain NUL bytes.
  Feed(dialogue, std::string("\xFF\xFA\x18\x00"
                             "xterm\x01\xFF\xF0",
                             12) +
                     std::string("\xFF\xFA\x1F\x00\x84\x00\x2B\xFF\xF0", 9));
  EXPECT_FALSE(dialogue.TerminalTypePending());
  EXPECT_EQ(dialogue.TerminalType(), "xterm");  // the control byte left out
  // Width and height are two bytes each, high byte first: 00 84 is 132 and 00 2B is 43.
  EXPECT_EQ(dialogue.Columns(), 132);
  EXPECT_EQ(dialogue.Rows(), 43);
  // A second answer (clients cycle through their names) changes nothing.
  Feed(dialogue, std::string("\xFF\xFA\x18\x00"
                             "vt100\xFF\xF0",
                             11));
  EXPECT_EQ(dialogue.TerminalType(), "xterm");
}

TEST(TelnetServerName, TerminalTypesThatShowUtf8) {
  for (const char* yes : {"xterm", "XTERM", "xterm-256color", "xterm-kitty", "screen",
                          "screen.xterm-256color", "tmux-256color", "rxvt-unicode-256color",
                          "alacritty", "kitty", "foot", "st-256color", "linux", "konsole"}) {
    EXPECT_TRUE(TerminalTypeWantsUtf8(yes)) << yes;
  }
  // xtermish and stx show that starting with a known name is not enough, and plain rxvt is refused
  // although rxvt-unicode-256color is accepted.
  for (const char* no : {"", "ansi", "ANSI-BBS", "syncterm", "vt100", "vt220", "rxvt", "dumb",
                         "xtermish", "stx", "pcansi"}) {
    EXPECT_FALSE(TerminalTypeWantsUtf8(no)) << no;
  }
}

TEST(TelnetServerNodes, HandsOutTheLowestFreeNode) {
  NodeTable nodes(3);
  EXPECT_EQ(nodes.Reserve("a"), 1);
  EXPECT_EQ(nodes.Reserve("b"), 2);
  EXPECT_EQ(nodes.Reserve("c"), 3);
  EXPECT_TRUE(nodes.Full());
  EXPECT_EQ(nodes.Reserve("d"), std::nullopt);
  nodes.Started(2, 4242);
  EXPECT_EQ(nodes.NodeOf(4242), 2);
  EXPECT_EQ(nodes.NodeOf(0), std::nullopt);  // reserved nodes have no process yet
  // Freed as 2 then 1, so reuse in order of release would hand out 2 first; node 3 stays taken
  // throughout.
  nodes.Free(2);
  nodes.Free(1);
  EXPECT_EQ(nodes.NodeOf(4242), std::nullopt);
  EXPECT_EQ(nodes.Reserve("e"), 1);
  EXPECT_EQ(nodes.Reserve("f"), 2);
}

}  // namespace
}  // namespace gyr
