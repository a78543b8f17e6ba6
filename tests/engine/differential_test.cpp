// The engine against the plain reference model on seeded random mailboxes,
// under both rules for the starts found inside a message, in the classic
// and the mboxrd format, on every code path this processor can run.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "classic_misreading.h"
#include "classic_writer.h"
#include "code_path.h"
#include "header_gap.h"
#include "lf_text.h"
#include "listing_check.h"
#include "mailbox_format.h"
#include "mboxrd_writer.h"
#include "memory_message_files.h"
#include "memory_stream.h"
#include "message_files.h"
#include "on_path.h"
#include "output_buffer.h"
#include "outside_bytes.h"
#include "random_mailbox.h"
#include "reference_model.h"
#include "scanner.h"
#include "text_scan.h"

namespace velmora {
namespace {

using testing::kPaths;
using testing::OnPath;

// How many of the texts, exported one after another, mail readers misread:
// as the model has each, and also the one after a text that runs on into
// it (misread only when followed, having no "From " line).
std::uint64_t MisreadTexts(const std::vector<std::string>& texts) {
  std::uint64_t misread = 0;
  bool taken_in = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const bool followed = i + 1 < texts.size();
    misread += testing::ReferenceClassicMisread(texts[i], followed) || taken_in;
    taken_in = followed && testing::ReferenceClassicNoEmptyLine(texts[i]);
  }
  return misread;
}

// Calls check(seed, mailbox) for each seeded mailbox on each path.
template <typename Check>
void ForEachMailboxOnEachPath(const Check& check) {
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
      SCOPED_TRACE(std::string(CodePathName(path)) + " path, seed " + std::to_string(seed));
      check(seed, testing::RandomMailbox(seed));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// The scan of mboxrd, eml and maildir: a message behind a cut ends the one
// it lies in.
OutsideScan Cutting() {
  OutsideScan outside;
  outside.hidden = HiddenStarts::kCut;
  return outside;
}

// Each rule for messages behind a cut, the engine's and the model's.
struct HiddenRule {
  HiddenStarts engine;
  testing::ModelHidden model;
  const char* name;
};
constexpr HiddenRule kHiddenRules[] = {{HiddenStarts::kNotLooked, testing::ModelHidden::kNotLooked, ""},
                                       {HiddenStarts::kAlsoExport, testing::ModelHidden::kAlsoExport, ", also export"},
                                       {HiddenStarts::kCut, testing::ModelHidden::kCut, ", cut"}};

// The stretches the scan tells of, as the model lists them.
class StretchCollector final : public StretchObserver {
 public:
  Status OnStretch(const Stretch& stretch) override {
    stretches.push_back({stretch.offset, stretch.size, stretch.kind == StretchKind::kLeftOver, stretch.holds_start});
    return {};
  }
  std::vector<testing::ModelStretch> stretches;
};

// The accounting and the off-grid messages against the model's.
void ExpectSameOutside(const ScanOutcome& outcome, const testing::ModelResult& expected, std::size_t mailbox_size,
                       const std::vector<testing::ModelStretch>& stretches, const std::string& where) {
  ASSERT_EQ(outcome.off_grid, expected.off_grid) << where;
  ASSERT_EQ(outcome.message_bytes, expected.message_bytes) << where;
  ASSERT_EQ(outcome.off_grid_bytes, expected.off_grid_bytes) << where;
  ASSERT_EQ(outcome.left_over_bytes, expected.left_over_bytes) << where;
  ASSERT_EQ(outcome.unclaimed_bytes, expected.unclaimed_bytes) << where;
  ASSERT_EQ(outcome.message_bytes + outcome.off_grid_bytes + outcome.left_over_bytes + outcome.unclaimed_bytes,
            mailbox_size)
      << where;
  ASSERT_EQ(stretches, expected.stretches) << where;
  ASSERT_EQ(outcome.data_stretches, expected.stretches.size()) << where;
}

TEST(Differential, EngineMatchesTheReferenceModel) {
  constexpr std::size_t kWindows[] = {64, 100, 511, 1500, kDefaultWindowSize};
  std::size_t skipped = 0;
  std::size_t inner = 0;
  std::size_t off_grid = 0;
  std::size_t stretches = 0;
  ForEachMailboxOnEachPath([&](std::uint32_t seed, const std::string& mailbox) {
    for (const InnerStarts rule : {InnerStarts::kExportAll, InnerStarts::kSkipLineStarts}) {
      const bool skip = rule == InnerStarts::kSkipLineStarts;
      const bool deep = seed % 2 == 0;
      const HiddenRule& hidden = kHiddenRules[seed / 2 % 3];
      const testing::ModelResult expected = testing::ReferenceExport(mailbox, skip, deep, hidden.model);

      testing::MemorySource source(mailbox);
      testing::MemorySink sink;
      OutputBuffer out(sink, 1 + seed % 700);
      ClassicWriter classic(out);
      MisreadingCounter writer(classic);  // the classic export's own: its bytes must stay the same
      StretchCollector collector;
      OutsideScan outside;
      outside.export_off_grid = deep;
      outside.hidden = hidden.engine;
      outside.stretches = &collector;
      const ScanOutcome outcome = ScanMailbox(source, writer, rule, outside, kWindows[seed % 5]);
      ASSERT_TRUE(out.Flush().ok());
      const std::string where = "seed " + std::to_string(seed) + (skip ? ", skipping line starts" : "") +
                                (deep ? ", deep" : "") + hidden.name;
      ASSERT_EQ(outcome.kind, ScanOutcome::Kind::kComplete) << where;
      ASSERT_EQ(sink.bytes, expected.output) << where << ", mailbox of " << mailbox.size() << " bytes";
      ASSERT_EQ(outcome.messages, expected.messages) << where;
      ASSERT_EQ(outcome.inner_exports, expected.inner_exports) << where;
      ASSERT_EQ(outcome.skipped_starts, expected.skipped_starts) << where;
      ASSERT_EQ(outcome.behind_cuts, expected.behind_cuts) << where;
      ASSERT_EQ(writer.misread(), MisreadTexts(expected.texts)) << where;
      // Bytes are read again only after going back to a start inside a
      // message, or to one off the grid found late.
      ASSERT_LE(outcome.bytes_read, mailbox.size()) << where;
      if (outcome.inner_exports == 0 && outcome.off_grid == 0) {
        ASSERT_EQ(outcome.bytes_reread, 0u) << where;
      }
      ExpectSameOutside(outcome, expected, mailbox.size(), collector.stretches, where);
      if (skip) {
        skipped += outcome.skipped_starts;
        inner += outcome.inner_exports;
        off_grid += outcome.off_grid;
        stretches += collector.stretches.size();
      }
    }
  });
  // The mailboxes do crowd both kinds of start inside a message, messages
  // off the grid and stretches of data.
  EXPECT_GT(skipped, 300u);
  EXPECT_GT(inner, 100u);
  EXPECT_GT(off_grid, 300u);
  EXPECT_GT(stretches, 300u);
}

// A listing takes each body as a summary once an empty line is handed
// over (its size, and whether a line reads >*"From "): every description
// is the one the body's text gives, and the size and the From line are
// the model's, whatever the window cuts.
TEST(Differential, ListingSummarizesBodiesToTheSameDescriptions) {
  constexpr std::size_t kWindows[] = {64, 100, 511, 1500, kDefaultWindowSize};
  testing::SkipCounts counted;
  std::size_t from_lines = 0;
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
      for (const std::string& mailbox : {testing::RandomMailbox(seed), testing::RandomBodiesMailbox(seed)}) {
        const std::size_t window = kWindows[seed % 5];
        const std::string where = std::string(CodePathName(path)) + " path, seed " + std::to_string(seed) +
                                  ", window " + std::to_string(window);
        const std::vector<MessageInfo> summarized = testing::Listed(mailbox, true, window, &counted);
        const std::vector<MessageInfo> whole = testing::Listed(mailbox, false, window);
        const testing::ModelResult expected = testing::ReferenceExport(mailbox, false, true);
        ASSERT_EQ(summarized.size(), whole.size()) << where;
        ASSERT_EQ(summarized.size(), expected.texts.size()) << where;
        for (std::size_t i = 0; i < summarized.size(); ++i) {
          ASSERT_TRUE(testing::SameInfo(summarized[i], whole[i])) << where << ", message " << i;
          ASSERT_EQ(summarized[i].size, expected.texts[i].size()) << where << ", message " << i;
          ASSERT_EQ(summarized[i].from_line, testing::ReferenceClassicMisread(expected.texts[i], false))
              << where << ", message " << i;
          if (summarized[i].from_line) ++from_lines;
        }
      }
    }
  }
  // The bodies were summarized, and From lines found in the summaries.
  EXPECT_GT(counted.skips, 10000u);
  EXPECT_GT(counted.from_lines, 1000u);
  EXPECT_GT(from_lines, 1000u);
}

