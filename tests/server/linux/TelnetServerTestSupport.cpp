/*
 * Runs a TelnetServer in a forked child and lets the test's process call it over loopback, through
 * a libtelnet client that negotiates or through a bare socket. The telnet client has no thread of
 * its own: its waits call Pump, which reads the socket and feeds libtelnet, whose events Handle
 * files into the data and negotiation lists that the waits search. Its answers to the server's
 * requests therefore go out while a wait runs. On virtual time both processes share one mapped
 * counter, which Advance moves and SharedClock reads.
 */
#include "TelnetServerTestSupport.h"

#include <arpa/inet.h>
#include <libtelnet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace gyr::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The server's side of a virtual clock: the time in a page that the test's
// process moves.
class SharedClock final : public ServeClock {
 public:
  // Borrows the counter: ServerProcess maps and unmaps the page, and fork leaves it at the same
  // address in the child.
  explicit SharedClock(std::atomic<std::int64_t>* ms) : ms_(ms) {}
  std::int64_t MonotonicMs() override { return ms_->load(); }
  std::uint32_t WallSeconds() override {
    // Wall time moves with the same counter from a fixed start, in whole seconds: at 2500 ms it is
    // 1700000002.
    return 1'700'000'000u + static_cast<std::uint32_t>(ms_->load() / 1000);
  }

 private:
  std::atomic<std::int64_t>* ms_;
};

// A client as PuTTY or SyncTERM would be: it lets the server echo, and
// offers window size and terminal type.
constexpr std::array<telnet_telopt_t, 6> kAnswering = {{
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_TTYPE, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
}};
// A plain client: declines window size and terminal type.
constexpr std::array<telnet_telopt_t, 4> kPlain = {{
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
}};

}  // namespace

// Does not throw when the connection fails: socket_ is then -1, which Connected() reports.
RawCaller::RawCaller(int port, int receiveBuffer, std::uint32_t source) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return;
  // Has to come before connect, because TCP settles its window scaling during the handshake.
  if (receiveBuffer > 0) {
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  }
  if (source != 0) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(source);
    ::bind(socket_, reinterpret_cast<const sockaddr*>(&from), sizeof from);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket_);
    socket_ = -1;
  }
}

RawCaller::~RawCaller() {
  if (socket_ >= 0) ::close(socket_);
}

// Gives 0 for a full socket as well as for a failed one; ClosedByServer tells the two apart.
std::size_t RawCaller::SendSome(std::string_view bytes) {
  if (socket_ < 0 || closed_) return 0;
  // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE and end the test
  // program.
  const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  return sent > 0 ? static_cast<std::size_t>(sent) : 0;
}

// Searches all that was kept since the connection began, so text split over two reads is found and
// text from before the call matches at once.
bool RawCaller::WaitFor(std::string_view text, Ms timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  while (data_.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || socket_ < 0) return false;
    pollfd entry{socket_, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t got = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got == 0) return false;
    if (got > 0) data_.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Drains the socket first, since the end of the stream shows only after the bytes queued before
// it. What is dropped here can't be found by a later WaitFor.
bool RawCaller::ClosedByServer() {
  if (socket_ < 0) return true;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) continue;
    if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) closed_ = true;
    return closed_;
  }
}

TelnetClient::TelnetClient(int port, std::string terminalType, bool answer)
    : terminalType_(std::move(terminalType)) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (socket_ < 0 ||
      ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("cannot connect to the server");
  }
  // libtelnet keeps the pointer to the option table, so the table must outlive the client and end
  // with the -1 entry. It also keeps this, which ties the session to the object's address.
  telnet_ =
      telnet_init(answer ? kAnswering.data() : kPlain.data(), &TelnetClient::OnEvent, 0, this);
}

TelnetClient::~TelnetClient() {
  if (telnet_ != nullptr) telnet_free(telnet_);
  if (socket_ >= 0) ::close(socket_);
}

void TelnetClient::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  static_cast<TelnetClient*>(self)->Handle(*event);
}

void TelnetClient::Handle(const telnet_event_t& event) {
  switch (event.type) {
    case TELNET_EV_DATA:
      data_.append(event.data.buffer, event.data.size);
      break;
    // libtelnet does no I/O itself: keys, option replies and subnegotiations all leave through
    // this event. After Vanish they are dropped.
    case TELNET_EV_SEND:
      if (socket_ >= 0) ::send(socket_, event.data.buffer, event.data.size, MSG_NOSIGNAL);
      break;
    case TELNET_EV_WILL:
      negotiation_.push_back("WILL " + std::to_string(event.neg.telopt));
      break;
    case TELNET_EV_DO:
      negotiation_.push_back("DO " + std::to_string(event.neg.telopt));
      if (event.neg.telopt == TELNET_TELOPT_NAWS) {
        // Width and height as 16-bit numbers, high byte first: 0, 80 is 80 columns and 0, 25 is 25
        // rows.
        const char size[] = {0, 80, 0, 25};
        telnet_subnegotiation(telnet_, TELNET_TELOPT_NAWS, size, sizeof size);
      }
      break;
    case TELNET_EV_TTYPE:
      if (event.ttype.cmd == TELNET_TTYPE_SEND) {
        negotiation_.push_back("SB TTYPE SEND");
        telnet_ttype_is(telnet_, terminalType_.c_str());
      }
      break;
    default:
      break;
  }
}

