// The path rules every platform implementation keeps. Rows are written
// with "/" and turned into the system's own separator.
#include "velmora/platform/paths.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

// "a/b" in the system's spelling.
std::string Native(std::string path) {
  const char separator = JoinPath("a", "b")[1];
  for (char& c : path) {
    if (c == '/') c = separator;
  }
  return path;
}

TEST(Paths, Contract) {
  struct Row {
    const char* path;
    const char* base;
    const char* parent;
  };
  const Row rows[] = {
      {"a/b/c.mbx", "c.mbx", "a/b"},     {"c.mbx", "c.mbx", ""}, {"a/", "", "a"}, {"", "", ""},
      {"受信/箱.mbx", "箱.mbx", "受信"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(BaseName(Native(row.path)), row.base);
    EXPECT_EQ(ParentFolder(Native(row.path)), Native(row.parent));
  }
  EXPECT_EQ(JoinPath("a", "b.mbx"), Native("a/b.mbx"));
  EXPECT_EQ(JoinPath(Native("a/"), "b.mbx"), Native("a/b.mbx"));
  EXPECT_EQ(JoinPath("", "b.mbx"), "b.mbx");
  EXPECT_EQ(JoinPath("受信", "箱.mbx"), Native("受信/箱.mbx"));
  EXPECT_TRUE(IsPathSeparator('/'));
  EXPECT_FALSE(IsPathSeparator('.'));
  EXPECT_FALSE(IsPathSeparator('a'));
}

// What a file name can hold decides how names that carry a host name or
// flags are spelt (Maildir): ":" and "\\" only where the system allows them.
TEST(Paths, CharactersAFileNameCanHold) {
  for (const char c : std::string_view("az09.-_!%,;=+~ ")) EXPECT_TRUE(FileNameCanHold(c)) << c;
  EXPECT_TRUE(FileNameCanHold("表"[0]));
  EXPECT_FALSE(FileNameCanHold('/'));
  EXPECT_FALSE(FileNameCanHold('\0'));
#ifdef _WIN32
  for (const char c : std::string_view(":\\<>\"|?*\x01\x1f")) EXPECT_FALSE(FileNameCanHold(c)) << int(c);
#else
  for (const char c : std::string_view(":\\<>\"|?*\x01\x1f")) EXPECT_TRUE(FileNameCanHold(c)) << int(c);
#endif
}

#ifdef _WIN32
TEST(Paths, WindowsSpellings) {
  EXPECT_TRUE(IsPathSeparator('\\'));
  EXPECT_EQ(BaseName("C:\\mail\\box.mbx"), "box.mbx");
  EXPECT_EQ(BaseName("C:/mail/box.mbx"), "box.mbx");
  EXPECT_EQ(ParentFolder("C:\\mail\\box.mbx"), "C:\\mail");
  const struct {
    const char* path;
    const char* base;
    const char* parent;
  } kRoots[] = {
      {"C:\\box.mbx", "box.mbx", "C:\\"},
      {"C:box.mbx", "box.mbx", "C:"},  // relative to the current folder of drive C
      {"\\\\server\\share\\box.mbx", "box.mbx", "\\\\server\\share\\"},
      {"\\\\server\\share\\mail\\box.mbx", "box.mbx", "\\\\server\\share\\mail"},
      {"\\\\?\\C:\\mail\\box.mbx", "box.mbx", "\\\\?\\C:\\mail"},
      {"\\\\?\\UNC\\server\\share\\box.mbx", "box.mbx", "\\\\?\\UNC\\server\\share\\"},
      {"受信\\表.mbx", "表.mbx", "受信"},
  };
  for (const auto& row : kRoots) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(BaseName(row.path), row.base);
    EXPECT_EQ(ParentFolder(row.path), row.parent);
  }
  EXPECT_EQ(JoinPath("C:", "box.mbx"), "C:box.mbx");
  EXPECT_EQ(JoinPath("C:\\", "box.mbx"), "C:\\box.mbx");
}
#else
TEST(Paths, PosixSpellings) {
  EXPECT_FALSE(IsPathSeparator('\\'));
  EXPECT_EQ(BaseName("/box.mbx"), "box.mbx");
  EXPECT_EQ(ParentFolder("/box.mbx"), "");  // the root has no folder part
  EXPECT_EQ(BaseName("a\\b.mbx"), "a\\b.mbx");
}
#endif

}  // namespace
}  // namespace velmora::platform
