// The league's commands of the Windows program under Wine, against the
// Linux program of the same sources: a key made on one side signs on the
// other, a board's --league-sync puts the same packet in its outbound, the
// hub's --league-hub on the same packets signs the same table, and a bad
// packet is moved aside and logged the same way.
//
// Each side has a board (HOME) and a hub, each with its system folder,
// outbound and inbound; the keys are one pair of files both sides name. The
// board's key is made by gyrandor.exe, the hub's by the Linux program.
//
// GYR_WINDOWS_BUILD names the Windows build folder (scripts/windows-test).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "BinaryRun.h"
#include "support/TempDir.h"
#include "wine/WinePaths.h"

namespace gyr {
namespace {

using testing::WindowsBuild;
using testing::WinePath;

using namespace std::chrono_literals;
using testing::BinaryRun;
using testing::BinaryRunOptions;
using testing::DescribeStatus;
using testing::ExitedWith;

// Back from a path a Windows program wrote: "Z:\a\b/c" is /a/b/c here.
std::string FromWinePath(std::string path) {
  if (path.rfind("Z:", 0) == 0 || path.rfind("z:", 0) == 0) path.erase(0, 2);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A .flo's lines with their paths as this machine names the files: a
// Windows program writes "^Z:\...\LEAGUE/HOME-0000000001.glp".
std::vector<std::string> FloLines(const std::string& path, bool windows) {
  std::vector<std::string> lines;
  const std::string text = ReadFile(path);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (windows && !line.empty()) line = line.substr(0, 1) + FromWinePath(line.substr(1));
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A signed table with its time line's value and its signature set aside:
// the hub stamps its table with its clock, so two runs differ there alone.
std::string WithoutClock(const std::string& table) {
  std::string out;
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    end = end == std::string::npos ? table.size() : end + 1;
    const std::string line = table.substr(start, end - start);
    if (line.rfind("time ", 0) == 0) {
      out += "time T\n";
    } else if (line.rfind("signature ", 0) != 0) {
      out += line;
    }
    start = end;
  }
  return out;
}

struct CommandRun {
  std::optional<int> status;
  std::string out, err;
};

constexpr const char* kHubAddress = "21:1/100";
constexpr const char* kBoardAddress = "21:1/101";
constexpr const char* kHubStem = "00010064";    // 1/100 in the outbound
constexpr const char* kBoardStem = "00010065";  // 1/101

class WineLeague : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(WindowsBuild().empty())
        << "GYR_WINDOWS_BUILD must name the Windows build (scripts/windows-test sets it)";
    ASSERT_TRUE(std::filesystem::exists(WindowsBuild() + "/src/gyrandor.exe"));
    for (const char* side : {"windows", "linux"}) {
      for (const char* system : {"board", "hub"}) {
        for (const char* folder : {"sys", "outbound", "inbound"}) {
          std::filesystem::create_directories(
              root_.File(std::string(side) + "/" + system + "/" + folder));
        }
      }
    }
    std::filesystem::create_directories(root_.File("keys"));
    std::filesystem::permissions(root_.File("keys"), std::filesystem::perms::owner_all);
  }

  static const char* Side(bool windows) { return windows ? "windows" : "linux"; }
  // A file of a side as that side's program names it, and as this machine does.
  std::string Local(bool windows, const std::string& name) const {
    return root_.File(std::string(Side(windows)) + "/" + name);
  }
  std::string Named(bool windows, const std::string& path) const {
    return windows ? WinePath(path) : path;
  }

  // gyrandor.exe under Wine, or the Linux gyrandor of this build.
  CommandRun Run(bool windows, std::vector<std::string> arguments) const {
    BinaryRunOptions options;
    if (windows) {
      options.program = GYR_WINE_RUN;
      arguments.insert(arguments.begin(), {"wine", WindowsBuild() + "/src/gyrandor.exe"});
    }
    options.arguments = std::move(arguments);
    options.directory = root_.Path();
    options.keysOnPipe = false;
    BinaryRun run(options);
    CommandRun result;
    if (!run.Started()) return result;
    result.status = run.Wait(120s);
    result.out = run.Output().Data();
    result.err = run.Errors().Data();
    return result;
  }

  CommandRun Sync(bool windows, const char* system) const {
    return Run(windows, {"--league-sync", "--path",
                         Named(windows, Local(windows, std::string(system) + "/sys"))});
  }

  // Makes a key pair on one side: the public key as the program printed it.
  std::string Keygen(bool windows, const std::string& name) const {
    const CommandRun run = Run(windows, {"--league-keygen", Named(windows, root_.File(name))});
    EXPECT_TRUE(ExitedWith(run.status, 0)) << DescribeStatus(run.status) << run.err;
    const auto lastLine = run.out.find_last_of('\n', run.out.size() - 2);
    std::string key = run.out.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    EXPECT_EQ(key.size(), 64u) << run.out;
    return key;
  }

