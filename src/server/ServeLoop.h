// The server's event loop: one wait over the listening socket, the signal
// descriptor and every caller who has no door yet (in the name dialogue,
// waiting for its echo to go before the door starts, or being let go).
// Door processes run on their own; the loop only reaps them. The platform's
// parts (the sockets, the wait, the signals and the door processes) sit
// behind the headers of this folder, with linux/ and windows/ twins.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "server/DoorProcess.h"
#include "server/ListeningSocket.h"
#include "server/LogThrottle.h"
#include "server/NameDialogue.h"
#include "server/NodeTable.h"
#include "server/ServeClock.h"
#include "server/StopSignals.h"
#include "server/TelnetServer.h"

namespace gyr {

class ServeLoop {
 public:
  // listener is the server's: the loop closes it and sets it to kNoSocket
  // when it stops.
  ServeLoop(const ServeSettings& settings, SocketId& listener, std::string listening,
            const DoorRunner& runDoor, ServeClock& clock, StopSignals& signals,
            const std::atomic<bool>& stopRequested);

  // Serves callers until a stopping signal or stopRequested, then stops
  // every node. Returns 0.
  int Run();

 private:
  // One caller who has no door yet.
  struct Waiting {
    enum class Phase { Naming, Starting, Closing };
    SocketId socket = kNoSocket;
    std::string address;
    std::string host;    // the address without its port
    bool heard = false;  // the connection has sent a byte
    Phase phase = Phase::Naming;
    std::unique_ptr<NameDialogue> dialogue;  // none for a caller refused at once
    std::string output;
    std::int64_t deadline = 0;  // naming: the name timeout; starting: the terminal type's;
                                // closing: the end of the wait
    // When a caller who has not given a name, or whose door has not started
    // because the caller reads nothing, is let go. It counts from the
    // connection's start: no byte the caller sends moves it.
    std::int64_t expires = 0;
    bool shutDown = false;  // closing: our side is shut, reading what is left
    std::int64_t accepted = 0;
    int node = 0;
    bool done = false;  // to be closed and removed
  };

  std::int64_t Now() { return clock_.MonotonicMs(); }
  int MsUntil(std::int64_t when);
  void Log(int node, const std::string& text);
  // A line about a caller who has no door yet: a few a second per address.
  void LogCaller(const Waiting& caller, int node, const std::string& text);
  void LogLeftOut();
  // The connections from host that have not reached a door, this one
  // included, are more than one address may have.
  bool TooManyFrom(const std::string& host) const;

  void ReadSignals();
  void Reap();
  void Accept();
  void Refuse(Waiting& caller, const std::string& line, const std::string& logText);
  void Serve(Waiting& caller, bool readable, bool writable);
  void ReadFrom(Waiting& caller);
  void WriteTo(Waiting& caller);
  void Named(Waiting& caller);
  void Launch(Waiting& caller);
  void CheckDeadlines();
  void Close(Waiting& caller);
  void Stop();

  const ServeSettings& settings_;
  SocketId& listener_;
  std::string listening_;
  ServeClock& clock_;
  NodeTable nodes_;
  StopSignals& signals_;
  const std::atomic<bool>& stopRequested_;
  DoorProcesses doors_;
  std::list<Waiting> waiting_;
  bool stopping_ = false;
  std::int64_t acceptPausedUntil_ = 0;
  LogThrottle throttle_;
};

}  // namespace gyr
