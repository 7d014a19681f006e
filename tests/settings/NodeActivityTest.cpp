/*
 * Checks how SetActivity and CreateActivityFile keep a file of fixed-size records, one per node,
 * in the host's system folder. The fixture points a test host at a temporary folder, and Node sets
 * the node number and node count that SetActivity works from. Tests that expect a file compare it
 * whole, byte for byte, so a stray write into a neighbour's record or a lost tail fails them too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bbs/ActivityFile.h"
#include "settings/NodeActivity.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

namespace gyr {
namespace {

// Pads the text with zero bytes to the record size, 31. The replace overwrites just the text's own
// length, so a text longer than 31 would lengthen the result instead of being cut.
std::string Record(std::string_view text) {
  std::string record(kActivityRecordSize, '\0');
  record.replace(0, text.size(), text);
  return record;
}

class NodeActivityTest : public ::testing::Test {
 protected:
  NodeActivityTest() { host.SetSystemPath(dir.Path()); }
  // The count is signed, so a test can hand the door a negative one (-3 below).
  void Node(int number, int count) {
    host.Variables().nodeNumber = static_cast<std::uint16_t>(number);
    host.Variables().nodeCount = static_cast<std::int16_t>(count);
  }
  std::string File() const { return dir.Read(kActivityFileName); }
  testing::TempDir dir;
  testing::TestHost host;
};

TEST_F(NodeActivityTest, WritesTheRecordAtTheNodesOffset) {
  struct Case {
    int node;
    std::string text;
    std::string record;  // as it must stand at (node - 1) * 31
  };
  // The longest text that fits: 30 characters plus the terminating zero fill the 31 bytes.
  const std::string thirty = "123456789012345678901234567890";
  const Case cases[] = {
      {1, "Gyrandor : Main", Record("Gyrandor : Main")},
      {2, "Gyrandor : Playing", Record("Gyrandor : Playing")},
      {3, thirty, thirty + '\0'},        // its terminator is the last byte
      {2, thirty + "X", thirty + '\0'},  // cut to 30
      {1, thirty + "XYZ and more", thirty + '\0'},
      {3, "", std::string(31, '\0')},  // empty: no activity
  };
  for (const Case& c : cases) {
    // The other nodes' records hold marks that must survive the update.
    std::string before;
    for (char mark : {'a', 'b', 'c', 'd'}) before += std::string(kActivityRecordSize, mark);
    dir.Write(kActivityFileName, before);
    Node(c.node, 4);
    EXPECT_TRUE(SetActivity(host, c.text)) << c.text;
    std::string expected = before;
    // Node 3 of 4 covers bytes 62 to 92 of the 124; the a, b and d marks around it must stay.
    expected.replace(static_cast<std::size_t>(c.node - 1) * kActivityRecordSize,
                     kActivityRecordSize, c.record);
    EXPECT_EQ(File(), expected) << "node " << c.node << ": " << c.text;
  }
}

TEST_F(NodeActivityTest, CreatesAMissingFileWithEveryNodesRecordZero) {
  Node(2, 3);
  EXPECT_TRUE(SetActivity(host, "Gyrandor : Main"));
  EXPECT_EQ(File(), std::string(31, '\0') + Record("Gyrandor : Main") + std::string(31, '\0'));
}

TEST_F(NodeActivityTest, ANodeBeyondTheFileExtendsIt) {
  Node(3, 1);
  EXPECT_TRUE(SetActivity(host, "Gyrandor : Main"));  // created with one record, then extended
  EXPECT_EQ(File(), std::string(62, '\0') + Record("Gyrandor : Main"));

  Node(1, 0);
  // An empty file already stands here, so the write itself must take it from 0 to 31 bytes.
  dir.Write(kActivityFileName, "");
  EXPECT_TRUE(SetActivity(host, "x"));
  EXPECT_EQ(File(), Record("x"));
}

TEST_F(NodeActivityTest, NoNodeCountCreatesAnEmptyFileFirst) {
  Node(1, 0);
  EXPECT_TRUE(SetActivity(host, "x"));
  EXPECT_EQ(File(), Record("x"));
  Node(2, -3);
  // Without the removal the second half would meet the file made above, and creation with a
  // negative count would go untested.
  std::remove(dir.File(kActivityFileName).c_str());
  EXPECT_TRUE(SetActivity(host, "y"));
  EXPECT_EQ(File(), std::string(31, '\0') + Record("y"));
}

TEST_F(NodeActivityTest, ALongerFileKeepsItsLengthAndOtherBytes) {
  // Five records take 155 bytes, and node 5 owns bytes 124 to 154. The trailer behind them must
  // survive, and a node count of 2 must not shorten the file.
  const std::string before = std::string(31 * 5, 'z') + "trailer";
  dir.Write(kActivityFileName, before);
  Node(5, 2);
  EXPECT_TRUE(SetActivity(host, "q"));
  std::string expected = before;
  expected.replace(31 * 4, 31, Record("q"));
  EXPECT_EQ(File(), expected);
}

TEST_F(NodeActivityTest, CreationNeverTruncatesAFileAnotherNodeMade) {
  const std::string path = dir.File(kActivityFileName);
  EXPECT_EQ(CreateActivityFile(path, 2), ActivityFileCreation::Created);
  EXPECT_EQ(File(), std::string(62, '\0'));
  // These 21 bytes differ from a fresh file in length and content, so any rewriting by the second
  // call shows.
  dir.Write(kActivityFileName, "another node's record");
  EXPECT_EQ(CreateActivityFile(path, 2), ActivityFileCreation::AlreadyThere);
  EXPECT_EQ(File(), "another node's record");
  EXPECT_EQ(CreateActivityFile(dir.File("no/such/dir/TOLVAN.ON"), 2), ActivityFileCreation::Failed);
}

TEST_F(NodeActivityTest, FailsQuietlyWhenTheFileCannotBeMade) {
  host.SetSystemPath(dir.File("missing-directory"));
  EXPECT_FALSE(SetActivity(host, "Gyrandor : Main"));
  EXPECT_FALSE(dir.Exists("missing-directory"));
}

TEST_F(NodeActivityTest, GivesUpAfterItsAttemptsWhenTheFileCannotBeOpened) {
  std::filesystem::create_directory(dir.File(kActivityFileName));  // there, but no file
  EXPECT_FALSE(SetActivity(host, "Gyrandor : Main"));
  // The directory must still stand: the door may not clear the way by removing it.
  EXPECT_TRUE(std::filesystem::is_directory(dir.File(kActivityFileName)));
}

TEST_F(NodeActivityTest, ANodeNumberOfZeroWritesNothing) {
  dir.Write(kActivityFileName, std::string(62, 'k'));
  // Node 0 would give the offset (0 - 1) * 31, before the file's start, so the call must refuse.
  Node(0, 2);
  EXPECT_FALSE(SetActivity(host, "Gyrandor : Main"));
  EXPECT_EQ(File(), std::string(62, 'k'));
}

}  // namespace
}  // namespace gyr
