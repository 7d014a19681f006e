// The harness itself: the colours it reads back from libvterm must be the PC
// attributes the door meant, however the encoder chose to ask for them, or
// every screen comparison of the end-to-end tests would be off.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <string>

#include "e2e/PtyTerminal.h"

namespace gyr::e2e {
namespace {

struct SgrCase {
  const char* name;
  const char* sequence;  // sent before the letter X at column 1, row 1
  int attribute;
};

class PtyTerminalColours : public ::testing::TestWithParam<SgrCase> {};

TEST_P(PtyTerminalColours, ReadsBackThePcAttribute) {
  const SgrCase& c = GetParam();
  PtyTerminal terminal("/bin/sh",
                       {"-c", std::string("printf '\\033[H") + c.sequence + "X'; sleep 5"},
                       Charset::Utf8);
  ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.At(1, 1).glyph == U'X'; }, 3s))
      << terminal.Dump();
  EXPECT_EQ(terminal.PcCell(1, 1).attribute, c.attribute) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sgr, PtyTerminalColours,
    ::testing::Values(SgrCase{"terminal default", "", 0x07},
                      SgrCase{"blue on black", "\\033[0;34;40m", 0x01},
                      SgrCase{"yellow as bold brown", "\\033[0;1;33m", 0x0E},
                      SgrCase{"yellow as colour 11", "\\033[0;93m", 0x0E},
                      SgrCase{"bold with the default colour", "\\033[0;1m", 0x0F},
                      SgrCase{"cyan on blue", "\\033[0;36;44m", 0x13},
                      SgrCase{"black on light grey", "\\033[0;30;47m", 0x70},
                      SgrCase{"dark grey as colour 8", "\\033[0;90m", 0x08},
                      SgrCase{"blinking light red", "\\033[0;1;5;31m", 0x8C},
                      SgrCase{"bright background as blink", "\\033[0;101;97m", 0xCF},
                      SgrCase{"reverse video", "\\033[0;7;32m", 0x20}),
    [](const ::testing::TestParamInfo<SgrCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      }
      return name;
    });

TEST(PtyTerminal, TranslatesCp437BytesAndKeepsUtf8WholeAcrossReads) {
  // CP437 0xDB is the full block; in UTF-8 it is three bytes, here written
  // one byte at a time with pauses so that they arrive in separate reads.
  PtyTerminal cp437("/bin/sh", {"-c", "printf '\\333\\304'; sleep 5"}, Charset::Cp437);
  ASSERT_TRUE(cp437.WaitForText("█─", 3s)) << cp437.Dump();

  PtyTerminal utf8("/bin/sh",
                   {"-c",
                    "printf '\\342'; sleep 0.1; printf '\\226'; sleep 0.1; printf '\\210'; "
                    "sleep 5"},
                   Charset::Utf8);
  ASSERT_TRUE(utf8.WaitForText("█", 3s)) << utf8.Dump();
  EXPECT_EQ(utf8.PcCell(1, 1).glyph, 0xDB);
}

TEST(PtyTerminal, ReportsHowTheProgramEnded) {
  PtyTerminal exits("/bin/sh", {"-c", "exit 3"}, Charset::Utf8);
  const auto exited = exits.WaitForExit(3s);
  ASSERT_TRUE(exited.has_value());
  EXPECT_TRUE(exited->exited);
  EXPECT_EQ(exited->code, 3);

  // A shell that ignores nothing dies of the SIGHUP that a hang-up sends.
  PtyTerminal hungUp("/bin/sh", {"-c", "sleep 5"}, Charset::Utf8);
  hungUp.Pump(100ms);
  hungUp.HangUp();
  const auto killed = hungUp.WaitForExit(3s);
  ASSERT_TRUE(killed.has_value());
  EXPECT_FALSE(killed->exited);
  EXPECT_EQ(killed->signal, SIGHUP) << killed->Describe();
}

}  // namespace
}  // namespace gyr::e2e
