#include "server/ServeLoop.h"

#include <algorithm>
#include <ctime>
#include <utility>
#include <vector>

#include "ansi/TerminalType.h"
#include "bbs/ActivityFile.h"
#include "bbs/LogFile.h"
#include "host/LogQuote.h"
#include "server/ReadyWait.h"

namespace gyr {
namespace {

constexpr int kAcceptsPerWake = 16;
constexpr std::size_t kMaxOutput = 64 * 1024;  // a caller who never reads is let go
constexpr std::int64_t kClosingTimeMs = 2000;  // for a refused caller to read its line
constexpr std::int64_t kAcceptPauseMs = 200;   // after running out of descriptors
constexpr std::int64_t kLongestWaitMs = 1000;  // also reaps now and then, whatever comes
// A name typed fast can come before the answer to the terminal-type request,
// which sets the charset: the door waits for it until this long after the
// connection came. (A client's refusal cannot be told from silence, so a
// client that refuses and types at once waits the whole time.)
constexpr std::int64_t kTerminalTypeWaitMs = 2000;

}  // namespace

ServeLoop::ServeLoop(const ServeSettings& settings, SocketId& listener, std::string listening,
                     const DoorRunner& runDoor, ServeClock& clock, StopSignals& signals,
                     const std::atomic<bool>& stopRequested)
    : settings_(settings),
      listener_(listener),
      listening_(std::move(listening)),
      clock_(clock),
      nodes_(settings.nodes),
      signals_(signals),
      stopRequested_(stopRequested),
      doors_(settings, runDoor) {}

int ServeLoop::MsUntil(std::int64_t when) {
  const std::int64_t left = when - Now();
  return left <= 0 ? 0 : static_cast<int>(std::min(left, kLongestWaitMs));
}

void ServeLoop::Log(int node, const std::string& text) {
  AppendLogLine(LogFilePath(settings_.systemPath, settings_.logPath), node,
                "Gyrandor server: " + text, static_cast<std::time_t>(clock_.WallSeconds()));
}

void ServeLoop::LogCaller(const Waiting& caller, int node, const std::string& text) {
  std::vector<std::string> notes;
  const bool allowed = throttle_.Allow(AddressWithoutPort(caller.address), Now(), notes);
  for (const std::string& note : notes) Log(0, note);
  if (allowed) Log(node, text);
}

void ServeLoop::LogLeftOut() {
  for (const std::string& note : throttle_.Sweep(Now())) Log(0, note);
}

int ServeLoop::Run() {
  Log(0, "listening on " + listening_ + " for " + std::to_string(nodes_.Count()) + " nodes");
  ReadyWait wait;
  while (!stopping_ && !stopRequested_) {
    wait.Clear();
    const std::size_t signalPlace = wait.Add(signals_.Descriptor(), true, false);
    // The wait's set has room for the listener, the signals and the
    // callers it holds: while it is full, new callers wait in the backlog.
    const bool accepting =
        Now() >= acceptPausedUntil_ && waiting_.size() + 2 < ReadyWait::Capacity();
    const std::size_t listenerPlace = wait.Add(accepting ? listener_ : kNoSocket, true, false);
    std::int64_t wake = Now() + kLongestWaitMs;
    if (Now() < acceptPausedUntil_) wake = std::min(wake, acceptPausedUntil_);
    std::vector<std::size_t> places;
    places.reserve(waiting_.size());
    for (const Waiting& caller : waiting_) {
      places.push_back(wait.Add(caller.socket, true, !caller.output.empty()));
      // A door waiting for its output to drain is woken by writability instead.
      if (caller.phase != Waiting::Phase::Starting || caller.output.empty()) {
        wake = std::min(wake, caller.deadline);
      }
      if (caller.phase == Waiting::Phase::Starting) wake = std::min(wake, caller.expires);
    }
    if (!wait.Wait(MsUntil(wake))) {
      Log(0, "waiting for callers failed: " + wait.Error());
      break;
    }
    if (wait.Readable(signalPlace)) ReadSignals();
    if (wait.Readable(listenerPlace)) Accept();
    // Accept() only appends: the first entries still match places.
    std::size_t index = 0;
    for (Waiting& caller : waiting_) {
      if (index >= places.size()) break;
      const std::size_t place = places[index++];
      if (wait.Readable(place) || wait.Writable(place)) {
        Serve(caller, wait.Readable(place), wait.Writable(place));
      }
    }
    Reap();
    CheckDeadlines();
    LogLeftOut();
    for (Waiting& caller : waiting_) {
      if (caller.phase == Waiting::Phase::Starting && caller.output.empty() && !caller.done &&
          (!caller.dialogue->TerminalTypePending() || Now() >= caller.deadline)) {
        Launch(caller);
      }
    }
    waiting_.remove_if([](const Waiting& caller) { return caller.done; });
  }
  Stop();
  return 0;
}

void ServeLoop::ReadSignals() {
  if (signals_.Take()) stopping_ = true;
}

void ServeLoop::Reap() {
  for (const EndedDoor& ended : doors_.Reap()) {
    const auto node = nodes_.NodeOf(ended.process);
    if (!node) continue;
    // The door blanks its record on the way out, but not when it died hard;
    // the node must look free before it is given to the next caller.
    if (!BlankActivityRecord(settings_.systemPath + kActivityFileName, *node)) {
      Log(*node, "could not blank the activity record of node " + std::to_string(*node));
    }
    const NodeHolder* holder = nodes_.Holder(*node);
    Log(*node, (holder != nullptr ? holder->who : std::string("caller")) + " left node " +
                   std::to_string(*node) + ended.how);
    nodes_.Free(*node);
  }
}

namespace {

std::string Unbracketed(const std::string& address) {
  if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
    return address.substr(1, address.size() - 2);
  }
  return address;
}

}  // namespace

