#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ConnectionPeersTest.h"
#include "link/FdConnection.h"
#include "signals/HangUpSignal.h"

namespace gyr {
namespace {

using testing::ReadFor;
using testing::WriteAll;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

int ReadInto(Connection& connection, std::string& out, int timeoutMs) {
  std::uint8_t buffer[64];
  const int count = connection.Read(buffer, sizeof buffer, timeoutMs);
  if (count > 0) out.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(count));
  return count;
}

TEST(FdConnection, ReadsBytesAsTheyAreThenTimesOutThenSeesTheHangUp) {
  auto pair = testing::StreamSocketPair();
  FdConnection connection(pair.door);
  std::string got;
  EXPECT_EQ(ReadInto(connection, got, 0), 0);
  EXPECT_EQ(ReadInto(connection, got, 20), 0);

  // No telnet processing on a plain line: 0xFF and CR NUL stay.
  ASSERT_TRUE(WriteAll(pair.peer, std::string("a\xFF\xFF\r\0", 5)));
  while (got.size() < 5 && ReadInto(connection, got, 1000) > 0) {
  }
  EXPECT_EQ(got, std::string("a\xFF\xFF\r\0", 5));

  // What was sent before the hang-up still comes first.
  ASSERT_TRUE(WriteAll(pair.peer, "bye"));
  pair.ClosePeer();
  got.clear();
  EXPECT_EQ(ReadInto(connection, got, 1000), 3);
  EXPECT_EQ(got, "bye");
  EXPECT_EQ(ReadInto(connection, got, 1000), -1);
  EXPECT_EQ(ReadInto(connection, got, 0), -1);
  const std::uint8_t byte = 'x';
  EXPECT_FALSE(connection.Write(&byte, 1));
}

TEST(FdConnection, WritesEverythingEvenWhenTheDescriptorIsNonBlocking) {
  for (const bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    auto pair = testing::StreamSocketPair();
    if (nonBlocking) {
      ASSERT_EQ(::fcntl(pair.door, F_SETFL, O_NONBLOCK), 0);
    }
    std::string big(1 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    std::string received;
    std::thread reader([&] { received = ReadFor(pair.peer, big.size(), 10000); });
    {
      FdConnection connection(pair.door);
      EXPECT_TRUE(connection.Write(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
    }
    reader.join();
    EXPECT_TRUE(received == big) << received.size() << " of " << big.size() << " bytes arrived";
  }
}

TEST(FdConnection, AGonePeerGivesFalseAndNoSignal) {
  const auto data = Bytes("hello");
  {
    auto pair = testing::StreamSocketPair();
    FdConnection connection(pair.door);
    pair.ClosePeer();
    EXPECT_FALSE(connection.Write(data.data(), data.size()));
  }
  {
    auto pair = testing::PipeToPeer();
    FdConnection connection(pair.door);
    pair.ClosePeer();
    EXPECT_FALSE(connection.Write(data.data(), data.size()));
    // The SIGPIPE the write raised was taken back: none is left waiting.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  }
}

// A caller whose link has stalled does not read: the door's write waits. A
// hang-up signal must still end that wait, blocking descriptor or not. Run
// in a child, since the signal flag stays set for the rest of the process.
TEST(FdConnectionDeathTest, HangUpSignalEndsAStalledWrite) {
  for (const bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    EXPECT_EXIT(
        {
          alarm(5);  // a write that never ends fails the test instead of hanging it
          WatchHangUpSignals();
          auto pair = testing::StreamSocketPair();
          if (nonBlocking) ::fcntl(pair.door, F_SETFL, O_NONBLOCK);
          FdConnection connection(pair.door);
          const pthread_t writer = pthread_self();
          std::thread([writer] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            pthread_kill(writer, SIGTERM);
          }).detach();
          const std::string big(16 << 20, 'x');
          const bool sent =
              connection.Write(reinterpret_cast<const std::uint8_t*>(big.data()), big.size());
          std::_Exit(sent ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// A caller who stops reading: the write gives up once no byte has left for
// the stall limit, or once the total limit is up, and says it stalled. A
// caller who reads slowly but steadily is not cut off by the stall limit.
TEST(FdConnection, AWriteToACallerWhoStopsReadingEndsAtItsLimits) {
  struct Case {
    const char* what;
    bool pipe;
    int stallMs;
    int totalMs;
    bool peerReadsSlowly;
    bool sent;
  };
  for (const Case& c : {
           Case{"socket, never read", false, 200, -1, false, false},
           Case{"pipe, never read", true, 200, -1, false, false},
           Case{"socket, read slowly, stall limit", false, 300, -1, true, true},
           Case{"socket, read slowly, total limit", false, 300, 400, true, false},
       }) {
    SCOPED_TRACE(c.what);
    auto pair = c.pipe ? testing::PipeToPeer() : testing::StreamSocketPair();
    const std::string big(4 << 20, 'x');
    std::atomic<bool> done{false};
    std::thread reader([&] {
      char buffer[64 * 1024];
      while (c.peerReadsSlowly && !done) {
        if (::read(pair.peer, buffer, sizeof buffer) <= 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    FdConnection connection(pair.door);
    connection.SetWriteLimits(c.stallMs, c.totalMs);
    const auto start = std::chrono::steady_clock::now();
    const bool sent =
        connection.Write(reinterpret_cast<const std::uint8_t*>(big.data()), big.size());
    const auto spent = std::chrono::steady_clock::now() - start;
    done = true;
    pair.ClosePeer();
    reader.join();
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(connection.WriteStalled(), !c.sent);
    EXPECT_LT(spent, std::chrono::seconds(5));
  }
}

// A door waiting for a key sleeps on the line for seconds at a time; a
// hang-up signal ends that wait at once, not when its time is up.
TEST(FdConnectionDeathTest, HangUpSignalEndsALongRead) {
  EXPECT_EXIT(
      {
        alarm(3);  // the read's own timeout would be far later
        WatchHangUpSignals();
        auto pair = testing::StreamSocketPair();
        FdConnection connection(pair.door);
        const pthread_t reader = pthread_self();
        std::thread([reader] {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          pthread_kill(reader, SIGTERM);
        }).detach();
        std::uint8_t buffer[8];
        const int count = connection.Read(buffer, sizeof buffer, 60'000);
        std::_Exit(count == 0 && HangUpSignalled() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(FdConnection, ClosesItsDescriptorOnce) {
  auto pair = testing::StreamSocketPair();
  { FdConnection connection(pair.door); }
  // The peer sees the end of the stream: the door's end is closed.
  EXPECT_EQ(ReadFor(pair.peer, 1, 1000), "");
  EXPECT_EQ(::fcntl(pair.door, F_GETFD), -1);
}

}  // namespace
}  // namespace gyr