  // GYRLEAGUE.INI of the board and of the hub on both sides, and the
  // board's queue of two finished games.
  void SetUpLeague() {
    boardKey_ = Keygen(true, "keys/board.key");
    // gyrandor.exe keeps its key to its user with a Windows access list;
    // Wine stores that apart from the Unix mode, which is the umask's. The
    // Linux program asks for mode 0600, as a sysop who carries a key from a
    // Windows board to a Linux one must set it.
    std::filesystem::permissions(
        root_.File("keys/board.key"),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    hubKey_ = Keygen(false, "keys/hub.key");
    for (const bool windows : {true, false}) {
      const auto named = [&](const std::string& name) {
        return Named(windows, Local(windows, name));
      };
      WriteFile(Local(windows, "board/sys/GYRLEAGUE.INI"),
                "League = fsx\nBoard = HOME\nAddress = " + std::string(kBoardAddress) +
                    "\nHub = " + kHubAddress + "\nHubKey = " + hubKey_ + "\nOutbound = " +
                    named("board/outbound") + "\nInbound = " + named("board/inbound") +
                    "\nPrivateKey = " + Named(windows, root_.File("keys/board.key")) + "\n");
      WriteFile(Local(windows, "hub/sys/GYRLEAGUE.INI"),
                "League = fsx\nBoard = HUB\nAddress = " + std::string(kHubAddress) +
                    "\nHub = " + kHubAddress + "\nOutbound = " + named("hub/outbound") +
                    "\nInbound = " + named("hub/inbound") +
                    "\nPrivateKey = " + Named(windows, root_.File("keys/hub.key")) +
                    "\nHubFolder = " + named("hub/state") + "\nMember = HOME " + kBoardAddress +
                    " " + boardKey_ + "\n");
      // Two games as the door queues them: annie's, and bobby's alias
      // with a byte outside ASCII.
      WriteFile(Local(windows, "board/sys/GYRLEAGUE.Q"),
                "gyrandor-league-queue 1\nnext-result 3\ngyrandor-league-packet 1\n"
                "league queue\nboard queue\npacket 1\n"
                "result 1 4200 1800000001 484f4d453a37 616e6e6965\n"
                "result 2 950 1800000002 484f4d453a39 4ab0726765\n"
                "end 2\n");
    }
  }

  testing::TempDir root_;
  std::string boardKey_, hubKey_;
};

// Keys made on either side, a board's sync, the hub's merge and the table
// back at the board: the same bytes on both sides at every step.
TEST_F(WineLeague, KeysSyncAndMergeGiveTheLinuxProgramsBytes) {
  SetUpLeague();
  ASSERT_FALSE(HasFailure());
  // gyrandor.exe writes the key file the way the Linux program reads it.
  const std::string keyFile = ReadFile(root_.File("keys/board.key"));
  EXPECT_EQ(keyFile.rfind("gyrandor-league-key 1\npublic " + boardKey_ + "\nsecret ", 0), 0u)
      << keyFile;

  // The board's sync: the Windows board signs with the key Wine made, the
  // Linux board reads that same file.
  std::string packets[2];
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(Side(windows));
    const CommandRun run = Sync(windows, "board");
    ASSERT_TRUE(ExitedWith(run.status, 0)) << DescribeStatus(run.status) << run.err;
    EXPECT_NE(run.err.find("league sync: packet 1 with 2 results attached for 21:1/100"),
              std::string::npos)
        << run.err;
    const std::string packet = Local(windows, "board/sys/LEAGUE/HOME-0000000001.glp");
    EXPECT_EQ(FloLines(Local(windows, "board/outbound/" + std::string(kHubStem) + ".flo"), windows),
              (std::vector<std::string>{"^" + packet}));
    EXPECT_EQ(Names(Local(windows, "board/outbound")),
              (std::vector<std::string>{std::string(kHubStem) + ".flo"}));  // no .bsy left
    packets[windows ? 0 : 1] = ReadFile(packet);
  }
  ASSERT_FALSE(packets[0].empty());
  EXPECT_EQ(packets[0], packets[1]);
  EXPECT_EQ(ReadFile(Local(true, "board/sys/GYRLEAGUE.Q")),
            ReadFile(Local(false, "board/sys/GYRLEAGUE.Q")));