bool ServeLoop::TooManyFrom(const std::string& host) const {
  for (const std::string& exempt : settings_.exempt) {
    if (Unbracketed(exempt) == Unbracketed(host)) return false;
  }
  int count = 0;
  for (const Waiting& other : waiting_) {
    if (!other.done && other.phase != Waiting::Phase::Closing && other.host == host) ++count;
  }
  return count > settings_.maxWaitingPerAddress;
}

void ServeLoop::Accept() {
  for (int i = 0; i < kAcceptsPerWake; ++i) {
    if (waiting_.size() + 2 >= ReadyWait::Capacity()) return;
    AcceptedCaller accepted = AcceptCaller(listener_);
    if (accepted.socket == kNoSocket) {
      if (accepted.failure == AcceptFailure::OutOfResources) {
        // The socket stays readable: without a pause this would spin.
        acceptPausedUntil_ = Now() + kAcceptPauseMs;
        return;
      }
      if (accepted.failure == AcceptFailure::NoneWaiting) return;
      continue;  // the caller went before we took it, and its kin
    }
    Waiting& caller = waiting_.emplace_back();
    caller.socket = accepted.socket;
    caller.address = std::move(accepted.address);
    caller.accepted = Now();
    caller.host = AddressWithoutPort(caller.address);
    if (TooManyFrom(caller.host)) {
      // Let go at once, without the usual wait for the line to be read, so
      // that one address cannot fill the connecting places with its refusals.
      Refuse(caller, "Too many callers are connecting at once. Please try again in a minute.",
             "caller from " + caller.address + " refused: too many connecting from one address");
      WriteTo(caller);
      Close(caller);
      continue;
    }
    if (nodes_.Full()) {
      Refuse(caller,
             "All " + std::to_string(nodes_.Count()) + " nodes are busy. Please call again later.",
             "caller from " + caller.address + " refused: all nodes busy");
    } else if (static_cast<int>(waiting_.size()) > settings_.maxWaiting) {
      Refuse(caller, "Too many callers are connecting at once. Please try again in a minute.",
             "caller from " + caller.address + " refused: too many callers connecting");
    } else {
      caller.dialogue = std::make_unique<NameDialogue>();
      caller.expires = caller.accepted + settings_.nameTimeoutMs;
      // Until the connection says anything at all, the sooner deadline.
      caller.deadline = std::min(caller.expires, caller.accepted + settings_.silentTimeoutMs);
      caller.output = caller.dialogue->Output();
      caller.dialogue->Sent(caller.output.size());
    }
    WriteTo(caller);
  }
}

void ServeLoop::Refuse(Waiting& caller, const std::string& line, const std::string& logText) {
  if (caller.dialogue) {
    caller.dialogue->SendLine(line);
    caller.output += caller.dialogue->Output();
    caller.dialogue->Sent(caller.dialogue->Output().size());
  } else {
    // Nothing was negotiated and the text has no 0xFF: plain bytes will do.
    caller.output += line + "\r\n";
  }
  caller.phase = Waiting::Phase::Closing;
  caller.deadline = Now() + kClosingTimeMs;
  if (caller.node != 0) {
    nodes_.Free(caller.node);
    caller.node = 0;
  }
  LogCaller(caller, 0, logText);
}

void ServeLoop::Serve(Waiting& caller, bool readable, bool writable) {
  if (caller.done) return;
  if (writable) WriteTo(caller);
  if (!caller.done && readable) ReadFrom(caller);
}

