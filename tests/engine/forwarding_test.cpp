// The writers that stand in front of another (counting, looking for what
// mail readers misread, turning CR LF to LF, handing over to a thread)
// must pass every call on: a note one of them dropped would never reach
// the output or the listing behind it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "classic_misreading.h"
#include "header_gap.h"
#include "lf_text.h"
#include "progress_tracking.h"
#include "recording_writer.h"
#include "write_behind.h"

namespace velmora {
namespace {

// Every call a writer can get, as the scan makes them.
void EveryCall(MessageWriter& writer) {
  StretchInfo stretch;
  stretch.offset = 700;
  stretch.size = 12;
  stretch.left_over = true;
  stretch.first_line = "junk";
  writer.NoteStretch(stretch);
  writer.NoteOffGrid(true);
  writer.NoteInnerStart(true);
  ASSERT_TRUE(writer.BeginMessage(1024).ok());
  ASSERT_TRUE(writer.Append("Date: x\n\nbody\n", 14).ok());
  std::size_t room = 0;
  if (char* space = writer.Space(&room); space != nullptr && room >= 5) {
    std::memcpy(space, "more\n", 5);
    ASSERT_TRUE(writer.Commit(5).ok());
  } else {
    ASSERT_TRUE(writer.Append("more\n", 5).ok());
  }
  // The scan summarizes a body only for a writer that asks for it.
  if (writer.SummarizesBody()) {
    ASSERT_TRUE(writer.SkipBody(70, false).ok());
    ASSERT_TRUE(writer.SkipBody(std::uint64_t{1} << 50, true).ok());
  }
  ASSERT_TRUE(writer.EndMessage(false).ok());
  writer.NoteInnerStart(false);
  ASSERT_TRUE(writer.BeginMessage(2048).ok());
  ASSERT_TRUE(writer.EndMessage(true).ok());
}

struct Wrapper {
  const char* name;
  bool passes_summaries;  // on to a writer that takes them
  // The wrapper in front of `inner`, and what must be done before the
  // recorder has seen everything.
  std::function<std::unique_ptr<MessageWriter>(MessageWriter& inner)> make;
};

TEST(Forwarding, EveryWrapperPassesEveryCallOn) {
  // A summary of 2^50 bytes is more than a WriteBehind record holds. LfText
  // takes every body as text, since it hands on converted text.
  const std::string skipped = "K" + std::to_string(70 + (std::uint64_t{1} << 50)) + "f ";
  const Wrapper wrappers[] = {
      {"MessageCounter", true, [](MessageWriter& inner) { return std::make_unique<MessageCounter>(inner); }},
      {"MisreadingCounter", true, [](MessageWriter& inner) { return std::make_unique<MisreadingCounter>(inner); }},
      {"LfText", false, [](MessageWriter& inner) { return std::make_unique<LfText>(inner); }},
      {"HeaderGap", true, [](MessageWriter& inner) { return std::make_unique<HeaderGap>(inner); }},
      {"WriteBehind", true,
       [](MessageWriter& inner) {
         auto behind = std::make_unique<WriteBehind>(inner);
         EXPECT_TRUE(behind->Start());
         return behind;
       }},
  };
  for (const Wrapper& wrapper : wrappers) {
    SCOPED_TRACE(wrapper.name);
    Recorder recorder(0, true);
    {
      std::unique_ptr<MessageWriter> front = wrapper.make(recorder);
      EveryCall(*front);
    }  // a WriteBehind hands everything over as it goes
    EXPECT_EQ(recorder.log(), "S700+12l-junk C I B1024 [Date: x\n\nbody\nmore\n] " +
                                  (wrapper.passes_summaries ? skipped : "") + "e i B2048 E ");
  }
}

}  // namespace
}  // namespace velmora
