#include "server/TelnetServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <list>
#include <utility>
#include <vector>

#include "ansi/TerminalType.h"
#include "bbs/ActivityFile.h"
#include "bbs/LogFile.h"
#include "link/NumericAddress.h"
#include "server/LogThrottle.h"
#include "server/NameDialogue.h"
#include "server/NodeTable.h"

namespace gyr {
namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

constexpr int kBacklog = 16;
constexpr int kSendBufferBytes = 64 * 1024;    // per caller, in the kernel
constexpr std::size_t kMaxOutput = 64 * 1024;  // a caller who never reads is let go
constexpr Ms kClosingTime{2000};               // for a refused caller to read its line
constexpr Ms kAcceptPause{200};                // after running out of descriptors
constexpr Ms kLongestWait{1000};               // also reaps now and then, whatever comes
// A name typed fast can come before the answer to the terminal-type request,
// which sets the charset: the door waits for it until this long after the
// connection came. (A client's refusal cannot be told from silence, so a
// client that refuses and types at once waits the whole time.)
constexpr Ms kTerminalTypeWait{2000};

std::string Describe(const sockaddr* address) {
  char host[INET6_ADDRSTRLEN] = "?";
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(in->sin_port));
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
    std::string text = "[";  // appended: see CursorPosition in AnsiEncoder.cpp
    text += host;
    text += "]:";
    text += std::to_string(ntohs(in6->sin6_port));
    return text;
  }
  return "?";
}

int MsUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<Ms>(when - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left);
}

std::string ExitText(int status) {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status) == 0 ? ""
                                    : " (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
  }
  if (WIFSIGNALED(status)) return " (ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  return "";
}

// Each caller holds a socket of the server's while it names itself and,
// when turned away, for a while after; as many callers as there are nodes can
// arrive together. A soft limit lower than that (often 1024) is raised as far
// as the hard limit allows.
void RaiseDescriptorLimit(int nodes, int waiting) {
  const rlim_t wanted = static_cast<rlim_t>(nodes) + static_cast<rlim_t>(waiting) + 64;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

sigset_t ServerSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&set, signal);
  return set;
}

// One caller who has no door yet: in the name dialogue, waiting for the
// last of its output to go before the door starts, or being let go.
struct Waiting {
  enum class Phase { Naming, Starting, Closing };
  int socket = -1;
  std::string address;
  Phase phase = Phase::Naming;
  std::unique_ptr<NameDialogue> dialogue;  // none for a caller refused at once
  std::string output;
  Clock::time_point deadline;  // naming: the name timeout; starting: the terminal type's;
                               // closing: the end of the wait
  // When a caller who has not given a name, or whose door has not started
  // because the caller reads nothing, is let go. It counts from the
  // connection's start: no byte the caller sends moves it.
  Clock::time_point expires;
  bool shutDown = false;  // closing: our side is shut, reading what is left
  Clock::time_point accepted = Clock::now();
  int node = 0;
  bool done = false;  // to be closed and removed
};

}  // namespace

// The state of one Run(): the callers, the nodes, the signal descriptor.
class TelnetServer::Loop {
 public:
  Loop(TelnetServer& server, int signals)
      : server_(server), settings_(server.settings_), nodes_(settings_.nodes), signals_(signals) {}

  int Run();

 private:
  void Log(int node, const std::string& text) {
    const std::string path =
        settings_.logPath.empty() ? settings_.systemPath + "GYR.LOG" : settings_.logPath;
    AppendLogLine(path, node, "Gyrandor server: " + text, std::time(nullptr));
  }
  // A line about a caller who has no door yet: a few a second per address.
  void LogCaller(const Waiting& caller, int node, const std::string& text) {
    std::vector<std::string> notes;
    const bool allowed = throttle_.Allow(AddressWithoutPort(caller.address), Clock::now(), notes);
    for (const std::string& note : notes) Log(0, note);
    if (allowed) Log(node, text);
  }
  void LogLeftOut() {
    for (const std::string& note : throttle_.Sweep(Clock::now())) Log(0, note);
  }

  void ReadSignals();
  void Reap();
  void Accept();
  void Refuse(Waiting& caller, const std::string& line, const std::string& logText);
  void Serve(Waiting& caller, short events);
  void ReadFrom(Waiting& caller);
  void WriteTo(Waiting& caller);
  void Named(Waiting& caller);
  void Launch(Waiting& caller);
  [[noreturn]] void RunChild(Waiting& caller);
  void CheckDeadlines();
  void Close(Waiting& caller);
  void Stop();

