/*
 * Tests TerminalConnection over pipes, for reads, timeouts, end of input and writes, and over a
 * pseudo-terminal, for raw mode. Each connection lives in an inner block, because leaving it must
 * restore the terminal; the tests close the descriptors themselves afterwards.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <csignal>

#include "link/linux/TerminalConnection.h"

namespace gyr {
namespace {

TEST(TerminalConnection, ReadsWaitsAndSeesTheEndOfInput) {
  int in[2];
  int out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  {
    TerminalConnection connection(in[0], out[1]);
    std::uint8_t buffer[8];
    // A read gives 0 when no byte came in time; the end of input is -1 instead, as the closed pipe
    // shows below.
    EXPECT_EQ(connection.Read(buffer, sizeof buffer, 0), 0);
    EXPECT_EQ(connection.Read(buffer, sizeof buffer, 10), 0);
    ASSERT_EQ(write(in[1], "ab", 2), 2);
    EXPECT_EQ(connection.Read(buffer, sizeof buffer, 1000), 2);
    close(in[1]);
    EXPECT_EQ(connection.Read(buffer, sizeof buffer, 1000), -1);

    EXPECT_TRUE(connection.Write(reinterpret_cast<const std::uint8_t*>("xyz"), 3));
    // The fourth byte stays zero and ends the string for EXPECT_STREQ.
    char sent[4] = {};
    ASSERT_EQ(read(out[0], sent, 3), 3);
    EXPECT_STREQ(sent, "xyz");
    close(out[0]);
    // A write to a caller who is gone fails instead of killing the door.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_FALSE(connection.Write(reinterpret_cast<const std::uint8_t*>("x"), 1));
    // The signal setting belongs to the whole process, so it is put back for the tests that
    // follow.
    std::signal(SIGPIPE, previous);
  }
  close(in[0]);
  close(out[1]);
}

TEST(TerminalConnection, SwitchesATerminalToRawModeAndBack) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  // The terminal must start in line mode, or the raw-mode checks would prove no switch.
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    TerminalConnection connection(slave, slave);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    EXPECT_FALSE(raw.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(raw.c_iflag & ICRNL);  // CR reaches the door as CR
    EXPECT_FALSE(raw.c_oflag & OPOST);  // and the door's CR LF goes out as it is
    // With ICRNL still on, the CR would arrive as LF, so the second byte read shows that raw mode
    // really works.
    ASSERT_EQ(write(master, "q\r", 2), 2);
    std::uint8_t buffer[8];
    EXPECT_EQ(connection.Read(buffer, sizeof buffer, 1000), 2);
    EXPECT_EQ(buffer[1], '\r');
  }
  termios after{};
  // The slave is still open here, since the connection only borrowed it.
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  close(master);
  close(slave);
}

}  // namespace
}  // namespace gyr