// A listing finds a start behind a cut as it follows the text, stopping
// after each NUL: the NUL and the start at every place across the vector
// loops' steps, in a summarized body and in a header, are found as a
// whole body's listing and the model find them.
TEST(Differential, AListingFindsAMessageBehindACutWhereverItsRoundsEnd) {
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (const bool in_header : {false, true}) {
      for (std::size_t length = 200; length <= 2000; length += 3) {
        const std::string text = in_header ? "Date: 1\r\nX: " + std::string(length, 'h') + "\r\n"
                                           : "Date: 1\r\n\r\n" + std::string(length, 'b');
        const std::string cut = text + std::string(37, '\0') + "Date: 2\r\n\r\nsecond\r\n.\r\n";
        const std::string mailbox = cut + std::string(512 - cut.size() % 512, '\0') + "Date: 3\r\n\r\nthird\r\n.\r\n";
        const std::string where =
            std::string(CodePathName(path)) + (in_header ? ", header " : ", body ") + std::to_string(length);
        const std::vector<MessageInfo> summarized =
            testing::Listed(mailbox, true, kDefaultWindowSize, nullptr, HiddenStarts::kAlsoExport);
        const std::vector<MessageInfo> whole =
            testing::Listed(mailbox, false, kDefaultWindowSize, nullptr, HiddenStarts::kAlsoExport);
        ASSERT_EQ(summarized.size(), 3u) << where;
        ASSERT_EQ(whole.size(), 3u) << where;
        for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(testing::SameInfo(summarized[i], whole[i])) << where << i;
        const std::uint64_t behind = text.size() + 37;
        EXPECT_EQ(summarized[1].offset, behind) << where;
        EXPECT_EQ(summarized[1].off_grid, behind % 512 != 0) << where;
      }
    }
  }
}

