/*
 * Runs the program under test as a child process, talks to it over pipes and turns the bytes it
 * leaves behind into values a test can compare. BinaryRun forks the child and hands the parent's
 * pipe ends to ByteStreams, which collect output in a growing buffer only while a caller pumps,
 * waits or calls BinaryRun::Wait. Searches leave that buffer intact, so a script takes a mark
 * before sending keys and looks for the reply from there on. The remaining functions decode score
 * records, replay terminal output into a screen row and split a Telnet stream into data and
 * commands.
 */
#include "BinaryRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <thread>

#include "support/AnsiTerminal.h"

namespace gyr::testing {
namespace {

using Clock = std::chrono::steady_clock;

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<Ms>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

}  // namespace

// ---- ByteStream --------------------------------------------------------------

ByteStream::ByteStream(int fd) : fd_(fd) {
  // Pump reads until the descriptor has nothing more to give; on a blocking descriptor that last
  // read would hang instead of returning EAGAIN.
  if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

ByteStream::~ByteStream() { Close(); }

// The source is left with -1, so its destructor cannot close the descriptor that now belongs to
// this object.
ByteStream::ByteStream(ByteStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), data_(std::move(other.data_)), ended_(other.ended_) {}

ByteStream& ByteStream::operator=(ByteStream&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    data_ = std::move(other.data_);
    ended_ = other.ended_;
  }
  return *this;
}

// May be called repeatedly, since -1 marks a closed stream. Bytes already collected stay in data_
// and can still be searched.
void ByteStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Waits up to timeoutMs for the first bytes, then drains whatever is there without waiting again.
// End of file or a real read error sets ended_ for good; EAGAIN and EINTR only end this call.
void ByteStream::Pump(int timeoutMs) {
  if (fd_ < 0 || ended_) return;
  pollfd entry{fd_, POLLIN, 0};
  if (::poll(&entry, 1, timeoutMs) <= 0) return;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
    if (got > 0) {
      data_.append(buffer.data(), static_cast<std::size_t>(got));
      continue;
    }
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) ended_ = true;
    return;
  }
}

// The buffer is searched before the end and the deadline are tested, so text that arrived together
// with the end of file is still found, and a zero timeout still checks what was read earlier.
bool ByteStream::WaitFor(std::string_view text, Ms timeout, std::size_t from) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (from <= data_.size() && data_.find(text, from) != std::string::npos) return true;
    if (ended_ || Clock::now() >= deadline) return false;
    Pump(std::min(MsLeft(deadline), 20));
  }
}

bool ByteStream::WaitForEnd(Ms timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!ended_ && fd_ >= 0 && Clock::now() < deadline) Pump(std::min(MsLeft(deadline), 20));
  return ended_;
}

bool ByteStream::Send(std::string_view bytes) {
  // One deadline covers the whole text. A full pipe is retried after a poll of at most 20 ms, and
  // a partial write just shortens what is left to send.
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!bytes.empty()) {
    if (fd_ < 0) return false;
    const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
    if (put > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    pollfd entry{fd_, POLLOUT, 0};
    ::poll(&entry, 1, 20);
  }
  return true;
}

// ---- BinaryRun ----------------------------------------------------------------

