#include "velmora/core/result_report.h"

#include <gtest/gtest.h>

#include "velmora/core/texts.h"

namespace velmora {
namespace {

ExportResult Succeeded(std::uint64_t messages, std::uint64_t off_grid) {
  ExportResult result;
  result.stats.messages = messages;
  result.stats.off_grid = off_grid;
  return result;
}

TEST(ResultReport, TheQuestionOnlyWhenMessagesOffTheGridWereLeftOut) {
  EXPECT_FALSE(LeftOffGridMessages(Succeeded(10, 0), false));
  EXPECT_TRUE(LeftOffGridMessages(Succeeded(4, 6), false));
  EXPECT_FALSE(LeftOffGridMessages(Succeeded(10, 6), true));  // exported with them
  ExportResult failed = Succeeded(4, 6);
  failed.status = 1;
  failed.kind = ExportError::kOutputWrite;
  EXPECT_FALSE(LeftOffGridMessages(failed, false));
  EXPECT_EQ(OffGridQuestion(Succeeded(4, 6)),
            "512バイトのグリッド外で，さらに6通のメッセージが見つかりました．これらも含めてエクスポートし直しますか．");
}

TEST(ResultReport, TheLinesUnderTheSentence) {
  ExportResult outside = Succeeded(3, 0);
  outside.stats.data_stretches = 2;
  outside.stats.data_bytes = 700;
  ExportResult cut = Succeeded(3, 0);
  cut.stats.last_cut_short = true;
  ExportResult without_end_line = Succeeded(3, 0);
  without_end_line.stats.last_without_end_line = true;
  ExportResult failed = Succeeded(2, 0);
  failed.status = 1;
  failed.kind = ExportError::kOutputWrite;
  failed.failed_path = "out.txt";
  failed.error = "No space left on device";
  const struct {
    const char* name;
    ExportResult result;
    bool deep;
    std::vector<std::string> expected;
  } rows[] = {
      {"intact", Succeeded(10, 0), false, {"10通のメッセージを out.txt に書き込みました．"}},
      {"off the grid, left out",
       Succeeded(4, 6),
       false,
       {"4通のメッセージを out.txt に書き込みました．",
        "512バイトのグリッド外で見つかった6通のメッセージはエクスポートしていません．"}},
      {"off the grid, exported", Succeeded(10, 6), true, {"10通のメッセージを out.txt に書き込みました．"}},
      {"data outside every message",
       outside,
       false,
       {"3通のメッセージを out.txt に書き込みました．",
        "どのメッセージにも属さないデータが2か所（700バイト）あり，書き出していません．"}},
      {"the last message cut short",
       cut,
       false,
       {"3通のメッセージを out.txt に書き込みました．",
        "最後のメッセージは，メールボックスを読めなくなったところで終わっています．"}},
      {"the last message without its end line",
       without_end_line,
       false,
       {"3通のメッセージを out.txt に書き込みました．",
        "最後のメッセージには終わりの行がありません（メールボックスがその途中で終わっています）．"}},
      {"a failure",
       failed,
       false,
       {"out.txt: No space left on device", "失敗するまでに2通のメッセージを書き込みました．"}},
  };
  SetLanguage(Language::kEnglish);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ResultDetails(row.result, "out.txt", row.deep), row.expected);
  }
  // The specified sentence stays the box's first line.
  EXPECT_EQ(ResultMessage(Succeeded(10, 0), "out.txt", false),
            "エクスポートに成功しました．\n10通のメッセージを out.txt に書き込みました．");
  EXPECT_EQ(ResultMessage(failed, "out.txt", false).rfind("エクスポートに失敗しました．\nout.txt: ", 0), 0u);
}

}  // namespace
}  // namespace velmora