// A message off the grid whose prefix was searched early, in a line longer
// than a quarter of the window, is copied from where the window had already
// moved past, and the window goes back to it; the grid start found before
// that lies beyond the window's new end. The walk after the message must
// stop at the window's end, not run on to that grid start (it read past the
// read buffer: AddressSanitizer reports it in the sanitize build).
TEST(Differential, TheWalkAfterAnOffGridMessageFoundLateStaysInTheWindow) {
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (const std::size_t window : {600, 700, 1100, 1500, 1849}) {
      // The grid message, the armed run after it, the prefix at 20 and its
      // first line to an LF just inside the window's first refill, its end
      // line, then filler (an LF in it) up to the first grid start past the
      // window moved back to 20.
      std::string mailbox = "Date: a\r\n.\r\n" + std::string(8, 'x') + "Date: ";
      mailbox.append(window - 10 - mailbox.size(), 'x');
      mailbox += "\r\n.\r\n";
      const std::size_t grid = (window + 21 + kBlockSize - 1) / kBlockSize * kBlockSize;
      mailbox.append(grid - 8 - mailbox.size(), '~');
      mailbox += "\n";
      mailbox.append(grid - mailbox.size(), '~');
      mailbox += "Date: b\r\n.\r\n";
      mailbox.append(grid + kBlockSize - mailbox.size(), '~');
      for (const bool deep : {false, true}) {
        const std::string where =
            std::string(CodePathName(path)) + " path, window " + std::to_string(window) + (deep ? ", deep" : "");
        const testing::ModelResult expected = testing::ReferenceExport(mailbox, false, deep);
        testing::MemorySource source(mailbox);
        testing::MemorySink sink;
        OutputBuffer out(sink);
        ClassicWriter writer(out);
        StretchCollector collector;
        OutsideScan outside;
        outside.export_off_grid = deep;
        outside.stretches = &collector;
        const ScanOutcome outcome = ScanMailbox(source, writer, InnerStarts::kExportAll, outside, window);
        ASSERT_TRUE(out.Flush().ok()) << where;
        ASSERT_EQ(outcome.kind, ScanOutcome::Kind::kComplete) << where;
        // The case is the one meant: one message off the grid, at 20, read
        // again after the window had moved past it.
        ASSERT_EQ(expected.off_grid_offsets, std::vector<std::uint64_t>{20}) << where;
        ASSERT_GT(outcome.bytes_reread, 0u) << where;
        ASSERT_EQ(sink.bytes, expected.output) << where;
        ASSERT_EQ(outcome.messages, expected.messages) << where;
        ExpectSameOutside(outcome, expected, mailbox.size(), collector.stretches, where);
      }
    }
  }
}

