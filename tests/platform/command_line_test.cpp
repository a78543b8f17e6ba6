#include "velmora/platform/command_line.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

using Args = std::vector<std::string>;
struct Row {
  const char* line;
  Args expected;
};

template <std::size_t n>
void ExpectSplits(std::vector<std::string> (*split)(std::string_view), const Row (&rows)[n]) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(split(row.line), row.expected);
  }
}

TEST(SplitCommandLine, Table) {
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
  ExpectSplits(SplitCommandLine, rows);
}

// The console edition's rules: those of the C runtime, which every Windows
// program's main() gets, so scripts quote for it as for any other program.
TEST(SplitCommandLineLikeTheCRuntime, Table) {
  const Row rows[] = {
      {"prog.exe", {"prog.exe"}},
      {"\"C:\\Program Files\\v.exe\" box.mbx", {"C:\\Program Files\\v.exe", "box.mbx"}},
      {"C:\\tools\\v.exe a", {"C:\\tools\\v.exe", "a"}},  // backslashes of the name stay
      {"p\"x y\"z a", {"px yz", "a"}},                    // quotes anywhere in the name
      {"p a\tb  c ", {"p", "a", "b", "c"}},
      {"p \"C:\\My Mail\\box.mbx\"", {"p", "C:\\My Mail\\box.mbx"}},
      {"p pre\"quoted part\"post", {"p", "prequoted partpost"}},
      {"p \"\"", {"p", ""}},
      {"p \"\" b", {"p", "", "b"}},
      {"p \"open to the end", {"p", "open to the end"}},
      {"p a\\\"b", {"p", "a\"b"}},                             // 1 backslash + quote: a literal quote
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},                     // 2 + quote: one backslash, the quote opens
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},                       // 3 + quote: one backslash and a quote
      {"p \"C:\\dir\\\\\" next", {"p", "C:\\dir\\", "next"}},  // a quoted folder ending in "\\"
      {"p \"C:\\dir\\\" next", {"p", "C:\\dir\" next"}},       // ... written with one: the quote is kept
      {"p a\\\\b c\\", {"p", "a\\\\b", "c\\"}},                // backslashes before no quote stay
      {"p \"a \"\"b\"\" c\"", {"p", "a \"b\" c"}},             // "" inside quotes: a literal quote
      {"p *.mbx", {"p", "*.mbx"}},
      {"p 受信\\表.mbx \"한국어 箱.mbx\"", {"p", "受信\\表.mbx", "한국어 箱.mbx"}},
  };
  ExpectSplits(SplitCommandLineLikeTheCRuntime, rows);
}

}  // namespace
}  // namespace velmora::platform
