// The console edition's command line: what it accepts and what it refuses.
#include "options.h"

#include <gtest/gtest.h>

namespace velmora::cli {
namespace {

std::string Parse(std::vector<std::string> args, Options* options) {
  args.insert(args.begin(), "velmora-export");
  return ParseOptions(args, options);
}

TEST(Options, ReadsFormatsListBatchAndOutputFolder) {
  Options o;
  ASSERT_EQ(Parse({"--format", "mboxrd", "box.mbx"}, &o), "");
  EXPECT_EQ(o.format, Format::kMboxrd);
  EXPECT_EQ(o.paths, std::vector<std::string>{"box.mbx"});

  Options e;
  ASSERT_EQ(Parse({"--format=eml", "-q", "box.mbx", "out"}, &e), "");
  EXPECT_EQ(e.format, Format::kEml);
  EXPECT_TRUE(e.quiet);

  Options b;
  ASSERT_EQ(Parse({"--batch", "-o", "out", "a", "b", "c", "--output-dir=final"}, &b), "");
  EXPECT_TRUE(b.batch);
  EXPECT_EQ(b.output_folder, "final");
  EXPECT_EQ(b.paths.size(), 3u);

  Options l;
  ASSERT_EQ(Parse({"--list", "box.mbx"}, &l), "");
  EXPECT_TRUE(l.list);
  EXPECT_EQ(l.format, Format::kClassic);
  EXPECT_FALSE(l.every_start);

  Options m;
  ASSERT_EQ(Parse({"--format", "maildir", "box.mbx"}, &m), "");
  EXPECT_EQ(m.format, Format::kMaildir);

  Options every;
  ASSERT_EQ(Parse({"--format=mboxrd", "--every-start", "box.mbx"}, &every), "");
  EXPECT_TRUE(every.every_start);
}

TEST(Options, RefusesWordsThatDoNotFit) {
  const struct {
    std::vector<std::string> args;
    const char* problem;
  } kCases[] = {
      {{"--format", "mbox", "a"}, "unknown format 'mbox' (classic, mboxrd, eml or maildir)"},
      {{"a", "--format"}, "option '--format' needs a value"},
      {{"--batch", "a", "-o"}, "option '-o' needs a value"},
      {{"--batch", "-o", "", "a"}, "-o needs a folder"},
      {{"-o", "out", "a"}, "-o is for --batch; name the OUTPUT instead"},
      {{"--list", "--batch", "a"}, "--list and --batch cannot be combined"},
      {{"--list", "--format", "eml", "a"}, "--list writes nothing; --format does not apply"},
      {{"--list", "a", "b"}, "--list takes one mailbox"},
      {{"--list", "--every-start", "a"}, "--list shows every start; --every-start does not apply"},
      {{"--batch"}, "no mailbox named"},
      {{"a", "b", "c"}, "too many arguments"},
      {{"--formats", "a"}, "unknown option '--formats'"},
  };
  for (const auto& c : kCases) {
    Options o;
    EXPECT_EQ(Parse(c.args, &o), c.problem) << c.args[0];
  }
}

}  // namespace
}  // namespace velmora::cli
