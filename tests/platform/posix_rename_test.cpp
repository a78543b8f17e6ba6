// Renaming without replacing where the system cannot refuse to replace:
// the second-link way round, which the file systems of the tests never
// need, tried by itself.
#include <gtest/gtest.h>

#include <filesystem>

#include "rename_no_replace.h"
#include "temp_dir.h"
#include "velmora/platform/file_system.h"

namespace velmora::platform {
namespace {

TEST(RenameByLink, MovesToANewNameAndNeverReplacesATakenOne) {
  testing::TempDir dir;
  const std::string from = dir.File("from");
  const std::string taken = dir.File("taken");
  testing::WriteFile(from, "fresh");
  testing::WriteFile(taken, "old");

  const Error error = posix::RenameByLink(from, taken);
  EXPECT_TRUE(AlreadyExists(error));
  EXPECT_EQ(error.text(), "File exists");
  EXPECT_EQ(testing::ReadFile(taken), "old");
  EXPECT_EQ(testing::ReadFile(from), "fresh");

  ASSERT_TRUE(posix::RenameByLink(from, dir.File("moved")).ok());
  EXPECT_EQ(testing::ReadFile(dir.File("moved")), "fresh");
  EXPECT_FALSE(std::filesystem::exists(from));
}

}  // namespace
}  // namespace velmora::platform
