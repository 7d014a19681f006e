/*
 * Checks that SetActivity refuses a symbolic link standing where the activity file belongs: the
 * call returns false, the link's target keeps its bytes, and a single log line gives the reason.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "bbs/ActivityFile.h"
#include "settings/NodeActivity.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

class NodeActivityLinkTest : public ::testing::Test {
 protected:
  NodeActivityLinkTest() { host.SetSystemPath(dir.Path()); }
  void Node(int number, int count) {
    host.Variables().nodeNumber = static_cast<std::uint16_t>(number);
    host.Variables().nodeCount = static_cast<std::int16_t>(count);
  }
  std::string File() const { return dir.Read(kActivityFileName); }
  testing::TempDir dir;
  testing::TestHost host;
};

TEST_F(NodeActivityLinkTest, ALinkInPlaceOfTheFileIsNotFollowed) {
  // The target exists in a folder of its own, so a write through the link would reach it and
  // change the text.
  testing::TempDir outside;
  outside.Write("victim", "keep me");
  ASSERT_EQ(::symlink(outside.File("victim").c_str(), dir.File(kActivityFileName).c_str()), 0);
  EXPECT_FALSE(SetActivity(host, "Gyrandor : Main"));
  EXPECT_EQ(outside.Read("victim"), "keep me");
  // An assertion, since the next line reads the first entry and needs it to exist.
  ASSERT_EQ(host.Log().size(), 1u);
  EXPECT_EQ(host.Log()[0],
            "Gyr 1.0 : TOLVAN.ON is a symbolic link; the activity record is not written");
}

}  // namespace
}  // namespace gyr