  // The mailer carries the packet: the hub of each side merges it and signs
  // with the key the Linux program made.
  std::string tables[2];
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(Side(windows));
    WriteFile(Local(windows, "hub/inbound/HOME-0000000001.glp"), packets[windows ? 0 : 1]);
    const CommandRun run =
        Run(windows, {"--league-hub", "--path", Named(windows, Local(windows, "hub/sys"))});
    ASSERT_TRUE(ExitedWith(run.status, 0)) << DescribeStatus(run.status) << run.err;
    EXPECT_NE(run.err.find("league hub: packet 1 of HOME: 2 new results of 2"), std::string::npos)
        << run.err;
    EXPECT_TRUE(Names(Local(windows, "hub/inbound")).empty());
    const std::string table = Local(windows, "hub/state/OUT/fsx-HOME-0000000001.glt");
    EXPECT_EQ(FloLines(Local(windows, "hub/outbound/" + std::string(kBoardStem) + ".flo"), windows),
              (std::vector<std::string>{"^" + table}));
    tables[windows ? 0 : 1] = ReadFile(table);
  }
  ASSERT_FALSE(tables[0].empty());
  EXPECT_EQ(WithoutClock(tables[0]), WithoutClock(tables[1]));
  EXPECT_NE(tables[0].find("\nplace HOME 4200 1800000001 1 616e6e6965\n"), std::string::npos)
      << tables[0];
  EXPECT_EQ(ReadFile(Local(true, "hub/state/HUB.STATE")),
            ReadFile(Local(false, "hub/state/HUB.STATE")));

  // Each board takes the other side's table: the Windows hub's signature is
  // good to the Linux board, and the Linux hub's to the Windows board.
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(Side(windows));
    const std::string& table = tables[windows ? 1 : 0];
    WriteFile(Local(windows, "board/inbound/fsx-HOME-0000000001.glt"), table);
    const CommandRun run = Sync(windows, "board");
    ASSERT_TRUE(ExitedWith(run.status, 0)) << DescribeStatus(run.status) << run.err;
    EXPECT_NE(run.err.find("league sync: installed table 1"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(Local(windows, "board/sys/GYRLEAGUE.TBL")), table);
  }
  // Both queues have let go of what the league now holds.
  const std::string queue = ReadFile(Local(true, "board/sys/GYRLEAGUE.Q"));
  EXPECT_EQ(queue, ReadFile(Local(false, "board/sys/GYRLEAGUE.Q")));
  EXPECT_EQ(queue.find("\nresult "), std::string::npos) << queue;
}

// A bad packet in the hub's inbound: moved aside, logged, nothing applied.
struct BadPacketCase {
  const char* name;
  std::string bytes;
  const char* reason;
};
void PrintTo(const BadPacketCase& c, std::ostream* os) { *os << c.name; }

// A well-formed packet of board with no result, under a signature of zeros.
std::string ZeroSigned(const std::string& board) {
  return "gyrandor-league-packet 1\nleague fsx\nboard " + board + "\npacket 1\nend 0\nsignature " +
         std::string(128, '0') + "\n";
}

const BadPacketCase kBadPackets[] = {
    {"garbage", "\x89PNG\r\n\x1a\n not a packet at all\n",
     "no signature line (garbage or truncated)"},
    {"truncated",
     "gyrandor-league-packet 1\nleague fsx\nboard HOME\npacket 1\nresult 1 4200 1800000001 ",
     "no signature line (garbage or truncated)"},
    {"unknown_board", ZeroSigned("ELSE"), "from an unknown board (ELSE)"},
    {"forged", ZeroSigned("HOME"), "bad signature (not HOME's key)"},
};

class WineLeagueBadPacket : public WineLeague,
                            public ::testing::WithParamInterface<BadPacketCase> {};

TEST_P(WineLeagueBadPacket, IsMovedAsideAndLoggedAsOnLinux) {
  const BadPacketCase& c = GetParam();
  SetUpLeague();
  ASSERT_FALSE(HasFailure());
  std::string states[2];
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(Side(windows));
    WriteFile(Local(windows, "hub/inbound/HOME-0000000001.glp"), c.bytes);
    const CommandRun run =
        Run(windows, {"--league-hub", "--path", Named(windows, Local(windows, "hub/sys"))});
    EXPECT_TRUE(ExitedWith(run.status, 0)) << DescribeStatus(run.status) << run.err;
    EXPECT_TRUE(Names(Local(windows, "hub/inbound")).empty());
    EXPECT_EQ(ReadFile(Local(windows, "hub/state/BAD/HOME-0000000001.glp")), c.bytes);
    const std::string log = ReadFile(Local(windows, "hub/sys/GYR.LOG"));
    EXPECT_NE(log.find("league hub: packet HOME-0000000001.glp refused: " + std::string(c.reason) +
                       "; moved to "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("league hub: table 1, 0 new results"), std::string::npos) << log;
    states[windows ? 0 : 1] = ReadFile(Local(windows, "hub/state/HUB.STATE"));
  }
  EXPECT_EQ(states[0], states[1]);
  EXPECT_NE(states[0].find("member HOME - - 1\n"), std::string::npos) << states[0];
}

INSTANTIATE_TEST_SUITE_P(Packets, WineLeagueBadPacket, ::testing::ValuesIn(kBadPackets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gyr