BinaryRun::BinaryRun(const BinaryRunOptions& options) {
  // Everything the child needs is made before the fork: after it, only
  // calls that are safe in a child of a threaded program.
  std::vector<std::string> words{options.program.empty() ? GYR_BINARY : options.program};
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so the vector must be complete before this loop
  // and must not change until execve has run.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  for (char** entry = ::environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    // The host's node number must come from the test, not from the shell.
    if (!text.starts_with("SBBSNNUM=")) environment.emplace_back(text);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // Close-on-exec everywhere, so that the other children never hold this
  // one's pipes open.
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if ((options.keysOnPipe && ::pipe2(in, O_CLOEXEC) != 0) ||
      (options.outputOnPipe && ::pipe2(out, O_CLOEXEC) != 0) || ::pipe2(err, O_CLOEXEC) != 0) {
    // Descriptors still at -1 were never opened: the condition above stops at the first pipe that
    // fails.
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      if (fd >= 0) ::close(fd);
    }
    return;
  }
  const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const char* directory = options.directory.empty() ? nullptr : options.directory.c_str();
  const int inherited = options.inheritedFd;

  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(options.keysOnPipe ? in[0] : devNull, STDIN_FILENO);
    ::dup2(options.outputOnPipe ? out[1] : devNull, STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    // dup2 clears close-on-exec on the three standard descriptors, but an inherited one keeps its
    // number and needs the flag removed by hand to survive execve.
    if (inherited >= 0) ::fcntl(inherited, F_SETFD, 0);
    // The directory changes before execve, so a relative program path is resolved from the new
    // directory. Exit code 126 tells a failed chdir from a failed execve, which gives 127.
    if (directory != nullptr && ::chdir(directory) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // The parent must drop its copies of the child's ends. While it held a write end, the output
  // streams would never reach end of file.
  for (const int fd : {in[0], out[1], err[1], devNull}) {
    if (fd >= 0) ::close(fd);
  }
  if (pid_ < 0) {
    for (const int fd : {in[1], out[0], err[0]}) {
      if (fd >= 0) ::close(fd);
    }
    return;
  }
  if (options.keysOnPipe) input_ = ByteStream(in[1]);
  if (options.outputOnPipe) output_ = ByteStream(out[0]);
  errors_ = ByteStream(err[0]);
}

BinaryRun::~BinaryRun() {
  input_.Close();
  if (pid_ > 0 && !status_) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

void BinaryRun::Signal(int signal) {
  // Once status_ is set the child has been reaped and its number may belong to another process, so
  // nothing is sent.
  if (pid_ > 0 && !status_) ::kill(pid_, signal);
}

// Returns the raw waitpid status, or nullopt when there is no child or time runs out. The status
// is kept, so later calls return it without waiting again.
std::optional<int> BinaryRun::Wait(Ms timeout) {
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  while (!status_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      status_ = status;
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    // Reading keeps a chatty child from blocking on a full pipe.
    output_.Pump(0);
    errors_.Pump(0);
    std::this_thread::sleep_for(Ms(5));
  }
  // Collects what the child wrote between the last pump and its exit; the pipe keeps those bytes
  // after the writer is gone.
  output_.Pump(0);
  errors_.Pump(0);
  return status_;
}

std::string DescribeStatus(std::optional<int> status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
  return "status " + std::to_string(*status);
}

// False for a child that is still running or was killed by a signal, whatever the code.
bool ExitedWith(std::optional<int> status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// ---- Scripts ---------------------------------------------------------------------

bool Wire::Step(std::string_view keysToSend, std::string_view until, Ms timeout) {
  // Taken before the keys go out, so that an earlier showing of the same prompt cannot pass for
  // the answer to these keys.
  const std::size_t mark = screen.Mark();
  if (!keys.Send(keysToSend)) return false;
  return screen.WaitFor(until, timeout, mark);
}

std::string PuzzleFile() { return "Saying\r\n" + std::string(kPuzzle) + "\r\n"; }

// Returns an empty string on success, otherwise a message naming the step that got no answer. Each
// step waits for its prompt before the next keys are sent.
std::string PlayToQuestion(Wire& wire, std::string_view consonants) {
  if (!wire.Step("\r", kAtGameMenu)) return "the game did not start";
  for (const char letter : consonants) {
    if (!wire.Step("\r", kAtConsonant)) return std::string("no consonant prompt for ") + letter;
    if (!wire.Step(std::string(1, letter), kAtGameMenu)) {
      return std::string("no game menu after ") + letter;
    }
  }
  if (!wire.Step("66\r", kAtSolve)) return "no solve prompt";
  if (!wire.Step(std::string(kSolution) + "\r", kAtQuestion)) return "the solution was not taken";
  return "";
}

std::vector<ScorePlace> DecodeScoreFile(std::string_view bytes) {
  constexpr std::size_t kRecord = 30;
  constexpr std::size_t kName = 26;
  std::vector<ScorePlace> places;
  // An incomplete record at the end is ignored: 65 bytes give two places.
  for (std::size_t at = 0; at + kRecord <= bytes.size(); at += kRecord) {
    const std::string_view record = bytes.substr(at, kRecord);
    ScorePlace place;
    const std::size_t end = record.substr(0, kName).find('\0');
    // A name that fills all 26 bytes without a NUL is kept whole and marked as not terminated.
    place.terminated = end != std::string_view::npos;
    place.name = std::string(record.substr(0, place.terminated ? end : kName));
    for (std::size_t i = 0; i < 4; ++i) {
      // The score is stored low byte first: 40 E2 01 00 becomes 0x0001E240, which is 123456.
      place.score |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[kName + i]))
                     << (8 * i);
    }
    places.push_back(place);
  }
  return places;
}

std::string ScreenRow(std::string_view bytes, int row) {
  AnsiTerminal terminal(false);
  // Resets the colours, clears the screen and homes the cursor, so the row depends only on the
  // bytes passed in.
  terminal.Feed("\x1b[0m\x1b[2J\x1b[H");
  terminal.Feed(bytes);
  std::string text;
  for (int column = 1; column <= AnsiTerminal::kColumns; ++column) {
    text += static_cast<char>(terminal.At(column, row).glyph);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Offsets of IAC bytes that start no complete, known command go into lone. For example, FF FB 01
// gives "WILL 1", FF FF gives one FF of data, and FF FB at the very end gives a lone offset with
// FB kept as data.
TelnetParse ParseTelnet(std::string_view bytes) {
  constexpr unsigned char kIac = 0xFF;
  TelnetParse parse;
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  while (i < bytes.size()) {
    if (at(i) != kIac) {
      parse.data += bytes[i++];
      continue;
    }
    if (i + 1 >= bytes.size()) {
      parse.lone.push_back(i);
      break;
    }
    const unsigned char command = at(i + 1);
    if (command == kIac) {
      parse.data += static_cast<char>(kIac);
      i += 2;
    } else if (command >= 251 && command <= 254 && i + 2 < bytes.size()) {
      static constexpr std::array<const char*, 4> kVerbs = {"WILL", "WONT", "DO", "DONT"};
      parse.commands.push_back(std::string(kVerbs[command - 251u]) + " " +
                               std::to_string(at(i + 2)));
      i += 3;
    } else if (command == 250) {
      std::size_t end = i + 2;
      while (end + 1 < bytes.size() && !(at(end) == kIac && at(end + 1) == 240)) {
        // A doubled IAC inside a subnegotiation is one data byte and is skipped as a pair;
        // otherwise the second FF of FF FF F0 would look like the start of the end marker.
        end += at(end) == kIac && at(end + 1) == kIac ? 2 : 1;
      }
      if (end + 1 >= bytes.size()) {
        parse.lone.push_back(i);
        break;
      }
      // Only the option number is recorded: FF FA 18 01 FF F0 gives "SB 24". An empty
      // subnegotiation is noted as "SB 0".
      parse.commands.push_back("SB " + std::to_string(i + 2 < end ? at(i + 2) : 0));
      i = end + 2;
    } else if (command >= 241 && command <= 249) {
      parse.commands.push_back("CMD " + std::to_string(command));
      i += 2;
    } else {
      parse.lone.push_back(i);
      i += 1;
    }
  }
  return parse;
}

}  // namespace gyr::testing
