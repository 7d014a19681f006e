/*
 * Carries the server from opening its port to shutting down. Listen starts the socket layer and
 * keeps the listener with its real address and port; Run hands the listener, settings, runner,
 * clock and stop flag to a ServeLoop and returns its result, or 1 when there is no listener. Serve
 * calls the two in that order and reports to out and err.
 */
#include "server/TelnetServer.h"

#include <utility>

#include "server/ListeningSocket.h"
#include "server/ServeLoop.h"
#include "server/StopSignals.h"

namespace gyr {

TelnetServer::TelnetServer(ServeSettings settings, DoorRunner runDoor,
                           std::unique_ptr<ServeClock> clock)
    : settings_(std::move(settings)), runDoor_(std::move(runDoor)), clock_(std::move(clock)) {}

TelnetServer::~TelnetServer() {
  // The listener goes first, as StopSockets ends the layer it belongs to.
  if (listener_ != kNoSocket) CloseSocket(listener_);
  if (socketsStarted_) StopSockets();
}

Result<void> TelnetServer::Listen() {
  if (settings_.nodes < 1) return Fail("the server needs at least one node");
  if (!socketsStarted_) {
    if (auto started = StartSockets(); !started) return started;
    socketsStarted_ = true;
  }
  RaiseDescriptorLimit(settings_.nodes, settings_.maxWaiting);
  auto listener = OpenListener(settings_.address, settings_.port);
  if (!listener) return listener.Why();
  // An earlier listener is closed only now, so a repeated Listen that fails leaves it open.
  if (listener_ != kNoSocket) CloseSocket(listener_);
  listener_ = listener->socket;
  listening_ = listener->address;
  port_ = listener->port;
  return {};
}

std::string TelnetServer::ListeningAddress() const { return listening_; }

int TelnetServer::Port() const { return port_; }

int TelnetServer::Run() {
  if (listener_ == kNoSocket) return 1;
  // Outlives the loop, and puts the signal mask back once the loop has returned.
  StopSignals signals;
  if (!signals.Ok()) return 1;
  return ServeLoop(settings_, listener_, listening_, runDoor_, *clock_, signals, stopRequested_)
      .Run();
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