// Each message's text, as the scan hands it over.
class CollectingWriter final : public FinalWriter {
 public:
  // With room, takes the messages in place, in pieces of that size.
  explicit CollectingWriter(std::size_t room = 0) : room_(room), buffer_(room + kScratchSlack, '\0') {}
  Status BeginMessage(std::uint64_t) override {
    texts.emplace_back();
    return {};
  }
  Status Append(const char* data, std::size_t n) override {
    texts.back().append(data, n);
    return {};
  }
  Status EndMessage(bool) override { return {}; }
  char* Space(std::size_t* room) override {
    *room = room_;
    return room_ == 0 ? nullptr : buffer_.data();
  }
  Status Commit(std::size_t n) override { return Append(buffer_.data(), n); }
  std::vector<std::string> texts;

 private:
  std::size_t room_;
  std::string buffer_;
};

// An intact mailbox with bytes cut out or put in at one place: with off-grid
// messages exported, every message comes back whole (as the text of an
// export of its own), but the one the place lies in, and the one after it
// when the place took its end line (the message before then runs on
// through it). The engine agrees with the model on all of it.
TEST(Differential, MessagesAfterBytesCutOutOrPutInComeBackWhole) {
  constexpr std::size_t kWindows[] = {64, 700, 4096, kDefaultWindowSize};
  std::size_t shifted = 0;
  std::size_t behind_cuts = 0;
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
      const testing::IntactMailbox intact = testing::RandomIntactMailbox(seed);
      std::mt19937 rng(seed);
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, intact.bytes.size())(rng);
      const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 700)(rng);
      const bool cut = seed % 3 != 0;
      std::string mailbox = intact.bytes;
      std::size_t touched_end = at;  // the place: [at, touched_end]
      if (cut) {
        touched_end = std::min(at + n, mailbox.size());
        mailbox.erase(at, n);
      } else {
        std::string put(n, ' ');
        for (char& c : put) c = "abc xyz:-0123"[std::uniform_int_distribution<int>(0, 12)(rng)];
        mailbox.insert(at, put);
      }
      const std::string where = std::string(CodePathName(path)) + " path, seed " + std::to_string(seed) +
                                (cut ? ", cut " : ", put in ") + std::to_string(n) + " at " + std::to_string(at);
      for (const InnerStarts rule : {InnerStarts::kExportAll, InnerStarts::kSkipLineStarts}) {
        for (const HiddenRule& hidden : kHiddenRules) {
          SCOPED_TRACE(hidden.name);
          testing::MemorySource source(mailbox);
          CollectingWriter writer;
          OutsideScan outside;
          outside.export_off_grid = true;
          outside.hidden = hidden.engine;
          const ScanOutcome outcome = ScanMailbox(source, writer, rule, outside, kWindows[seed % 4]);
          ASSERT_EQ(outcome.kind, ScanOutcome::Kind::kComplete) << where;
          const testing::ModelResult expected =
              testing::ReferenceExport(mailbox, rule == InnerStarts::kSkipLineStarts, true, hidden.model);
          ASSERT_EQ(writer.texts, expected.texts) << where;
          ASSERT_EQ(outcome.behind_cuts, expected.behind_cuts) << where;
          behind_cuts += outcome.behind_cuts;
          bool after_lost_end_line = false;
          for (std::size_t m = 0; m < intact.stored.size(); ++m) {
            const auto [first, end] = intact.stored[m];
            const bool through = first <= touched_end && at < end && (cut || at > first);
            // Where the message behind the cut is found (right behind filler
            // the cut left), it comes back whole too.
            const bool found_behind = hidden.engine != HiddenStarts::kNotLooked && cut && first > touched_end &&
                                      first - n > 0 && mailbox[first - n - 1] == '\0';
            if (!through && (!after_lost_end_line || found_behind)) {
              ASSERT_NE(std::find(writer.texts.begin(), writer.texts.end(), intact.texts[m]), writer.texts.end())
                  << where << ": message " << m << " at " << first;
            }
            // The end line is lost when the place takes one of its bytes or
            // comes right before it (its dot is then no line start).
            after_lost_end_line = through && touched_end >= end - 3;
          }
          shifted += outcome.off_grid;
        }
      }
    }
  }
  EXPECT_GT(shifted, 1000u);     // the places do shift messages off the grid
  EXPECT_GT(behind_cuts, 300u);  // and leave messages behind a cut
}

