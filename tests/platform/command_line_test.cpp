#include "velmora/platform/command_line.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

TEST(SplitCommandLine, Table) {
  using Args = std::vector<std::string>;
  struct Row {
    const char* line;
    Args expected;
  };
  const Row rows[] = {
      {"prog.exe", {"prog.exe"}},
      {"  prog.exe  ", {"prog.exe"}},
      {"\"C:\\Program Files\\v.exe\" box.mbx", {"C:\\Program Files\\v.exe", "box.mbx"}},
      {"p \"C:\\My Mail\\box.mbx\"", {"p", "C:\\My Mail\\box.mbx"}},
      {"p a\tb  c", {"p", "a", "b", "c"}},
      {"p pre\"quoted part\"post", {"p", "prequoted partpost"}},
      {"p \"\"", {"p", ""}},
      {"p \"\" b", {"p", "", "b"}},
      {"p \"open to the end", {"p", "open to the end"}},
      {"p \"C:\\dir\\\" next", {"p", "C:\\dir\" next"}},  // \" is a literal quote, the stretch runs on
      {"p C:\\dir\\\" next", {"p", "C:\\dir\"", "next"}},
      {"p a\\\\b c\\", {"p", "a\\\\b", "c\\"}},
      {"p *.mbx", {"p", "*.mbx"}},
      {"p 受信\\表.mbx", {"p", "受信\\表.mbx"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(SplitCommandLine(row.line), row.expected);
  }
}

}  // namespace
}  // namespace velmora::platform