void ServeLoop::ReadFrom(Waiting& caller) {
  std::uint8_t buffer[512];
  const IoResult received = ReceiveSome(caller.socket, buffer, sizeof buffer);
  if (received.status == SocketIo::WouldBlock) return;
  if (received.status == SocketIo::Ended) {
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
  if (!caller.heard && caller.phase == Waiting::Phase::Naming) {
    // Heard from: the whole name time, counted from the connection's start.
    caller.heard = true;
    caller.deadline = caller.expires;
  }
  // Keys typed before the door starts are kept for it (up to the dialogue's
  // cap). No key moves the name deadline.
  caller.dialogue->Receive(buffer, received.count);
  caller.output += caller.dialogue->Output();
  caller.dialogue->Sent(caller.dialogue->Output().size());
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

void ServeLoop::WriteTo(Waiting& caller) {
  while (!caller.output.empty()) {
    const IoResult sent = SendSome(caller.socket, caller.output.data(), caller.output.size());
    if (sent.status == SocketIo::WouldBlock) return;
    if (sent.status == SocketIo::Ended) {
      if (caller.phase != Waiting::Phase::Closing) {
        LogCaller(caller, caller.node,
                  "caller from " + caller.address + " went while being answered");
      }
      Close(caller);
      return;
    }
    caller.output.erase(0, sent.count);
  }
  if (caller.phase == Waiting::Phase::Closing && !caller.shutDown) {
    // All said: end our side and read until the caller closes, so that the
    // caller's unread bytes do not make the kernel reset the connection
    // before the line was read.
    ShutDownSending(caller.socket);
    caller.shutDown = true;
  }
}

void ServeLoop::Named(Waiting& caller) {
  const std::string who = QuotedForLog(caller.dialogue->Name()) + " from " + caller.address;
  const auto node = nodes_.Reserve(who);
  if (!node) {
    Refuse(caller,
           "All " + std::to_string(nodes_.Count()) + " nodes are busy. Please call again later.",
           who + " refused: all nodes busy");
    return;
  }
  caller.node = *node;
  caller.phase = Waiting::Phase::Starting;
  caller.deadline = caller.accepted + kTerminalTypeWaitMs;
}

void ServeLoop::Launch(Waiting& caller) {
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
  std::vector<SocketId> serverSockets{listener_, signals_.Descriptor()};
  for (const Waiting& other : waiting_) {
    if (other.socket != caller.socket) serverSockets.push_back(other.socket);
  }
  const auto pid = doors_.Start(served, serverSockets);
  if (!pid) {
    Refuse(caller, "Sorry, the game could not be started. Please call again later.",
           "could not start node " + std::to_string(caller.node) + " for caller from " +
               caller.address + ": " + pid.Error());
    return;
  }
  nodes_.Started(caller.node, *pid);
  const NodeHolder* holder = nodes_.Holder(caller.node);
  Log(caller.node, (holder != nullptr ? holder->who : caller.address) + " on node " +
                       std::to_string(caller.node));
  caller.node = 0;  // the node is the door's now, and the socket too
  caller.socket = kNoSocket;
  Close(caller);
}

void ServeLoop::CheckDeadlines() {
  const std::int64_t now = Now();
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
             "caller from " + caller.address +
                 (caller.heard ? " gave no name in time" : " let go: sent nothing"));
      WriteTo(caller);
    }
  }
}

void ServeLoop::Close(Waiting& caller) {
  // A node reserved for a caller whose door never started is free again.
  if (caller.node != 0) nodes_.Free(caller.node);
  caller.node = 0;
  if (caller.socket != kNoSocket) CloseSocket(caller.socket);
  caller.socket = kNoSocket;
  caller.done = true;
}

void ServeLoop::Stop() {
  CloseSocket(listener_);
  listener_ = kNoSocket;
  for (Waiting& caller : waiting_) {
    if (caller.done) continue;
    if (caller.dialogue && caller.phase != Waiting::Phase::Closing) {
      caller.dialogue->SendLine("\r\nThe game is closing down. Please call again later.");
      caller.output += caller.dialogue->Output();
      caller.dialogue->Sent(caller.dialogue->Output().size());
    }
    if (caller.socket != kNoSocket)
      SendSome(caller.socket, caller.output.data(), caller.output.size());
    Close(caller);
  }
  waiting_.clear();
  const std::vector<pid_t> running = nodes_.Processes();
  Log(0, "stopping; " + std::to_string(running.size()) + " nodes in use");
  // Each visit goes through its hang-up path: scores saved, record blanked.
  for (const pid_t pid : running) doors_.AskToStop(pid);
  const std::int64_t giveUp = Now() + settings_.stopGraceMs;
  ReadyWait wait;
  while (!nodes_.Processes().empty() && Now() < giveUp) {
    wait.Clear();
    wait.Add(signals_.Descriptor(), true, false);
    wait.Wait(std::min(MsUntil(giveUp), 100));
    signals_.Take();
    Reap();
  }
  for (const pid_t pid : nodes_.Processes()) {
    Log(nodes_.NodeOf(pid).value_or(0), "node did not stop in time; killed");
    doors_.Kill(pid);
    const auto node = nodes_.NodeOf(pid);
    if (!node) continue;
    BlankActivityRecord(settings_.systemPath + kActivityFileName, *node);
    nodes_.Free(*node);
  }
  Log(0, "stopped");
}

}  // namespace gyr