  TelnetServer& server_;
  const ServeSettings& settings_;
  NodeTable nodes_;
  int signals_;
  std::list<Waiting> waiting_;
  bool stopping_ = false;
  Clock::time_point acceptPausedUntil_{};
  LogThrottle throttle_;
};

int TelnetServer::Loop::Run() {
  Log(0,
      "listening on " + server_.listening_ + " for " + std::to_string(nodes_.Count()) + " nodes");
  std::vector<pollfd> fds;
  while (!stopping_) {
    fds.clear();
    fds.push_back({signals_, POLLIN, 0});
    const bool accepting = Clock::now() >= acceptPausedUntil_;
    fds.push_back({accepting ? server_.listener_ : -1, POLLIN, 0});
    Clock::time_point wake = Clock::now() + kLongestWait;
    if (!accepting) wake = std::min(wake, acceptPausedUntil_);
    for (const Waiting& caller : waiting_) {
      short events = POLLIN;
      if (!caller.output.empty()) events |= POLLOUT;
      fds.push_back({caller.socket, events, 0});
      // A door waiting for its output to drain is woken by POLLOUT instead.
      if (caller.phase != Waiting::Phase::Starting || caller.output.empty()) {
        wake = std::min(wake, caller.deadline);
      }
      if (caller.phase == Waiting::Phase::Starting) wake = std::min(wake, caller.expires);
    }
    const int ready = ::poll(fds.data(), fds.size(), MsUntil(wake));
    if (ready < 0 && errno != EINTR) {
      Log(0, std::string("poll failed: ") + std::strerror(errno));
      break;
    }
    if (ready > 0) {
      if (fds[0].revents != 0) ReadSignals();
      if (fds[1].revents != 0) Accept();
      // Accept() only appends: the first entries still match fds[2...].
      std::size_t index = 2;
      for (Waiting& caller : waiting_) {
        if (index >= fds.size()) break;
        if (fds[index].revents != 0) Serve(caller, fds[index].revents);
        ++index;
      }
    }
    Reap();
    CheckDeadlines();
    LogLeftOut();
    for (Waiting& caller : waiting_) {
      if (caller.phase == Waiting::Phase::Starting && caller.output.empty() && !caller.done &&
          (!caller.dialogue->TerminalTypePending() || Clock::now() >= caller.deadline)) {
        Launch(caller);
      }
    }
    waiting_.remove_if([](const Waiting& caller) { return caller.done; });
  }
  Stop();
  return 0;
}

void TelnetServer::Loop::ReadSignals() {
  signalfd_siginfo info{};
  while (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo != SIGCHLD) stopping_ = true;
  }
}

void TelnetServer::Loop::Reap() {
  int status = 0;
  pid_t pid = 0;
  while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
    const auto node = nodes_.NodeOf(pid);
    if (!node) continue;
    // The door blanks its record on the way out, but not when it died hard;
    // the node must look free before it is given to the next caller.
    if (!BlankActivityRecord(settings_.systemPath + kActivityFileName, *node)) {
      Log(*node, "could not blank the activity record of node " + std::to_string(*node));
    }
    const NodeHolder* holder = nodes_.Holder(*node);
    Log(*node, (holder != nullptr ? holder->who : std::string("caller")) + " left node " +
                   std::to_string(*node) + ExitText(status));
    nodes_.Free(*node);
  }
}

