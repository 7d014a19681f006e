#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "ConnectionPeersTest.h"
#include "link/DoorConnection.h"

namespace gyr {
namespace {

using testing::ReadFor;
using testing::WriteAll;

DropFileInfo Door32(int commType, int handle) {
  DropFileInfo info;
  info.commType = commType;
  info.handle = handle;
  return info;
}

std::string ReadOnce(Connection& connection) {
  std::uint8_t buffer[16];
  const int count = connection.Read(buffer, sizeof buffer, 1000);
  return count > 0 ? std::string(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(count))
                   : std::string();
}

TEST(DoorConnection, ATelnetSocketGetsTheTelnetConnection) {
  auto pair = testing::StreamSocketPair();
  auto opened = OpenDoorConnection(Door32(2, pair.door));
  ASSERT_TRUE(opened) << opened.Error();
  auto connection = std::move(*opened);
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(WriteAll(pair.peer,
                       "\xFF\xFB\x1F"
                       "a\xFF\xFF"));
  EXPECT_EQ(ReadOnce(*connection), "a\xFF");
  connection.reset();  // the connection owns and closes the socket
  // The peer gets the refusal of window-size reports, then the end of the stream.
  EXPECT_EQ(ReadFor(pair.peer, 100, 1000), "\xFF\xFE\x1F");
}

// The same socket as a telnet line and as a host's raw pass-through: 0xFF
// is doubled only where the peer speaks telnet, and an incoming 0xFF is the
// start of a command on telnet but a key like any other on raw.
TEST(DoorConnection, ASocketIsTelnetOrRawAsTheKindSays) {
  struct Case {
    SocketKind kind;
    std::string wireOut;  // what the peer gets for "a\xFFb"
    std::string keysIn;   // what the door reads of IAC NOP, x, IAC IAC
  };
  const Case cases[] = {
      {SocketKind::Telnet,
       "a\xFF\xFF"
       "b",
       "x\xFF"},
      {SocketKind::Raw,
       "a\xFF"
       "b",
       "\xFF\xF1x\xFF\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind == SocketKind::Raw ? "raw" : "telnet");
    auto pair = testing::StreamSocketPair();
    auto opened = OpenDoorConnection(Door32(2, pair.door), c.kind);
    ASSERT_TRUE(opened) << opened.Error();
    std::unique_ptr<Connection> connection = std::move(*opened);
    ASSERT_NE(connection, nullptr);
    const std::string out =
        "a\xFF"
        "b";
    ASSERT_TRUE(connection->Write(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
    EXPECT_EQ(ReadFor(pair.peer, c.wireOut.size() + 1, 300), c.wireOut);
    ASSERT_TRUE(WriteAll(pair.peer, "\xFF\xF1x\xFF\xFF"));
    std::string keys;
    for (int reads = 0; reads < 5 && keys.size() < c.keysIn.size(); ++reads) {
      keys += ReadOnce(*connection);
    }
    EXPECT_EQ(keys, c.keysIn);
  }
}

TEST(DoorConnection, OnlySynchronetsDropFileMeansARawSocket) {
  DropFileInfo info = Door32(2, 5);
  EXPECT_EQ(DefaultSocketKind(info), SocketKind::Telnet);
  info.host = DropFileHost::Synchronet;
  EXPECT_EQ(DefaultSocketKind(info), SocketKind::Raw);
  info.host = DropFileHost::Enigma;
  EXPECT_EQ(DefaultSocketKind(info), SocketKind::Telnet);
}

TEST(DoorConnection, ASerialHandleGetsAPlainConnection) {
  auto pair = testing::StreamSocketPair();
  auto opened = OpenDoorConnection(Door32(1, pair.door));
  ASSERT_TRUE(opened) << opened.Error();
  auto connection = std::move(*opened);
  ASSERT_NE(connection, nullptr);
  ASSERT_TRUE(WriteAll(pair.peer, "a\xFF\xFF"));
  EXPECT_EQ(ReadOnce(*connection), "a\xFF\xFF");  // no telnet on a serial line
}

TEST(DoorConnection, FallsBackToStandardInputAndOutput) {
  auto pipe = testing::PipeToPeer();
  int udp[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM, 0, udp), 0);
  const int closed = ::dup(pipe.peer);
  ::close(closed);
  struct Case {
    const char* what;
    DropFileInfo info;
    std::string note;
  };
  const Case cases[] = {
      {"local", Door32(0, pipe.door), ""},
      {"local without a handle", Door32(0, -1), ""},
      {"telnet with handle -1", Door32(2, -1),
       "handle -1 is not an open socket; using standard input and output"},
      {"telnet on a pipe", Door32(2, pipe.door),
       "handle " + std::to_string(pipe.door) +
           " is not an open socket; using standard input and output"},
      {"telnet on a closed handle", Door32(2, closed),
       "handle " + std::to_string(closed) +
           " is not an open socket; using standard input and output"},
      {"telnet on a datagram socket", Door32(2, udp[0]),
       "handle " + std::to_string(udp[0]) +
           " is not an open socket; using standard input and output"},
      {"serial with handle -1", Door32(1, -1),
       "handle -1 is not an open descriptor; using standard input and output"},
      {"serial on a closed handle", Door32(1, closed),
       "handle " + std::to_string(closed) +
           " is not an open descriptor; using standard input and output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto opened = OpenDoorConnection(c.info);
    if (c.note.empty()) {
      ASSERT_TRUE(opened) << opened.Error();
      EXPECT_EQ(*opened, nullptr);
    } else {
      ASSERT_FALSE(opened);
      EXPECT_EQ(opened.Error(), c.note);
    }
  }
  // Handles it did not take are left open for whoever owns them.
  EXPECT_NE(::fcntl(pipe.door, F_GETFD), -1);
  EXPECT_NE(::fcntl(udp[0], F_GETFD), -1);
  ::close(pipe.door);
  ::close(udp[0]);
  ::close(udp[1]);
}

}  // namespace
}  // namespace gyr
