// Fuzz target: the engine must never crash and must always agree with the
// plain reference model. The first input byte picks the read window size,
// so that refills land everywhere; the rest is the mailbox.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "classic_writer.h"
#include "memory_stream.h"
#include "output_buffer.h"
#include "reference_model.h"
#include "scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t window = 64 + std::size_t{data[0]} * 7;
  const std::string_view mailbox(reinterpret_cast<const char*>(data + 1), size - 1);

  velmora::testing::MemorySource source(mailbox);
  velmora::testing::MemorySink sink;
  velmora::OutputBuffer out(sink, 1 + data[0]);
  velmora::ClassicWriter writer(out);
  const velmora::ScanOutcome outcome = velmora::ScanMailbox(source, writer, window);
  if (outcome.kind != velmora::ScanOutcome::Kind::kComplete || out.Flush() != 0 ||
      sink.bytes != velmora::testing::ReferenceExport(mailbox).output) {
    std::fprintf(stderr, "engine and reference model disagree (window %zu)\n", window);
    std::abort();
  }
  return 0;
}