void TelnetClient::Send(std::string_view keys) { telnet_send(telnet_, keys.data(), keys.size()); }

// Goes past libtelnet, whose option state therefore learns nothing of commands sent this way.
void TelnetClient::SendRaw(std::string_view bytes) {
  ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Does at most one read. telnet_recv calls Handle before it returns, so the caller can search the
// new data straight away.
void TelnetClient::Pump(int timeoutMs) {
  if (closed_ || socket_ < 0) return;
  pollfd entry{socket_, POLLIN, 0};
  if (::poll(&entry, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  const ssize_t count = ::recv(socket_, buffer, sizeof buffer, 0);
  if (count <= 0) {
    closed_ = true;
    return;
  }
  telnet_recv(telnet_, buffer, static_cast<std::size_t>(count));
}

bool TelnetClient::WaitFor(std::string_view text, Ms timeout, std::size_t mark) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    // Looked at before closed_, so text that came just ahead of the close still counts. A mark
    // taken with Mark() before sending keeps older output from matching.
    if (data_.find(text, mark) != std::string::npos) return true;
    if (closed_ || Clock::now() >= end) return false;
    Pump(20);
  }
}

bool TelnetClient::WaitForNegotiation(std::string_view what, Ms timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    for (const std::string& seen : negotiation_) {
      // Compares whole entries, so "DO 3" is not satisfied by "DO 31".
      if (seen == what) return true;
    }
    if (closed_ || Clock::now() >= end) return false;
    Pump(20);
  }
}

bool TelnetClient::WaitForClose(Ms timeout) {
  const auto end = Clock::now() + timeout;
  while (!closed_ && Clock::now() < end) Pump(20);
  return closed_;
}

void TelnetClient::Vanish() {
  if (socket_ >= 0) ::close(socket_);
  // With -1 here the destructor does not close the descriptor again, and closed_ makes later waits
  // give up at once.
  socket_ = -1;
  closed_ = true;
}

ServerProcess::ServerProcess(const ServeSettings& settings, DoorRunner runDoor, ServerTime time) {
  std::unique_ptr<ServeClock> clock = MakeServeClock();
  if (time == ServerTime::Virtual) {
    // MAP_SHARED, and mapped before the fork: with a private page the child would keep its own
    // copy and not see Advance.
    void* page = ::mmap(nullptr, sizeof(std::atomic<std::int64_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) throw std::runtime_error("no shared page for the clock");
    virtualMs_ = new (page) std::atomic<std::int64_t>(0);
    clock = std::make_unique<SharedClock>(virtualMs_);
  }
  TelnetServer server(settings, std::move(runDoor), std::move(clock));
  // Listening before the fork gives the parent the port number, and the child inherits a socket
  // that is already listening.
  if (const auto listening = server.Listen(); !listening) {
    throw std::runtime_error(listening.Error());
  }
  port_ = server.Port();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  // _exit keeps the child from running the test program's exit handlers and flushing its copied
  // stdio buffers. Run's result becomes the exit status.
  if (pid_ == 0) ::_exit(server.Run());
}

ServerProcess::~ServerProcess() {
  // pid_ is -1 once WaitForExit has reaped the child, so a process that later gets the same number
  // is not killed.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (virtualMs_ != nullptr) ::munmap(virtualMs_, sizeof(std::atomic<std::int64_t>));
}

void ServerProcess::Advance(Ms step) {
  if (virtualMs_ == nullptr) throw std::logic_error("the server runs on the real clock");
  // The time moves before the signal; the other way round the server could wake, read the old time
  // and go back to waiting.
  virtualMs_->fetch_add(step.count());
  if (pid_ > 0) ::kill(pid_, SIGCHLD);
}

Ms ServerProcess::Elapsed() const { return Ms(virtualMs_ != nullptr ? virtualMs_->load() : 0); }

void ServerProcess::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

std::optional<int> ServerProcess::WaitForExit(Ms timeout) {
  const auto end = Clock::now() + timeout;
  while (pid_ > 0) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // The status can be collected once: later calls return nothing. It is still encoded, so exit
      // code 3 arrives as 768 and needs WEXITSTATUS.
      pid_ = -1;
      return status;
    }
    if (Clock::now() >= end) break;
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

// Reads the file afresh on each call, so a growing log can be polled. A file that can't be opened
// counts 0, and empty parts match every line.
int CountLogLines(const std::string& path, const std::vector<std::string>& parts) {
  std::ifstream in(path);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    bool all = true;
    for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
    if (all) ++count;
  }
  return count;
}

bool Eventually(const std::function<bool()>& condition, Ms timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    // Tested before the deadline, so the condition runs at least once even with a timeout of zero.
    if (condition()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace gyr::testing