void TelnetServer::Loop::Accept() {
  for (int i = 0; i < kBacklog; ++i) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int socket = ::accept4(server_.listener_, reinterpret_cast<sockaddr*>(&address), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // The socket stays readable: without a pause this would spin.
        acceptPausedUntil_ = Clock::now() + kAcceptPause;
        return;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      continue;  // the caller went before we took it, and its kin
    }
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A screen of the game is a few KiB. Without a cap the kernel would hold
    // over a MiB for a caller who reads nothing (the send buffer grows with
    // the loopback's large segments), before the door's write deadline could
    // even begin to count.
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
    Waiting& caller = waiting_.emplace_back();
    caller.socket = socket;
    caller.address = Describe(reinterpret_cast<const sockaddr*>(&address));
    if (nodes_.Full()) {
      Refuse(caller,
             "All " + std::to_string(nodes_.Count()) + " nodes are busy. Please call again later.",
             "caller from " + caller.address + " refused: all nodes busy");
    } else if (static_cast<int>(waiting_.size()) > settings_.maxWaiting) {
      Refuse(caller, "Too many callers are connecting at once. Please try again in a minute.",
             "caller from " + caller.address + " refused: too many callers connecting");
    } else {
      caller.dialogue = std::make_unique<NameDialogue>();
      caller.expires = caller.accepted + Ms(settings_.nameTimeoutMs);
      caller.deadline = caller.expires;
      caller.output = caller.dialogue->Output();
      caller.dialogue->Sent(caller.output.size());
      if (caller.dialogue->Current() == NameDialogue::State::Broken) {
        Refuse(caller, "Sorry, something went wrong.",
               "caller from " + caller.address + " let go: no telnet state");
      }
    }
    WriteTo(caller);
  }
}

void TelnetServer::Loop::Refuse(Waiting& caller, const std::string& line,
                                const std::string& logText) {
  if (caller.dialogue) {
    caller.dialogue->SendLine(line);
    caller.output += caller.dialogue->Output();
    caller.dialogue->Sent(caller.dialogue->Output().size());
  } else {
    // Nothing was negotiated and the text has no 0xFF: plain bytes will do.
    caller.output += line + "\r\n";
  }
  caller.phase = Waiting::Phase::Closing;
  caller.deadline = Clock::now() + kClosingTime;
  if (caller.node != 0) {
    nodes_.Free(caller.node);
    caller.node = 0;
  }
  LogCaller(caller, 0, logText);
}

void TelnetServer::Loop::Serve(Waiting& caller, short events) {
  if (caller.done) return;
  if ((events & POLLOUT) != 0) WriteTo(caller);
  if (!caller.done && (events & (POLLIN | POLLHUP | POLLERR)) != 0) ReadFrom(caller);
}

void TelnetServer::Loop::ReadFrom(Waiting& caller) {
  std::uint8_t buffer[512];
  const ssize_t count = ::recv(caller.socket, buffer, sizeof buffer, 0);
  if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (count <= 0) {
    if (caller.phase == Waiting::Phase::Naming) {
      LogCaller(caller, 0, "caller from " + caller.address + " left before giving a name");
    } else if (caller.phase == Waiting::Phase::Starting) {
      // The door has not started: the node was only reserved.
      LogCaller(caller, caller.node,
                "caller from " + caller.address + " left before node " +
                    std::to_string(caller.node) + " started");
    }
    Close(caller);
    return;
  }
  if (caller.phase == Waiting::Phase::Closing) return;  // read only to see the end
  // Keys typed before the door starts are kept for it (up to the dialogue's
  // cap). No key moves the name deadline.
  caller.dialogue->Receive(buffer, static_cast<std::size_t>(count));
  caller.output += caller.dialogue->Output();
  caller.dialogue->Sent(caller.dialogue->Output().size());
  if (caller.dialogue->Current() == NameDialogue::State::Broken) {
    LogCaller(caller, 0, "caller from " + caller.address + " let go: broken telnet stream");
    Close(caller);
    return;
  }
  if (caller.phase == Waiting::Phase::Naming &&
      caller.dialogue->Current() == NameDialogue::State::Named) {
    Named(caller);
  }
  if (caller.output.size() > kMaxOutput) {
    LogCaller(caller, caller.node, "caller from " + caller.address + " let go: not reading");
    Close(caller);
    return;
  }
  WriteTo(caller);
}

