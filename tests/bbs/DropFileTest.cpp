/*
 * Checks the reader that turns four kinds of BBS drop file into one DropFileInfo. The helpers
 * build a valid file of each kind as a list of lines; a test then changes the lines it cares
 * about, joins them, writes them under a name and reads the file back. The name matters as much as
 * the text, because the reader picks the format by it. Fixture files cover whole examples, while
 * the other tests take up single fields, odd values, short files and refusals.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bbs/DropFile.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

// Ends in a slash because the fixture paths are appended to it directly.
const std::string kFixtures = std::string(GYR_SOURCE_DIR) + "/tests/bbs/fixtures/dropfiles/";

// Joins lines with the given line end, one after the last line too.
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  // Every line gets its end, the last too, so the result grows by the length of the line end for
  // each line. The size test relies on this when it works out its padding.
  std::string text;
  for (const auto& line : lines) text += line + end;
  return text;
}

std::vector<std::string> Door32(std::string type, std::string handle, std::string minutes,
                                std::string emulation, std::string node) {
  return {type,     handle, "38400", "Test BBS", "1", "Sam Ferris",
          "Zipper", "50",   minutes, emulation,  node};
}

std::vector<std::string> DoorSys() {
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM1:";
  lines[3] = "2";
  lines[9] = "Sam Ferris";
  lines[17] = "2700";
  lines[18] = "45";
  lines[19] = "GR";
  lines[35] = "Zipper";
  return lines;
}

std::vector<std::string> DorInfo() {
  return {"Test BBS", "John", "Sysop", "COM1", "38400 BAUD,N,8,1", "0", "Sam", "Ferris",
          "Tacoma",   "1",    "50",    "45"};
}

std::vector<std::string> ChainTxt() {
  std::vector<std::string> lines(31, "0");
  lines[1] = "Zipper";
  lines[2] = "Sam Ferris";
  lines[13] = "1";
  lines[15] = "2700";
  return lines;
}

// The name must be one the reader knows, since it decides how the text is taken apart. Writing the
// same name again replaces the earlier text, which lets the table tests share one folder.
Result<DropFileInfo> ReadText(const testing::TempDir& dir, const std::string& name,
                              const std::string& text) {
  dir.Write(name, text);
  return ReadDropFile(dir.File(name));
}

TEST(DropFile, ReadsTheFixturesOfEveryFormat) {
  struct Case {
    const char* path;
    DropFileFormat format;
    const char* alias;
    const char* realName;
    bool ansi;
    // 0 when the file gives no usable node.
    int node;
    // -1 when there is no usable time: missing, unreadable, negative or more than a day. 0 is a
    // real value and means no time is left.
    std::int64_t secondsLeft;
    int commType;
    // -1 when there is no usable handle, because 0 can itself be read from a DOOR32.SYS.
    int handle;
  };
  const Case cases[] = {
      {"socket-crlf/DOOR32.SYS", DropFileFormat::Door32Sys, "Zipper", "Sam Ferris", true, 3, 2700,
       2, 5},
      // Line 9 holds 3600 seconds: read as minutes that is more than a day.
      {"seconds-lf/door32.sys", DropFileFormat::Door32Sys, "annie", "Ann Lee", true, 1, -1, 0, 0},
      {"full-crlf/DOOR.SYS", DropFileFormat::DoorSys, "Zipper", "Sam Ferris", true, 2, 2700, 0, -1},
      // 31 lines, no alias, local "COM0:", seconds unusable so the minutes count.
      {"short-lf/door.sys", DropFileFormat::DoorSys, "", "Ann Lee", false, 1, 1800, 0, -1},
      {"node2-crlf/DORINFO2.DEF", DropFileFormat::DorInfo, "", "Sam Ferris", true, 2, 2700, 0, -1},
      // No last name, graphics 2, 5000 minutes (more than a day).
      {"plain-lf/dorinfo.def", DropFileFormat::DorInfo, "", "Ann", true, 0, -1, 0, -1},
      {"wwiv-crlf/CHAIN.TXT", DropFileFormat::ChainTxt, "Zipper", "Sam Ferris", true, 0, 2700, 0,
       -1},
      {"fraction-lf/chain.txt", DropFileFormat::ChainTxt, "annie", "Ann Lee", false, 0, 1800, 0,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto info = ReadDropFile(kFixtures + c.path);
    // This must be an ASSERT, because the lines below read through info and need a value there.
    // The text after << is evaluated only on failure, so Error() is not asked of a result that
    // succeeded.
    ASSERT_TRUE(info.Ok()) << info.Error();
    EXPECT_EQ(info->format, c.format);
    EXPECT_EQ(info->alias, c.alias);
    EXPECT_EQ(info->realName, c.realName);
    EXPECT_EQ(info->ansi, c.ansi);
    EXPECT_EQ(info->node, c.node);
    EXPECT_EQ(info->secondsLeft, c.secondsLeft);
    EXPECT_EQ(info->commType, c.commType);
    EXPECT_EQ(info->handle, c.handle);
  }
}

TEST(DropFile, TellsAnsiFromEachFormatsGraphicsField) {
  struct Case {
    const char* name;
    std::size_t line;  // from 1
    const char* value;
    bool ansi;
  };
  // Each format has its own rule. DOOR32.SYS takes 1 to 4 as ANSI, and DORINFO only 1 and 2.
  // DOOR.SYS goes by letters, trimmed and in either case, and CHAIN.TXT wants exactly 1.
  const Case cases[] = {
      {"DOOR32.SYS", 10, "0", false},   {"DOOR32.SYS", 10, "1", true},
      {"DOOR32.SYS", 10, "2", true},    {"DOOR32.SYS", 10, "3", true},
      {"DOOR32.SYS", 10, "4", true},    {"DOOR32.SYS", 10, "5", false},
      {"DOOR32.SYS", 10, "-1", false},  {"DOOR32.SYS", 10, "ANSI", false},
      {"DOOR.SYS", 20, "GR", true},     {"DOOR.SYS", 20, " gr ", true},
      {"DOOR.SYS", 20, "RIP", true},    {"DOOR.SYS", 20, "NG", false},
      {"DOOR.SYS", 20, "7E", false},    {"DOOR.SYS", 20, "", false},
      {"DORINFO1.DEF", 10, "0", false}, {"DORINFO1.DEF", 10, "1", true},
      {"DORINFO1.DEF", 10, "2", true},  {"DORINFO1.DEF", 10, "3", false},
      {"CHAIN.TXT", 14, "1", true},     {"CHAIN.TXT", 14, "0", false},
      {"CHAIN.TXT", 14, "yes", false},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " line " + std::to_string(c.line) + " '" + c.value + "'");
    const std::string name = c.name;
    // A name that matches none of the three gets the DORINFO lines, so a case for a further format
    // needs its own branch here.
    std::vector<std::string> lines = name == "DOOR32.SYS"  ? Door32("0", "0", "45", "1", "1")
                                     : name == "DOOR.SYS"  ? DoorSys()
                                     : name == "CHAIN.TXT" ? ChainTxt()
                                                           : DorInfo();
    lines[c.line - 1] = c.value;
    const auto info = ReadText(dir, name, Join(lines));
    ASSERT_TRUE(info.Ok()) << info.Error();
    EXPECT_EQ(info->ansi, c.ansi);
  }
}

TEST(DropFile, OddDoor32ValuesGetTheirDefaults) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::int64_t secondsLeft;
    int node;
    int commType;
    int handle;
  };
  // The day limit is inclusive: 1440 * 60 = 86400 seconds is kept, 1441 minutes give -1. Numbers
  // too big for their type must not wrap: 4294967297 is 2^32 + 1 and would become node 1 in 32
  // bits, but 0 is expected. A fraction of a minute is dropped, so 30.5 gives 1800, while other
  // trailing characters spoil the whole number. A bad field does not spoil its neighbours: comm
  // type 3 turns into 0 and handle 5 stays.
  const Case cases[] = {
      {"plain values", Door32("2", "7", "60", "1", "4"), 3600, 4, 2, 7},
      {"a whole day is still a limit", Door32("2", "7", "1440", "1", "4"), 86400, 4, 2, 7},
      {"one minute more is not", Door32("2", "7", "1441", "1", "4"), -1, 4, 2, 7},
      {"zero minutes left", Door32("2", "7", "0", "1", "4"), 0, 4, 2, 7},
      {"negative time, node 0", Door32("2", "7", "-5", "1", "0"), -1, 0, 2, 7},
      {"huge numbers",
       Door32("99999999999999999999", "99999999999", "99999999999999999999", "1", "4294967297"), -1,
       0, 0, -1},
      {"garbage", Door32("telnet", "five", "lots", "x", "node"), -1, 0, 0, -1},
      {"handle -1", Door32("2", "-1", "30", "1", "2"), 1800, 2, 2, -1},
      {"unknown comm type", Door32("3", "5", "30", "1", "2"), 1800, 2, 0, 5},
      {"blanks around values", Door32(" 1 ", "\t4", " 30", "1", " 2\t"), 1800, 2, 1, 4},
      {"minutes with a fraction", Door32("0", "0", "30.5", "1", "1"), 1800, 1, 0, 0},
      {"trailing junk", Door32("0", "0", "30min", "1", "1x"), -1, 0, 0, 0},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto info = ReadText(dir, "DOOR32.SYS", Join(c.lines));
    ASSERT_TRUE(info.Ok()) << info.Error();
    EXPECT_EQ(info->secondsLeft, c.secondsLeft);
    EXPECT_EQ(info->node, c.node);
    EXPECT_EQ(info->commType, c.commType);
    EXPECT_EQ(info->handle, c.handle);
  }
}

// What each host writes on DOOR32.SYS lines 1 to 4 and 9: Synchronet names
// itself on line 4; ENiGMA½ puts the board's name there, so the door knows it
// by its fixed handle, baud rate and minutes.
TEST(DropFile, Door32TellsTheHostThatWroteIt) {
  struct Case {
    const char* what;
    std::vector<std::string> first4;
    std::string minutes;
    DropFileHost host;
  };
  const Case cases[] = {
      {"Synchronet", {"2", "5", "38400", "Synchronet"}, "59", DropFileHost::Synchronet},
      {"Synchronet with a version",
       {"0", "0", "38400", " synchronet BBS 3.20 "},
       "59",
       DropFileHost::Synchronet},
      {"ENiGMA on a socket door", {"2", "-1", "115200", "Fun Board"}, "546", DropFileHost::Enigma},
      {"ENiGMA naming itself", {"2", "-1", "115200", "ENiGMA 0.5"}, "60", DropFileHost::Enigma},
      {"Mystic", {"2", "7", "38400", "Mystic 1.12"}, "60", DropFileHost::Unknown},
      {"a board named after Synchronet's features",
       {"2", "7", "38400", "My Synchronet board"},
       "60",
       DropFileHost::Unknown},
      {"ENiGMA's minutes alone", {"2", "7", "38400", "Fun Board"}, "546", DropFileHost::Unknown},
      {"no line 4", {"2", "-1", "115200", ""}, "60", DropFileHost::Unknown},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = c.first4;
    const std::vector<std::string> rest = {"1", "Sam Ferris", "Zipper", "50", c.minutes, "1", "2"};
    lines.insert(lines.end(), rest.begin(), rest.end());
    const auto info = ReadText(dir, "door32.sys", Join(lines));
    ASSERT_TRUE(info) << info.Error();
    EXPECT_EQ(info->host, c.host);
  }
  // Other drop files name no host.
  const auto doorSys = ReadText(dir, "DOOR.SYS", Join(DoorSys()));
  ASSERT_TRUE(doorSys) << doorSys.Error();
  EXPECT_EQ(doorSys->host, DropFileHost::Unknown);
}

TEST(DropFile, DoorSysAndChainTimesFollowTheOneDayRule) {
  testing::TempDir dir;
  std::vector<std::string> doorSys = DoorSys();
  doorSys[17] = "-60";  // unusable seconds: the minutes on line 19 count
  doorSys[18] = "20";
  auto info = ReadText(dir, "DOOR.SYS", Join(doorSys));
  ASSERT_TRUE(info.Ok()) << info.Error();
  EXPECT_EQ(info->secondsLeft, 1200);
  // Now the fallback fails as well: 32767000 seconds is over 86400, and 546116 minutes is over
  // 1440.
  doorSys[17] = "32767000";
  doorSys[18] = "546116";
  info = ReadText(dir, "DOOR.SYS", Join(doorSys));
  ASSERT_TRUE(info.Ok()) << info.Error();
  EXPECT_EQ(info->secondsLeft, -1);

  std::vector<std::string> chain = ChainTxt();
  // One second over the limit, which is enough to lose the time.
  chain[15] = "86401";
  info = ReadText(dir, "CHAIN.TXT", Join(chain));
  ASSERT_TRUE(info.Ok()) << info.Error();
  EXPECT_EQ(info->secondsLeft, -1);
}

TEST(DropFile, DorInfoNodeComesFromTheFileName) {
  struct Case {
    const char* name;
    int node;
  };
  testing::TempDir dir;
  // The text is the same for every case, so a difference in the node can come only from the name.
  // More than one digit is accepted, and no number, 0 or one too large all give 0.
  for (const Case c : {Case{"DORINFO1.DEF", 1}, Case{"dorinfo7.def", 7}, Case{"DORINFO12.DEF", 12},
                       Case{"DORINFO.DEF", 0}, Case{"DORINFO0.DEF", 0},
                       Case{"DORINFO99999999999999999999.DEF", 0}}) {
    SCOPED_TRACE(c.name);
    const auto info = ReadText(dir, c.name, Join(DorInfo()));
    ASSERT_TRUE(info.Ok()) << info.Error();
    EXPECT_EQ(info->format, DropFileFormat::DorInfo);
    EXPECT_EQ(info->node, c.node);
  }
}

TEST(DropFile, NamesAreTrimmedCleanedAndCut) {
  struct Case {
    const char* what;
    std::string raw;
    std::string name;
  };
  // A tab becomes a blank, while other control bytes are dropped and the printable rest of an
  // escape sequence stays. The NUL case passes its length, 5, because a plain C string would end
  // at the NUL. In the last case the first 35 bytes are 34 letters and a blank, so the name must
  // be trimmed again after the cut.
  const Case cases[] = {
      {"blanks around", "   Sam Ferris \t ", "Sam Ferris"},
      {"escape sequence", "\x1B[2J\x1B[31mEvil\x07", "[2J[31mEvil"},
      {"tab inside", "Sam\tFerris", "Sam Ferris"},
      {"NUL and DEL", std::string("Sa\0m\x7F", 5), "Sam"},
      {"CP437 letters stay", "Bj\x94rn", "Bj\x94rn"},
      {"cut to 35 bytes", std::string(50, 'x'), std::string(35, 'x')},
      {"no blank left after the cut", std::string(34, 'x') + "  yz", std::string(34, 'x')},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = ChainTxt();
    // Alias and real name get the same raw bytes, to show that both go through the same cleaning.
    lines[1] = c.raw;
    lines[2] = c.raw;
    const auto info = ReadText(dir, "CHAIN.TXT", Join(lines));
    ASSERT_TRUE(info.Ok()) << info.Error();
    EXPECT_EQ(info->alias, c.name);
    EXPECT_EQ(info->realName, c.name);
  }
}

TEST(DropFile, ShortFilesKeepWhatTheyHave) {
  testing::TempDir dir;
  // DOOR32.SYS cut after the alias: no time, emulation or node.
  auto info = ReadText(dir, "DOOR32.SYS", "2\r\n5\r\n0\r\nBBS\r\n1\r\nSam Ferris\r\nZipper");
  ASSERT_TRUE(info.Ok()) << info.Error();
  EXPECT_EQ(info->alias, "Zipper");
  EXPECT_EQ(info->realName, "Sam Ferris");
  EXPECT_EQ(info->secondsLeft, -1);
  EXPECT_FALSE(info->ansi);
  EXPECT_EQ(info->node, 0);
  EXPECT_EQ(info->handle, 5);

  // A DOS end-of-file byte ends the text; empty lines are only missing fields.
  info = ReadText(dir, "CHAIN.TXT",
                  "1\n\nSam Ferris\n\x1A"
                  "garbage\n");
  ASSERT_TRUE(info.Ok()) << info.Error();
  EXPECT_EQ(info->alias, "");
  EXPECT_EQ(info->realName, "Sam Ferris");
  EXPECT_EQ(info->secondsLeft, -1);
}

TEST(DropFile, RefusesWhatItCannotUseWithOneLine) {
  testing::TempDir dir;
  dir.Write("DOOR32.SYS", "");
  // Lines of nothing but blanks count as empty, with the same message as a file of no bytes.
  dir.Write("DOOR.SYS", "\r\n  \r\n\r\n");
  dir.Write("DORINFO1.DEF", "0\r\n");                 // no name anywhere
  dir.Write("CHAIN.TXT", std::string(3000, '\xFF'));  // one long line of garbage
  // The text is a valid DORINFO file, so the refusal can come only from the file name.
  dir.Write("USERINFO.DAT", Join(DorInfo()));
  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir.File("DOOR32.SYS"), "drop file " + dir.File("DOOR32.SYS") + " is empty"},
      {dir.File("DOOR.SYS"), "drop file " + dir.File("DOOR.SYS") + " is empty"},
      {dir.File("DORINFO1.DEF"), "drop file " + dir.File("DORINFO1.DEF") + " names no caller"},
      {dir.File("CHAIN.TXT"), "drop file " + dir.File("CHAIN.TXT") + " names no caller"},
      {dir.File("USERINFO.DAT"), "unknown drop file name " + dir.File("USERINFO.DAT") +
                                     " (expected DOOR32.SYS, DOOR.SYS, DORINFOn.DEF or CHAIN.TXT)"},
      // The names are matched as written: on a file system that ignores case
      // (Windows) door.sys is DOOR.SYS, elsewhere it is not there.
      {dir.File("door.sys"), std::filesystem::exists(dir.File("door.sys"))
                                 ? "drop file " + dir.File("door.sys") + " is empty"
                                 : "cannot read drop file " + dir.File("door.sys")},
      {dir.File("sub/DOOR.SYS"), "cannot read drop file " + dir.File("sub/DOOR.SYS")},
      {dir.File("DORINFOX.DEF"), "unknown drop file name " + dir.File("DORINFOX.DEF") +
                                     " (expected DOOR32.SYS, DOOR.SYS, DORINFOn.DEF or CHAIN.TXT)"},
      // A line end in the path must not split the message.
      {dir.File("new\nline/DOOR.SYS"), "cannot read drop file " + dir.File("new?line/DOOR.SYS")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto info = ReadDropFile(c.path);
    ASSERT_FALSE(info.Ok());
    // The whole message is compared, path included, so a change of wording in the reader has to be
    // made here too.
    EXPECT_EQ(info.Error(), c.error);
  }
}

// A file over 64 KiB would be read only in part: a long real name would push
// the lines after it (the emulation, the node) out of what is read.
TEST(DropFile, AFileOver64KiBIsRefusedAndOneOf64KiBIsRead) {
  testing::TempDir dir;
  const std::size_t cap = 64 * 1024;
  // One size on each side of the limit: exactly 65536 bytes must be read and 65537 refused.
  for (const std::size_t size : {cap, cap + 1}) {
    SCOPED_TRACE(size);
    std::vector<std::string> lines = Door32("0", "0", "60", "1", "2");
    const std::string head = Join(lines);
    // Pads the real name until the file has the wanted size. The unpadded text is 60 bytes with a
    // 10-byte name, so for 65536 the name becomes 65536 - 60 + 10 = 65486 bytes.
    lines[5] = std::string(size - head.size() + lines[5].size(), 'R');
    const std::string text = Join(lines);
    ASSERT_EQ(text.size(), size);
    const auto info = ReadText(dir, "DOOR32.SYS", text);
    if (size == cap) {
      ASSERT_TRUE(info.Ok()) << info.Error();
      EXPECT_TRUE(info->ansi);
      EXPECT_EQ(info->node, 2);
    } else {
      EXPECT_FALSE(info.Ok());
      EXPECT_EQ(info.Error(), "drop file " + dir.File("DOOR32.SYS") + " is larger than 64 KiB");
    }
  }
}

// A folder or a FIFO in the drop file's place is refused at once: a FIFO
// with no writer must not hold the door before it starts.
TEST(DropFile, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  testing::TempDir dir;
  // The folder has a known drop file name, so the refusal is due to what it is and not to what it
  // is called.
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("DOOR.SYS")));
  const auto info = ReadDropFile(dir.File("DOOR.SYS"));
  ASSERT_FALSE(info.Ok());
  EXPECT_EQ(info.Error(), "cannot read drop file " + dir.File("DOOR.SYS"));
}

}  // namespace
}  // namespace gyr
