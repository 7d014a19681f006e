// Helpers of the tests that run the built gyrandor the way a BBS host does:
// a child process with its keys on a pipe (or a socket it inherits), its
// output read without blocking, and a deadline on everything. A child still
// running when its BinaryRun goes away is killed and reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/WheelModel.h"

namespace gyr::testing {

using Ms = std::chrono::milliseconds;

// Output of a descriptor, gathered as it comes.
class ByteStream {
 public:
  ByteStream() = default;
  explicit ByteStream(int fd);  // takes the descriptor and makes it non-blocking
  ~ByteStream();
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;
  ByteStream(ByteStream&& other) noexcept;
  ByteStream& operator=(ByteStream&& other) noexcept;

  // Reads what has come, waiting at most timeoutMs for the first byte.
  void Pump(int timeoutMs);
  // Reads until the bytes after from hold text; true if they did in time.
  bool WaitFor(std::string_view text, Ms timeout, std::size_t from = 0);
  // Reads until the other side closes; true if it did in time.
  bool WaitForEnd(Ms timeout);
  bool Send(std::string_view bytes);  // the whole of it, within a few seconds
  void Close();

  int Fd() const { return fd_; }
  const std::string& Data() const { return data_; }
  std::size_t Mark() const { return data_.size(); }
  bool Ended() const { return ended_; }

 private:
  int fd_ = -1;
  std::string data_;
  bool ended_ = false;
};

struct BinaryRunOptions {
  std::string program;                 // empty: the gyrandor of this build
  std::vector<std::string> arguments;  // after the program's name
  std::string directory;               // the child's working directory; empty: the test's
  bool keysOnPipe = true;              // false: standard input is /dev/null
  bool outputOnPipe = true;            // false: standard output is /dev/null
  int inheritedFd = -1;                // a descriptor the child keeps across exec
};

class BinaryRun {
 public:
  explicit BinaryRun(const BinaryRunOptions& options);
  ~BinaryRun();
  BinaryRun(const BinaryRun&) = delete;
  BinaryRun& operator=(const BinaryRun&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  ByteStream& Input() { return input_; }
  ByteStream& Output() { return output_; }
  ByteStream& Errors() { return errors_; }
  bool Send(std::string_view keys) { return input_.Send(keys); }
  void CloseKeys() { input_.Close(); }
  void Signal(int signal);

  // Waits for the child to end, reading its output meanwhile. The status as
  // waitpid gives it, or nothing when it is still running at the deadline.
  std::optional<int> Wait(Ms timeout);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  ByteStream input_;
  ByteStream output_;
  ByteStream errors_;
};

// A caller's side of a running door: where the keys go and where the screen
// comes from (the same socket, or two pipes).
struct Wire {
  ByteStream& keys;
  ByteStream& screen;
  // Sends keys, then reads until what the door sends after them holds until.
  bool Step(std::string_view keysToSend, std::string_view until, Ms timeout = Ms(5000));
};

// The files of a system directory for scripted games. The texts the scripts
// wait for ("SpinIt", "Ready?") have no blanks: the door does not send a
// blank over a blank the screen already shows.
inline constexpr std::string_view kSettingsFile =
    "EnterPEX = Ready?\r\nCommentSpin = SpinIt\r\nCommentVowel = VowelIt\r\n"
    "CommentSolve = SolveIt\r\nBeepFound = No\r\n";
inline constexpr std::string_view kPuzzle = "THE QUICK +BROWN FOX +JUMPS OVER +THE LAZY DOG";
inline constexpr std::string_view kSolution = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG";
std::string PuzzleFile();  // one pair: a category and kPuzzle

// Texts the door sends at each step, as the scripts wait for them.
inline constexpr std::string_view kAtPause = "Ready?";      // the pause after the title
inline constexpr std::string_view kAtMenu = "Play";         // item 0 of the main menu
inline constexpr std::string_view kAtGameMenu = "SpinIt";   // the spin item's comment
inline constexpr std::string_view kAtConsonant = "hich";    // Which consonant do you want
inline constexpr std::string_view kAtSolve = "solution";    // Enter your solution
inline constexpr std::string_view kAtQuestion = "another";  // Play another game ?
inline constexpr std::string_view kAtFarewell = "Bergh";    // the credit line

// From the main menu: one round of spins, each naming the next consonant,
// then the solution, up to the play-again question. Empty when every step
// came; otherwise what did not.
std::string PlayToQuestion(Wire& wire, std::string_view consonants);

// "exit 0", "killed by signal 9", "still running" for test messages.
std::string DescribeStatus(std::optional<int> status);
bool ExitedWith(std::optional<int> status, int code);

// A place of GYR.STF: 30 bytes, the name NUL-terminated in the first 26,
// the score in the last 4, least significant byte first.
struct ScorePlace {
  std::string name;
  std::uint32_t score = 0;
  bool terminated = false;  // the name's NUL is within its 26 bytes
  bool operator==(const ScorePlace& other) const {
    return name == other.name && score == other.score;
  }
};
std::vector<ScorePlace> DecodeScoreFile(std::string_view bytes);  // one per whole record

// The text of the screen's row (1 to 25) after the bytes, blanks at the end cut.
std::string ScreenRow(std::string_view bytes, int row);

// Parses a telnet byte stream: the data with IAC IAC turned into one 0xFF,
// and the commands the stream held ("WILL 1", "SB 24", "NOP"...). A 0xFF
// that starts no command or is cut off goes to lone.
struct TelnetParse {
  std::string data;
  std::vector<std::string> commands;
  std::vector<std::size_t> lone;  // offsets of IAC bytes that are no command
};
TelnetParse ParseTelnet(std::string_view bytes);

}  // namespace gyr::testing
