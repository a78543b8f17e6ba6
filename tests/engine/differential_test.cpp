// The engine against the plain reference model on seeded random mailboxes,
// under both rules for the starts found inside a message.
#include <gtest/gtest.h>

#include "classic_writer.h"
#include "memory_stream.h"
#include "output_buffer.h"
#include "random_mailbox.h"
#include "reference_model.h"
#include "scanner.h"

namespace velmora {
namespace {

TEST(Differential, EngineMatchesTheReferenceModel) {
  constexpr std::size_t kWindows[] = {64, 100, 511, 1500, kDefaultWindowSize};
  std::size_t skipped = 0;
  std::size_t inner = 0;
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    const std::string mailbox = testing::RandomMailbox(seed);
    for (const InnerStarts rule : {InnerStarts::kExportAll, InnerStarts::kSkipLineStarts}) {
      const bool skip = rule == InnerStarts::kSkipLineStarts;
      const testing::ModelResult expected = testing::ReferenceExport(mailbox, skip);

      testing::MemorySource source(mailbox);
      testing::MemorySink sink;
      OutputBuffer out(sink, 1 + seed % 700);
      ClassicWriter writer(out);
      const ScanOutcome outcome = ScanMailbox(source, writer, rule, kWindows[seed % 5]);
      ASSERT_EQ(out.Flush(), 0);
      const std::string where = "seed " + std::to_string(seed) + (skip ? ", skipping line starts" : "");
      ASSERT_EQ(outcome.kind, ScanOutcome::Kind::kComplete) << where;
      ASSERT_EQ(sink.bytes, expected.output) << where << ", mailbox of " << mailbox.size() << " bytes";
      ASSERT_EQ(outcome.messages, expected.messages) << where;
      ASSERT_EQ(outcome.inner_exports, expected.inner_exports) << where;
      ASSERT_EQ(outcome.skipped_starts, expected.skipped_starts) << where;
      // Bytes are read again only after going back to a start inside a message.
      ASSERT_LE(outcome.bytes_scanned, mailbox.size()) << where;
      if (outcome.inner_exports == 0) {
        ASSERT_EQ(outcome.bytes_reread, 0u) << where;
      }
      if (skip) {
        skipped += outcome.skipped_starts;
        inner += outcome.inner_exports;
      }
    }
  }
  // The mailboxes do crowd both kinds of start inside a message.
  EXPECT_GT(skipped, 300u);
  EXPECT_GT(inner, 100u);
}

}  // namespace
}  // namespace velmora