TEST(Differential, MboxrdMatchesTheReferenceModel) {
  constexpr std::size_t kWindows[] = {64, 333, 1500, kDefaultWindowSize};
  ForEachMailboxOnEachPath([&](std::uint32_t seed, const std::string& mailbox) {
    testing::MemorySource source(mailbox);
    testing::MemorySink sink;
    OutputBuffer out(sink, 1 + seed % 2000);
    MboxrdWriter writer(out);
    HeaderGap gap(writer);
    const ScanOutcome outcome = ScanMailbox(source, gap, InnerStarts::kSkipLineStarts, Cutting(), kWindows[seed % 4]);
    ASSERT_TRUE(out.Flush().ok());
    ASSERT_EQ(outcome.kind, ScanOutcome::Kind::kComplete);
    ASSERT_EQ(sink.bytes, testing::ReferenceMboxrd(mailbox)) << "mailbox of " << mailbox.size() << " bytes";
  });
}

// One file per message, lines as stored (eml) or with LF (maildir): each
// file is one of the messages the model exports when it skips the starts
// at line starts inside a message.
TEST(Differential, MessageFilesMatchTheReferenceModel) {
  constexpr std::size_t kWindows[] = {64, 333, 1500, kDefaultWindowSize};
  ForEachMailboxOnEachPath([&](std::uint32_t seed, const std::string& mailbox) {
    const std::vector<std::string> texts = testing::ReferenceModernTexts(mailbox);
    for (const bool lf : {false, true}) {
      SCOPED_TRACE(lf ? "LF" : "as stored");
      testing::MemorySource source(mailbox);
      testing::MemoryMessageFiles files;
      MessageFileWriter files_writer(files);
      LfText lf_text(files_writer);
      HeaderGap gap(lf ? static_cast<MessageWriter&>(lf_text) : files_writer);
      const ScanOutcome outcome = ScanMailbox(source, gap, InnerStarts::kSkipLineStarts, Cutting(), kWindows[seed % 4]);
      ASSERT_EQ(outcome.kind, ScanOutcome::Kind::kComplete);
      ASSERT_EQ(files.placed.size(), texts.size());
      for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(files.placed[i], lf ? testing::ReferenceLfText(texts[i]) : texts[i])
            << "message " << i << " of a mailbox of " << mailbox.size() << " bytes";
      }
    }
  });
}

