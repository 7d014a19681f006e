#include <gtest/gtest.h>

#include "app/AccountName.h"
#include "support/TempDir.h"

namespace gyr {
namespace {

TEST(AccountName, FindsTheUidInThePasswordFile) {
  testing::TempDir dir;
  dir.Write("passwd",
            "# a comment\n"
            "root:x:0:0:root:/root:/bin/bash\n"
            "broken line\n"
            ":x:1001:1001::/home/nobody:/bin/sh\n"
            "odd:x:10x1:1001::/home/odd:/bin/sh\n"
            "sysop:x:1000:1000:The Sysop,,,:/home/sysop:/bin/bash\n"
            "short:x:1002\n");
  const std::string file = dir.File("passwd");
  EXPECT_EQ(AccountName(0, file), "root");
  EXPECT_EQ(AccountName(1000, file), "sysop");
  EXPECT_EQ(AccountName(1002, file), "short");  // no fields after the uid
  EXPECT_EQ(AccountName(1001, file), "");       // only an entry without a name
  EXPECT_EQ(AccountName(101, file), "");        // "10x1" is no number
  EXPECT_EQ(AccountName(4242, file), "");
  EXPECT_EQ(AccountName(0, dir.File("missing")), "");
}

}  // namespace
}  // namespace gyr
