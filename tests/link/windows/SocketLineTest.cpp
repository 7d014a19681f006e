// The caller's WinSock socket as a door gets it from a Windows board: a
// loopback connection stands in for the caller, its far end for the socket
// the board hands over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>
#include <winsock2.h>
#include <ws2tcpip.h>

#include "bbs/DropFile.h"
#include "link/DoorConnection.h"
#include "link/FdConnection.h"
#include "link/Handles.h"

namespace gyr {
namespace {

class WinSock {
 public:
  WinSock() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
  }
  ~WinSock() { ::WSACleanup(); }
};

// A connected pair of loopback sockets: caller is the test's end, door the
// handle a board would name in DOOR32.SYS.
struct SocketPair {
  // The address starts zeroed, so bind gets port 0 and the system picks a free port. getsockname
  // writes that port back into address, which connect then uses. When a step fails, door stays
  // INVALID_SOCKET, and each test asserts on that before it goes on.
  SocketPair() {
    const SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::closesocket(listener);
      return;
    }
    caller = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // connect finishes once the listener's backlog takes the connection, so one thread can call
    // connect first and accept after it without waiting on itself.
    if (::connect(caller, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      door = ::accept(listener, nullptr, nullptr);
    }
    ::closesocket(listener);
  }
  ~SocketPair() {
    if (caller != INVALID_SOCKET) ::closesocket(caller);
    if (door != INVALID_SOCKET) ::closesocket(door);
  }
  int DoorHandle() const { return static_cast<int>(door); }
  // TCP keeps no message borders, so this gathers pieces until count bytes are there. It gives
  // fewer if the connection ends or fails, may give more if more had arrived, and blocks while an
  // open line stays silent.
  std::string CallerReads(std::size_t count) const {
    std::string bytes;
    while (bytes.size() < count) {
      char buffer[4096];
      const int got = ::recv(caller, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }

  // Declared ahead of the sockets and destroyed after the destructor body has run, so Winsock is
  // started before the first socket call and cleaned up after the last closesocket.
  WinSock winsock;
  SOCKET caller = INVALID_SOCKET;
  SOCKET door = INVALID_SOCKET;
};

TEST(SocketLine, TheBoardsSocketIsTakenForAStreamSocketAndNothingElseIs) {
  SocketPair pair;
  ASSERT_NE(pair.door, INVALID_SOCKET);
  EXPECT_TRUE(IsStreamSocketHandle(pair.DoorHandle()));
  EXPECT_FALSE(IsStreamSocketHandle(-1));
  // An event is a valid kernel handle of another kind, so a check that merely asked whether the
  // handle is open would fail here.
  const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_FALSE(IsStreamSocketHandle(static_cast<int>(reinterpret_cast<std::intptr_t>(event))));
  ::CloseHandle(event);
}

TEST(SocketLine, KeysComeInAndScreensGoOutUntilTheCallerHangsUp) {
  SocketPair pair;
  ASSERT_NE(pair.door, INVALID_SOCKET);
  FdConnection line(pair.DoorHandle());
  std::uint8_t buffer[64];
  EXPECT_EQ(line.Read(buffer, sizeof buffer, 50), 0) << "nothing was sent yet";

  ASSERT_EQ(::send(pair.caller, "abc", 3, 0), 3);
  EXPECT_EQ(line.Read(buffer, sizeof buffer, 2000), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");

  // More than one piece of the bounded write, every byte in order.
  std::string screen;
  for (int i = 0; i < 5000; ++i) screen += static_cast<char>('A' + i % 26);
  ASSERT_TRUE(line.Write(reinterpret_cast<const std::uint8_t*>(screen.data()), screen.size()));
  EXPECT_EQ(pair.CallerReads(screen.size()), screen);

  ::closesocket(pair.caller);
  // Keeps the destructor from closing the same handle value twice; Windows may have given it to
  // another object by then.
  pair.caller = INVALID_SOCKET;
  EXPECT_EQ(line.Read(buffer, sizeof buffer, 2000), -1);
  EXPECT_EQ(line.Read(buffer, sizeof buffer, 0), -1) << "gone stays gone";
}

TEST(SocketLine, ACallerWhoStopsReadingEndsTheWriteOnItsDeadline) {
  SocketPair pair;
  ASSERT_NE(pair.door, INVALID_SOCKET);
  FdConnection line(pair.DoorHandle());
  line.SetWriteLimits(300, 1000);
  // 64 MiB is far more than the socket buffers take while nobody reads, so the write cannot finish
  // and has to run into its limits.
  const std::vector<std::uint8_t> flood(64 * 1024 * 1024, 'x');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(line.Write(flood.data(), flood.size()));
  EXPECT_TRUE(line.WriteStalled());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(SocketLine, TheDropFilesSocketGivesATelnetOrARawLineAndAStaleHandleNone) {
  SocketPair pair;
  ASSERT_NE(pair.door, INVALID_SOCKET);
  DropFileInfo info;
  info.commType = 2;
  info.handle = pair.DoorHandle();
  // Both rounds share one socket, so the connection opened in the first must leave it open when it
  // is destroyed. Reading exactly what was sent, two bytes or one, leaves nothing over for the
  // next round.
  for (const SocketKind kind : {SocketKind::Telnet, SocketKind::Raw}) {
    auto opened = OpenDoorConnection(info, kind);
    ASSERT_TRUE(opened);
    ASSERT_NE(*opened, nullptr);
    // A telnet line doubles 0xFF; a raw one sends it as it is.
    const std::uint8_t byte = 0xFF;
    ASSERT_TRUE((*opened)->Write(&byte, 1));
    EXPECT_EQ(pair.CallerReads(kind == SocketKind::Telnet ? 2 : 1),
              kind == SocketKind::Telnet ? "\xFF\xFF" : "\xFF");
  }
  info.handle = -1;
  const auto stale = OpenDoorConnection(info);
  ASSERT_FALSE(stale);
  EXPECT_EQ(stale.Error(), "handle -1 is not an open socket; using standard input and output");
}

}  // namespace
}  // namespace gyr
