// The engine against the plain reference model on seeded random mailboxes.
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
  for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
    const std::string mailbox = testing::RandomMailbox(seed);
    const testing::ModelResult expected = testing::ReferenceExport(mailbox);

    testing::MemorySource source(mailbox);
    testing::MemorySink sink;
    OutputBuffer out(sink, 1 + seed % 700);
    ClassicWriter writer(out);
    const ScanOutcome outcome = ScanMailbox(source, writer, kWindows[seed % 5]);
    ASSERT_EQ(out.Flush(), 0);
    ASSERT_EQ(outcome.kind, ScanOutcome::Kind::kComplete) << "seed " << seed;
    ASSERT_EQ(sink.bytes, expected.output) << "seed " << seed << ", mailbox of " << mailbox.size() << " bytes";
    ASSERT_EQ(outcome.messages, expected.messages) << "seed " << seed;
  }
}

}  // namespace
}  // namespace velmora
