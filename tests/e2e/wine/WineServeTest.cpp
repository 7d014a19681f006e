// gyrandor.exe --serve under Wine, called from this side as a telnet caller
// would: the server asks for a name, starts gyrandor.exe again for the
// caller with the node's DOOR32.SYS and the socket inherited, and the door
// plays on that socket. Two callers one after the other both get node 1:
// the node is free again once a door has ended.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "BinaryRun.h"
#include "support/TempDir.h"
#include "wine/WinePaths.h"

namespace gyr {
namespace {

using testing::WindowsBuild;

using namespace std::chrono_literals;
using testing::BinaryRun;
using testing::BinaryRunOptions;
using testing::ByteStream;
using testing::Wire;

ByteStream Call(int port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(socket);
    return ByteStream();
  }
  return ByteStream(socket);
}

TEST(WineServe, EachCallerPlaysInADoorOfItsOwnAndTheNodeIsFreedAfter) {
  ASSERT_FALSE(WindowsBuild().empty()) << "GYR_WINDOWS_BUILD must name the Windows build";
  testing::TempDir dir;
  dir.Write("GYR.INI", testing::kSettingsFile);
  dir.Write("GYR.WRD", testing::PuzzleFile());
  BinaryRunOptions options;
  options.program = GYR_WINE_RUN;
  options.arguments = {"wine",    WindowsBuild() + "/src/gyrandor.exe",
                       "--serve", "127.0.0.1:0",
                       "--path",  "Z:" + dir.Path(),
                       "--nodes", "2",
                       "--fast"};
  options.directory = dir.Path();
  options.keysOnPipe = false;
  BinaryRun server(options);
  ASSERT_TRUE(server.Started());
  ByteStream& said = server.Output();
  // A fresh Wine prefix takes a few seconds to set up.
  ASSERT_TRUE(said.WaitFor("\n", 60s)) << server.Errors().Data();
  const auto colon = said.Data().rfind(':');
  ASSERT_EQ(said.Data().rfind("Listening on 127.0.0.1:", 0), 0u) << said.Data();
  const int port = std::atoi(said.Data().c_str() + colon + 1);

  for (const char* name : {"Ada", "Grace"}) {
    SCOPED_TRACE(name);
    ByteStream caller = Call(port);
    ASSERT_GE(caller.Fd(), 0);
    Wire wire{caller, caller};
    ASSERT_TRUE(caller.WaitFor("Your name: ", 20s)) << caller.Data();
    ASSERT_TRUE(wire.Step(std::string(name) + "\r\n", testing::kAtPause)) << caller.Data();
    ASSERT_TRUE(wire.Step("\r", testing::kAtMenu)) << caller.Data();
    // Enter's line end must not reach the menu as a second key.
    std::this_thread::sleep_for(150ms);
    ASSERT_TRUE(wire.Step("\x1b", testing::kAtFarewell)) << caller.Data();
    EXPECT_TRUE(caller.WaitForEnd(20s));
    const std::string left = "Gyrandor server: \"" + std::string(name) + "\" from 127.0.0.1:";
    // The server notes the door's end once the process is gone.
    bool noted = false;
    for (int i = 0; i < 100 && !noted; ++i) {
      const std::string log = dir.Read("GYR.LOG");
      const auto at = log.find(left);
      noted = at != std::string::npos && log.find(" left node 1", at) != std::string::npos;
      if (!noted) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(noted) << dir.Read("GYR.LOG");
    const std::string log = dir.Read("GYR.LOG");
    EXPECT_NE(log.find("Gyrandor host: \"" + std::string(name) + "\" enters on node 1 by telnet"),
              std::string::npos)
        << log;
  }
  server.Signal(SIGKILL);
  server.Wait(10s);
}

}  // namespace
}  // namespace gyr
