// gyrandor --serve: a small multi-node telnet server of the game's own, for
// a sysop trying the door with friends on a LAN. Callers are asked for a
// name (nothing checks it: it is not a login), get the lowest free node and
// play in a process of their own, so that one node's failure never touches
// another. One loop serves the listening socket and every caller still in
// the name dialogue; door processes run on their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "base/Sink.h"
#include "server/ServeClock.h"

namespace gyr {

struct ServeSettings {
  std::string address = "127.0.0.1";  // numeric only; [::1] for IPv6
  int port = 0;                       // 0: the kernel chooses
  int nodes = 4;
  std::string systemPath = "./";  // ends with '/': holds TOLVAN.ON (and GYR.LOG)
  std::string logPath;            // empty: GYR.LOG in the system directory
  std::optional<bool> utf8;       // forced charset; empty: by terminal type
  int nameTimeoutMs = 60'000;     // a caller who types nothing this long is let go
  int stopGraceMs = 5'000;        // how long nodes get to leave on SIGTERM
  int maxWaiting = 16;            // callers in the name dialogue at once
  // Of those, from any one address (a board that relays all its callers
  // from one address names it in exempt).
  int maxWaitingPerAddress = 4;
  std::vector<std::string> exempt;  // numeric addresses, without a port
  // A connection that has sent nothing at all, not even telnet's answers,
  // is let go sooner than one whose caller is typing a name.
  int silentTimeoutMs = 15'000;
  // Windows: the door program and its arguments, started for each caller
  // with the caller's socket inherited, as a Windows board starts a door.
  // In an argument "%f" becomes the path of the node's DOOR32.SYS, "%h" the
  // socket's handle and "%n" the node. (Linux runs the DoorRunner instead.)
  std::vector<std::string> doorCommand;
};

// What the door process of one caller gets.
struct ServedCaller {
  std::intptr_t socket = -1;  // blocking; the door owns it and closes it
  std::string name;           // printable ASCII, 1 to 25 characters: not authenticated
  int node = 0;
  int nodeCount = 0;
  bool utf8 = false;
  std::string address;  // "127.0.0.1:50123"
  std::string terminalType;
  int columns = 0;  // 0: the client did not say
  int rows = 0;
  // Keys typed after the name, already free of telnet commands.
  std::string leftover;
  // The name ended on a CR: a first LF or NUL is still part of that Enter.
  bool dropLineFeed = false;
};

// Linux: runs in the caller's own (forked) process and returns its exit
// status. Windows starts ServeSettings::doorCommand instead.
using DoorRunner = std::function<int(const ServedCaller&)>;

class TelnetServer {
 public:
  // clock: the time the deadlines and the log go by; tests give one of their own.
  TelnetServer(ServeSettings settings, DoorRunner runDoor,
               std::unique_ptr<ServeClock> clock = MakeServeClock());
  ~TelnetServer();
  TelnetServer(const TelnetServer&) = delete;
  TelnetServer& operator=(const TelnetServer&) = delete;

  // Opens the listening socket.
  Result<void> Listen();
  // "127.0.0.1:2323", with the port the kernel chose for port 0.
  std::string ListeningAddress() const;
  int Port() const;

  // Serves callers until SIGTERM, SIGINT or SIGHUP (Windows: the console's
  // Ctrl+C, Ctrl+Break or close) or Stop(), then stops every node (each
  // visit through its hang-up path, and killed when still there after
  // stopGraceMs) and returns 0. On Linux blocks those signals and SIGCHLD
  // for the process while it runs.
  int Run();
  // From any thread: Run stops within a second.
  void Stop() { stopRequested_ = true; }

 private:
  ServeSettings settings_;
  DoorRunner runDoor_;
  std::unique_ptr<ServeClock> clock_;
  std::intptr_t listener_ = -1;
  std::string listening_;
  int port_ = 0;
  bool socketsStarted_ = false;
  std::atomic<bool> stopRequested_{false};
};

// Listen, print "Listening on ADDR:PORT" to out, run. A failure to listen is
// one line on err and the result 1.
int Serve(const ServeSettings& settings, DoorRunner runDoor, Sink& out, Sink& err);

}  // namespace gyr