// The line conversion alone, on texts crowded with what it must get right
// (CR before LF or not, ">" and "From " at line starts, lines shorter and
// longer than a vector block), cut into pieces anywhere.
TEST(Differential, MboxrdLinesMatchThePlainConversion) {
  static constexpr std::string_view kPieces[] = {"\r\n", "\r",       "\n",     ">",       "From ", "F",
                                                 "x",    "abcdefgh", "\r\r\n", ">>From ", "Fro",   " "};
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    std::uint32_t state = 1;
    const auto next = [&state](std::uint32_t below) {
      state = state * 1103515245 + 12345;
      return (state >> 8) % below;
    };
    for (int round = 0; round < 4000; ++round) {
      std::string text = "Date: 1\r\n\r\n";
      for (std::uint32_t k = next(200); k > 0; --k) text += kPieces[next(std::size(kPieces))];
      SCOPED_TRACE(std::string(CodePathName(path)) + " path, round " + std::to_string(round));
      testing::MemorySink sink;
      OutputBuffer out(sink, 200 + next(900));
      MboxrdWriter writer(out);
      ASSERT_TRUE(writer.BeginMessage(0).ok());
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = std::min<std::size_t>(text.size() - at, 1 + next(300));
        ASSERT_TRUE(writer.Append(text.data() + at, n).ok());
        at += n;
      }
      ASSERT_TRUE(writer.EndMessage(true).ok());
      ASSERT_TRUE(out.Flush().ok());
      ASSERT_EQ(sink.bytes, MboxrdSeparator(text) + testing::ReferenceMboxrdText(text) + "\n") << text;
    }
  }
}