void TelnetServer::Loop::WriteTo(Waiting& caller) {
  while (!caller.output.empty()) {
    const ssize_t sent = ::send(caller.socket, caller.output.data(), caller.output.size(),
                                MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (sent <= 0) {
      if (caller.phase != Waiting::Phase::Closing) {
        LogCaller(caller, caller.node,
                  "caller from " + caller.address + " went while being answered");
      }
      Close(caller);
      return;
    }
    caller.output.erase(0, static_cast<std::size_t>(sent));
  }
  if (caller.phase == Waiting::Phase::Closing && !caller.shutDown) {
    // All said: end our side and read until the caller closes, so that the
    // caller's unread bytes do not make the kernel reset the connection
    // before the line was read.
    ::shutdown(caller.socket, SHUT_WR);
    caller.shutDown = true;
  }
}

void TelnetServer::Loop::Named(Waiting& caller) {
  const std::string who = "\"" + caller.dialogue->Name() + "\" from " + caller.address;
  const auto node = nodes_.Reserve(who);
  if (!node) {
    Refuse(caller,
           "All " + std::to_string(nodes_.Count()) + " nodes are busy. Please call again later.",
           who + " refused: all nodes busy");
    return;
  }
  caller.node = *node;
  caller.phase = Waiting::Phase::Starting;
  caller.deadline = caller.accepted + kTerminalTypeWait;
}

void TelnetServer::Loop::Launch(Waiting& caller) {
  std::cout.flush();
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t pid = ::fork();
  if (pid == 0) RunChild(caller);
  if (pid < 0) {
    const std::string reason = std::strerror(errno);
    Refuse(caller, "Sorry, the game could not be started. Please call again later.",
           "could not start node " + std::to_string(caller.node) + " for caller from " +
               caller.address + ": " + reason);
    return;
  }
  nodes_.Started(caller.node, pid);
  const NodeHolder* holder = nodes_.Holder(caller.node);
  Log(caller.node, (holder != nullptr ? holder->who : caller.address) + " on node " +
                       std::to_string(caller.node));
  caller.node = 0;  // the node is the door's now, and the socket too
  Close(caller);
}

void TelnetServer::Loop::RunChild(Waiting& caller) {
  // Nothing of the server stays with the door: the other callers' sockets,
  // the listening socket, the signal descriptor and the blocked signals.
  for (const Waiting& other : waiting_) {
    if (&other != &caller && other.socket >= 0) ::close(other.socket);
  }
  ::close(server_.listener_);
  ::close(signals_);
  const sigset_t blocked = ServerSignals();
  ::sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
  const int flags = ::fcntl(caller.socket, F_GETFL);
  if (flags >= 0) ::fcntl(caller.socket, F_SETFL, flags & ~O_NONBLOCK);

  ServedCaller served;
  served.socket = caller.socket;
  served.name = caller.dialogue->Name();
  served.node = caller.node;
  served.nodeCount = nodes_.Count();
  served.utf8 = settings_.utf8.value_or(TerminalTypeWantsUtf8(caller.dialogue->TerminalType()));
  served.address = caller.address;
  served.terminalType = caller.dialogue->TerminalType();
  served.columns = caller.dialogue->Columns();
  served.rows = caller.dialogue->Rows();
  served.leftover = caller.dialogue->Leftover();
  served.dropLineFeed = caller.dialogue->AwaitingLineFeed();
  int status = 1;
  try {
    status = server_.runDoor_(served);
  } catch (...) {
    status = 1;
  }
  // _exit: the server's buffers and static objects are not the door's to
  // flush or destroy.
  ::_exit(status & 0xFF);
}

void TelnetServer::Loop::CheckDeadlines() {
  const Clock::time_point now = Clock::now();
  for (Waiting& caller : waiting_) {
    if (caller.done) continue;
    if (caller.phase == Waiting::Phase::Starting) {
      // The door starts once the name's echo has gone out; a caller who
      // reads none of it would hold the node for ever.
      if (now >= caller.expires) {
        LogCaller(caller, caller.node, "caller from " + caller.address + " let go: not reading");
        Close(caller);
      }
      continue;
    }
    if (now < caller.deadline) continue;
    if (caller.phase == Waiting::Phase::Closing) {
      Close(caller);
    } else {
      Refuse(caller, "\r\nNo name was given. Goodbye.",
             "caller from " + caller.address + " gave no name in time");
      WriteTo(caller);
    }
  }
}

void TelnetServer::Loop::Close(Waiting& caller) {
  // A node reserved for a caller whose door never started is free again.
  if (caller.node != 0) nodes_.Free(caller.node);
  caller.node = 0;
  if (caller.socket >= 0) ::close(caller.socket);
  caller.socket = -1;
  caller.done = true;
}

void TelnetServer::Loop::Stop() {
  ::close(server_.listener_);
  server_.listener_ = -1;
  for (Waiting& caller : waiting_) {
    if (caller.done) continue;
    if (caller.dialogue && caller.phase != Waiting::Phase::Closing) {
      caller.dialogue->SendLine("\r\nThe game is closing down. Please call again later.");
      caller.output += caller.dialogue->Output();
      caller.dialogue->Sent(caller.dialogue->Output().size());
    }
    ::send(caller.socket, caller.output.data(), caller.output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    Close(caller);
  }
  waiting_.clear();
  const std::vector<pid_t> running = nodes_.Processes();
  Log(0, "stopping; " + std::to_string(running.size()) + " nodes in use");
  // Each visit goes through its hang-up path: scores saved, record blanked.
  for (const pid_t pid : running) ::kill(pid, SIGTERM);
  const Clock::time_point giveUp = Clock::now() + Ms(settings_.stopGraceMs);
  while (!nodes_.Processes().empty() && Clock::now() < giveUp) {
    pollfd entry{signals_, POLLIN, 0};
    ::poll(&entry, 1, std::min(MsUntil(giveUp), 100));
    signalfd_siginfo info{};
    while (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    Reap();
  }
  for (const pid_t pid : nodes_.Processes()) {
    Log(nodes_.NodeOf(pid).value_or(0), "node did not stop in time; killed");
    ::kill(pid, SIGKILL);
  }
  for (const pid_t pid : nodes_.Processes()) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const auto node = nodes_.NodeOf(pid);
    if (!node) continue;
    BlankActivityRecord(settings_.systemPath + kActivityFileName, *node);
    nodes_.Free(*node);
  }
  Log(0, "stopped");
}

TelnetServer::TelnetServer(ServeSettings settings, DoorRunner runDoor)
    : settings_(std::move(settings)), runDoor_(std::move(runDoor)) {}

TelnetServer::~TelnetServer() {
  if (listener_ >= 0) ::close(listener_);
}

bool TelnetServer::Listen(std::string& error) {
  std::string host = settings_.address.empty() ? "127.0.0.1" : settings_.address;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  const std::string where = host + ":" + std::to_string(settings_.port);
  if (settings_.port < 0 || settings_.port > 65535) {
    error = "cannot listen on " + where + ": no such port";
    return false;
  }
  if (settings_.nodes < 1) {
    error = "the server needs at least one node";
    return false;
  }
  RaiseDescriptorLimit(settings_.nodes, settings_.maxWaiting);
  // Numbers only, as for --connect: a static program has no name service.
  NumericAddress bindTo;
  if (!ParseNumericAddress(host, settings_.port, bindTo)) {
    error = "cannot listen on " + where + ": give a numeric address, such as 127.0.0.1 or ::1";
    return false;
  }
  const int socket = ::socket(bindTo.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  const bool ok =
      socket >= 0 && ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
      ::bind(socket, bindTo.get(), bindTo.length) == 0 && ::listen(socket, kBacklog) == 0;
  const int reason = errno;
  if (!ok) {
    if (socket >= 0) ::close(socket);
    error = "cannot listen on " + where + ": " + std::strerror(reason);
    return false;
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
  listening_ = Describe(reinterpret_cast<const sockaddr*>(&bound));
  const auto* in = reinterpret_cast<const sockaddr_in*>(&bound);  // port at the same place in both
  port_ = ntohs(in->sin_port);
  if (listener_ >= 0) ::close(listener_);
  listener_ = socket;
  return true;
}

std::string TelnetServer::ListeningAddress() const { return listening_; }

int TelnetServer::Port() const { return port_; }

int TelnetServer::Run() {
  if (listener_ < 0) return 1;
  // A parent that ignored SIGCHLD would have the kernel reap our doors
  // unseen, and their nodes would never come free.
  struct sigaction child {};
  child.sa_handler = SIG_DFL;
  sigemptyset(&child.sa_mask);
  ::sigaction(SIGCHLD, &child, nullptr);
  // A write to a caller who has gone must fail, not end the server.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);

  const sigset_t handled = ServerSignals();
  sigset_t previous;
  ::sigprocmask(SIG_BLOCK, &handled, &previous);
  const int signals = ::signalfd(-1, &handled, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signals < 0) {
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    return 1;
  }
  const int result = Loop(*this, signals).Run();
  ::close(signals);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

int Serve(const ServeSettings& settings, DoorRunner runDoor, std::ostream& out, std::ostream& err) {
  TelnetServer server(settings, std::move(runDoor));
  std::string error;
  if (!server.Listen(error)) {
    err << "gyrandor: " << error << "\n";
    return 1;
  }
  out << "Listening on " << server.ListeningAddress() << std::endl;
  return server.Run();
}

}  // namespace gyr
