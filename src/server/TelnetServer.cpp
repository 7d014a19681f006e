#include "server/TelnetServer.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <utility>

#include "server/DoorProcess.h"
#include "server/ListeningSocket.h"
#include "server/ServeLoop.h"

namespace gyr {

TelnetServer::TelnetServer(ServeSettings settings, DoorRunner runDoor,
                           std::unique_ptr<HostClock> clock)
    : settings_(std::move(settings)), runDoor_(std::move(runDoor)), clock_(std::move(clock)) {}

TelnetServer::~TelnetServer() {
  if (listener_ >= 0) ::close(listener_);
}

Result<void> TelnetServer::Listen() {
  if (settings_.nodes < 1) return Fail("the server needs at least one node");
  RaiseDescriptorLimit(settings_.nodes, settings_.maxWaiting);
  auto listener = OpenListener(settings_.address, settings_.port);
  if (!listener) return listener.Why();
  if (listener_ >= 0) ::close(listener_);
  listener_ = listener->socket;
  listening_ = listener->address;
  port_ = listener->port;
  return {};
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
  const int result = ServeLoop(settings_, listener_, listening_, runDoor_, *clock_, signals).Run();
  ::close(signals);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

int Serve(const ServeSettings& settings, DoorRunner runDoor, Sink& out, Sink& err) {
  TelnetServer server(settings, std::move(runDoor));
  if (const auto listening = server.Listen(); !listening) {
    err << "gyrandor: " << listening.Error() << "\n";
    return 1;
  }
  out << "Listening on " << server.ListeningAddress() << "\n";
  out.Flush();
  return server.Run();
}

}  // namespace gyr