// What mail readers misread of classic messages, on texts crowded with
// what decides it (">" and "From " at line starts and inside lines, empty
// lines of LF and of CR LF, or none, lines longer than a vector block),
// handed over in pieces cut anywhere, by Append and in place.
TEST(Differential, ClassicMisreadingMatchesThePlainRule) {
  static constexpr std::string_view kPieces[] = {
      "\r\n",   "\r",
      "\n",     ">",
      "From ",  "F",
      "x",      "abcdefgh",
      "\r\r\n", ">>From ",
      "Fro",    " ",
      "m ",     "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"};
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    std::uint32_t state = 7;
    const auto next = [&state](std::uint32_t below) {
      state = state * 1103515245 + 12345;
      return (state >> 8) % below;
    };
    std::uint64_t misread = 0;
    for (int round = 0; round < 4000; ++round) {
      std::string texts[2];
      for (std::string& text : texts) {
        text = "Date: 1\r\n";
        for (std::uint32_t k = next(120); k > 0; --k) text += kPieces[next(std::size(kPieces))];
      }
      const bool in_place = round % 2 == 0;
      SCOPED_TRACE(std::string(CodePathName(path)) + " path, round " + std::to_string(round) +
                   (in_place ? ", in place" : ", by Append"));
      testing::MemorySink sink;
      OutputBuffer out(sink, 200 + next(900));
      ClassicWriter classic(out);
      MisreadingCounter counter(classic);
      for (const std::string& text : texts) {
        ASSERT_TRUE(counter.BeginMessage(0).ok());
        for (std::size_t at = 0; at < text.size();) {
          std::size_t n = std::min<std::size_t>(text.size() - at, 1 + next(300));
          if (in_place) {
            std::size_t room = 0;
            char* space = counter.Space(&room);
            ASSERT_NE(space, nullptr);
            n = std::min(n, room);
            std::copy_n(text.data() + at, n, space);
            ASSERT_TRUE(counter.Commit(n).ok());
          } else {
            ASSERT_TRUE(counter.Append(text.data() + at, n).ok());
          }
          at += n;
        }
        ASSERT_TRUE(counter.EndMessage(true).ok());
      }
      ASSERT_TRUE(out.Flush().ok());
      ASSERT_EQ(sink.bytes, "From export\r\n" + texts[0] + "From export\r\n" + texts[1]);
      const std::uint64_t expected = MisreadTexts({texts[0], texts[1]});
      ASSERT_EQ(counter.misread(), expected) << texts[0] << "\n----\n" << texts[1];
      ASSERT_EQ(counter.run_together(), testing::ReferenceClassicNoEmptyLine(texts[0]) ? 2u : 0u);
      misread += expected;
    }
    // Both verdicts are common in these texts.
    EXPECT_GT(misread, 2000u);
    EXPECT_LT(misread, 7000u);
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A message behind a cut, its NUL and its start at every place relative to
// the end of the part of the read window being copied, under each rule.
TEST(Differential, AMessageBehindACutIsFoundWhereverTheWindowEnds) {
  const std::string cut = "Date: 1\r\n\r\nBody of mes" + std::string(37, '\0') + "Date: 2\r\n\r\nsecond\r\n.\r\n";
  std::string mailbox = cut + std::string(512 - cut.size(), '\0') + "Date: 3\r\n\r\nthird\r\n.\r\n";
  for (const HiddenRule& hidden : kHiddenRules) {
    const testing::ModelResult expected = testing::ReferenceExport(mailbox, true, false, hidden.model);
    ASSERT_EQ(expected.behind_cuts, hidden.engine == HiddenStarts::kNotLooked ? 0u : 1u);
    for (std::size_t window = 64; window <= 200; ++window) {
      SCOPED_TRACE(std::string(hidden.name) + ", window " + std::to_string(window));
      testing::MemorySource source(mailbox);
      CollectingWriter writer;
      OutsideScan outside;
      outside.hidden = hidden.engine;
      const ScanOutcome outcome = ScanMailbox(source, writer, InnerStarts::kSkipLineStarts, outside, window);
      ASSERT_EQ(writer.texts, expected.texts);
      ASSERT_EQ(outcome.behind_cuts, expected.behind_cuts);
    }
  }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// A message behind a cut, its NUL and its start at every place relative to
// the end of a piece of the room the writer offers in place, on each code
// path, under each rule.
TEST(Differential, AMessageBehindACutIsFoundWhereverTheWritersRoomEnds) {
  const std::string cut =
      "Date: 1\r\n\r\n" + std::string(300, 'b') + std::string(37, '\0') + "Date: 2\r\n\r\nsecond\r\n.\r\n";
  std::string mailbox = cut + std::string(1024 - cut.size(), '\0') + "Date: 3\r\n\r\nthird\r\n.\r\n";
  for (const CodePath path : kPaths) {
    const OnPath on(path);
    if (!on.available()) continue;
    for (const HiddenRule& hidden : kHiddenRules) {
      const testing::ModelResult expected = testing::ReferenceExport(mailbox, true, false, hidden.model);
      ASSERT_EQ(expected.behind_cuts, hidden.engine == HiddenStarts::kNotLooked ? 0u : 1u);
      for (std::size_t room = 256; room <= 400; ++room) {
        SCOPED_TRACE(std::string(CodePathName(path)) + hidden.name + ", room " + std::to_string(room));
        testing::MemorySource source(mailbox);
        CollectingWriter writer(room);
        OutsideScan outside;
        outside.hidden = hidden.engine;
        const ScanOutcome outcome = ScanMailbox(source, writer, InnerStarts::kSkipLineStarts, outside);
        ASSERT_EQ(writer.texts, expected.texts);
        ASSERT_EQ(outcome.behind_cuts, expected.behind_cuts);
      }
    }
  }
}

}  // namespace
}  // namespace velmora
