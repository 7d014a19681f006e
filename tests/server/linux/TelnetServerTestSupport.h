// Helpers of the Linux --serve tests: a telnet client written with libtelnet that
// records what the server negotiates, and a server run in a process of its
// own on a loopback port the kernel chose.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/TelnetServer.h"

struct telnet_t;
union telnet_event_t;

namespace gyr::testing {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

class TelnetClient {
 public:
  // Connects to 127.0.0.1:port. With answer set the client agrees to the
  // window size and terminal type and gives terminalType when asked.
  explicit TelnetClient(int port, std::string terminalType = "xterm", bool answer = true);
  ~TelnetClient();
  TelnetClient(const TelnetClient&) = delete;
  TelnetClient& operator=(const TelnetClient&) = delete;

  // Sends keys as data (0xFF doubled); raw sends bytes as they are.
  void Send(std::string_view keys);
  void SendRaw(std::string_view bytes);
  // Reads until the data received since mark holds text; true if it did.
  bool WaitFor(std::string_view text, Ms timeout = 5s, std::size_t mark = 0);
  // Reads until the server has asked for what (as Negotiation() lists it).
  bool WaitForNegotiation(std::string_view what, Ms timeout = 5s);
  // Reads until the server closes the connection.
  bool WaitForClose(Ms timeout = 5s);
  // Ends the connection at once, as a caller whose line drops.
  void Vanish();

  const std::string& Data() const { return data_; }
  std::size_t Mark() const { return data_.size(); }
  // What the server asked for, in order: "WILL 1", "DO 3", "SB TTYPE SEND"...
  const std::vector<std::string>& Negotiation() const { return negotiation_; }
  bool Closed() const { return closed_; }

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  void Handle(const telnet_event_t& event);
  void Pump(int timeoutMs);

  int socket_ = -1;
  telnet_t* telnet_ = nullptr;
  std::string terminalType_;
  std::string data_;
  std::vector<std::string> negotiation_;
  bool closed_ = false;
};

// The clock a server in a process of its own goes by: the real one, or a
// virtual one that stands still until the test moves it (Advance), so that
// a name timeout or a grace period takes no real time.
enum class ServerTime { Real, Virtual };

// A TelnetServer running in a child process; the port is known as soon as
// the object is made.
class ServerProcess {
 public:
  ServerProcess(const ServeSettings& settings, DoorRunner runDoor,
                ServerTime time = ServerTime::Real);
  ~ServerProcess();  // SIGKILL if it still runs
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  void Signal(int signal);
  // The exit status (as waitpid gives it), or nothing when it did not end in time.
  std::optional<int> WaitForExit(Ms timeout);
  // On a virtual clock: moves the server's time on and wakes the server to
  // look at it (a SIGCHLD, which it takes as "a door may have ended").
  void Advance(Ms step);
  // How far the virtual clock has been moved.
  Ms Elapsed() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::atomic<std::int64_t>* virtualMs_ = nullptr;  // shared with the server's process
};

// Lines of the log at path that contain every one of parts.
int CountLogLines(const std::string& path, const std::vector<std::string>& parts);

// A bare TCP connection to 127.0.0.1:port that speaks no telnet: for
// callers who misbehave (drip bytes, flood, never read). receiveBuffer > 0
// shrinks the socket's receive buffer before it connects.
class RawCaller {
 public:
  // source: the loopback address to call from (127.0.0.1 when 0).
  explicit RawCaller(int port, int receiveBuffer = 0, std::uint32_t source = 0);
  ~RawCaller();
  RawCaller(const RawCaller&) = delete;
  RawCaller& operator=(const RawCaller&) = delete;
  // Sends what the socket takes now, without waiting; the count sent.
  std::size_t SendSome(std::string_view bytes);
  // Reads and drops what has come; true once the server has closed.
  bool ClosedByServer();
  // Reads until what came holds text (telnet commands and all); true if it did.
  bool WaitFor(std::string_view text, Ms timeout);
  bool Connected() const { return socket_ >= 0; }

 private:
  int socket_ = -1;
  bool closed_ = false;
  std::string data_;
};

// Polls condition every 20 ms until it holds or timeout passes.
bool Eventually(const std::function<bool()>& condition, Ms timeout);

}  // namespace gyr::testing
