// Fuzz target: the engine must never crash and must always agree with the
// plain reference model, in every format (eml and maildir through their one
// file per message in memory), on every code path the processor can run. The
// first input byte picks the read window size, so that refills land
// everywhere; the rest is the mailbox.
//
// The mboxrd output is also read back the way a mail reader does: it must
// split into exactly the messages found, each the message's text with LF
// line ends once unquoted.
//
// The scan that skips line starts inside a message must agree with the
// model of that rule too. And the input, cut into message texts, is stored
// as an intact mailbox: that scan must give back each text exactly once,
// whole, plus only the starts that fall inside a line, each a tail of the
// message it lies in. A listing that summarizes bodies must describe each
// message as the one given every body's text, with the model's size and
// From line. The export with off-grid messages must agree with
// the model, byte accounting included; and the intact mailbox with bytes
// cut out at one place must give back every message the cut missed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
#include "output_buffer.h"
#include "reference_model.h"
#include "scanner.h"

namespace {

[[noreturn]] void Fail(const char* what, std::size_t window) {
  std::fprintf(stderr, "%s (window %zu)\n", what, window);
  std::abort();
}

// Each message's text, as the scan hands it over.
class CollectingWriter final : public velmora::FinalWriter {
 public:
  velmora::Status BeginMessage(std::uint64_t) override {
    texts.emplace_back();
    return {};
  }
  velmora::Status Append(const char* data, std::size_t n) override {
    texts.back().append(data, n);
    return {};
  }
  velmora::Status EndMessage(bool) override { return {}; }
  std::vector<std::string> texts;
};

// CR LF as LF, and a line end added to a text without one at its end.
std::string AsLfText(const std::string& text) {
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  }
  if (lf.empty() || lf.back() != '\n') lf += '\n';
  return lf;
}

// Splits an mboxrd file at its "From " lines and undoes the quoting.
std::vector<std::string> ReadMboxrd(const std::string& mbox, std::size_t window) {
  std::vector<std::string> messages;
  std::size_t pos = 0;
  while (pos < mbox.size()) {
    if (mbox.compare(pos, 5, "From ") != 0) Fail("mboxrd: no separator line where a message starts", window);
    const std::size_t separator_end = mbox.find('\n', pos);
    // "From " sender, a blank, 24 characters of date.
    const std::string_view separator(mbox.data() + pos, separator_end - pos);
    const std::size_t blank = separator.find(' ', 5);
    if (blank == std::string_view::npos || separator.size() != blank + 1 + 24 || blank == 5) {
      Fail("mboxrd: malformed separator line", window);
    }
    std::size_t next = mbox.find("\nFrom ", separator_end);
    next = next == std::string::npos ? mbox.size() : next + 1;
    std::string text = mbox.substr(separator_end + 1, next - separator_end - 1);
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "\n\n") != 0) Fail("mboxrd: no empty line", window);
    text.pop_back();
    std::string unquoted;
    for (std::size_t line = 0; line < text.size();) {
      const std::size_t end = text.find('\n', line) + 1;
      std::size_t quotes = line;
      while (quotes < end && text[quotes] == '>') ++quotes;
      const bool quoted = quotes > line && text.compare(quotes, 5, "From ") == 0;
      unquoted.append(text, quoted ? line + 1 : line, end - (quoted ? line + 1 : line));
      line = end;
    }
    messages.push_back(unquoted);
    pos = next;
  }
  return messages;
}

// The input cut at each 0x01 byte into texts, each stored as the mail
// client stores a message: a start line, dot-stuffed lines, the end line,
// filler up to the next block.
struct Intact {
  std::string mailbox;
  std::vector<std::string> texts;                           // as an export gives them back
  std::vector<std::pair<std::size_t, std::size_t>> stored;  // each one's first byte and the end of its end line
  std::vector<std::size_t> mid_lines;                       // of each, the starts that fall inside one of its lines
};

Intact StoreIntact(std::string_view input) {
  Intact intact;
  for (std::size_t from = 0; from <= input.size();) {
    std::size_t cut = input.find('\x01', from);
    if (cut == std::string_view::npos) cut = input.size();
    std::string text = "Date: x\r\n" + std::string(input.substr(from, cut - from));
    if (text.back() != '\n') text += "\r\n";
    const std::size_t start = intact.mailbox.size();
    for (std::size_t line = 0; line < text.size();) {
      const std::size_t end = text.find('\n', line) + 1;
      if (text[line] == '.') intact.mailbox += '.';
      intact.mailbox.append(text, line, end - line);
      line = end;
    }
    intact.mailbox += ".\r\n";
    intact.stored.emplace_back(start, intact.mailbox.size());
    std::size_t mid_lines = 0;
    for (std::size_t b = start + 512; b < intact.mailbox.size(); b += 512) {
      const std::string_view at = std::string_view(intact.mailbox).substr(b);
      if (velmora::IsMessageStart(at.data(), at.size()) && intact.mailbox[b - 1] != '\n') ++mid_lines;
    }
    intact.mailbox.resize((intact.mailbox.size() + 511) / 512 * 512, '~');
    intact.texts.push_back(std::move(text));
    intact.mid_lines.push_back(mid_lines);
    from = cut + 1;
  }
  return intact;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return tail.size() <= text.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void CheckEachMessageOnce(std::string_view input, std::size_t window) {
  const Intact intact = StoreIntact(input);
  velmora::testing::MemorySource source(intact.mailbox);
  CollectingWriter found;
  if (velmora::ScanMailbox(source, found, velmora::InnerStarts::kSkipLineStarts, window).kind !=
      velmora::ScanOutcome::Kind::kComplete) {
    Fail("intact mailbox: scan failed", window);
  }
  std::size_t next = 0;
  for (std::size_t i = 0; i < intact.texts.size(); ++i) {
    if (next >= found.texts.size() || found.texts[next++] != intact.texts[i]) {
      Fail("intact mailbox: a message is missing or changed", window);
    }
    for (std::size_t k = 0; k < intact.mid_lines[i]; ++k) {
      if (next >= found.texts.size() || !EndsWith(intact.texts[i], found.texts[next++])) {
        Fail("intact mailbox: a start inside a line is not the tail of its message", window);
      }
    }
  }
  if (next != found.texts.size()) Fail("intact mailbox: more messages than stored", window);
}

// The intact mailbox with bytes cut out at one place (picked from the
// input): with off-grid messages exported, each message comes back whole,
// but the one the cut lies in and the one after it when the cut took its
// end line.
void CheckCutMailbox(std::string_view input, std::size_t window, std::uint8_t pick) {
  const Intact intact = StoreIntact(input);
  std::string mailbox = intact.mailbox;
  const std::size_t at = (std::size_t{pick} * 131 + input.size() * 7) % (mailbox.size() + 1);
  const std::size_t n = 1 + (std::size_t{pick} * 37 + input.size()) % 700;
  const std::size_t touched_end = std::min(at + n, mailbox.size());
  mailbox.erase(at, n);
  velmora::testing::MemorySource source(mailbox);
  CollectingWriter found;
  velmora::OutsideScan outside;
  outside.export_off_grid = true;
  if (velmora::ScanMailbox(source, found, velmora::InnerStarts::kSkipLineStarts, outside, window).kind !=
      velmora::ScanOutcome::Kind::kComplete) {
    Fail("cut mailbox: scan failed", window);
  }
  if (found.texts != velmora::testing::ReferenceExport(mailbox, true, true).texts) {
    Fail("cut mailbox: engine and reference model disagree", window);
  }
  bool after_lost_end_line = false;
  for (std::size_t i = 0; i < intact.texts.size(); ++i) {
    const auto [first, end] = intact.stored[i];
    const bool through = first <= touched_end && at < end;
    if (!through && !after_lost_end_line &&
        std::find(found.texts.begin(), found.texts.end(), intact.texts[i]) == found.texts.end()) {
      Fail("cut mailbox: a message off the cut is not given back whole", window);
    }
    after_lost_end_line = through && touched_end >= end - 3;
  }
}

// The export with off-grid messages against the model, and every byte
// accounted for once.
void CheckDeep(std::string_view mailbox, std::size_t window) {
  const velmora::testing::ModelResult expected =
      velmora::testing::ReferenceExport(mailbox, false, true, velmora::testing::ModelHidden::kAlsoExport);
  velmora::testing::MemorySource source(mailbox);
  velmora::testing::MemorySink sink;
  velmora::OutputBuffer out(sink);
  velmora::ClassicWriter writer(out);
  velmora::OutsideScan outside;
  outside.export_off_grid = true;
  outside.hidden = velmora::HiddenStarts::kAlsoExport;  // the classic format with --deep
  const velmora::ScanOutcome outcome =
      velmora::ScanMailbox(source, writer, velmora::InnerStarts::kExportAll, outside, window);
  if (outcome.kind != velmora::ScanOutcome::Kind::kComplete || !out.Flush().ok() || sink.bytes != expected.output ||
      outcome.off_grid != expected.off_grid) {
    Fail("deep: engine and reference model disagree", window);
  }
  if (outcome.message_bytes != expected.message_bytes || outcome.off_grid_bytes != expected.off_grid_bytes ||
      outcome.left_over_bytes != expected.left_over_bytes || outcome.unclaimed_bytes != expected.unclaimed_bytes ||
      outcome.data_stretches != expected.stretches.size() ||
      outcome.message_bytes + outcome.off_grid_bytes + outcome.left_over_bytes + outcome.unclaimed_bytes !=
          mailbox.size()) {
    Fail("deep: the bytes are not accounted for as the model does", window);
  }
}

// The listing, bodies summarized and as text, against each other and the
// model.
void CheckListing(std::string_view mailbox, std::size_t window, const velmora::testing::ModelResult& deep) {
  const std::vector<velmora::MessageInfo> summarized = velmora::testing::Listed(mailbox, true, window);
  const std::vector<velmora::MessageInfo> whole = velmora::testing::Listed(mailbox, false, window);
  if (summarized.size() != whole.size() || summarized.size() != deep.texts.size()) {
    Fail("listing: not one description for each message of the reference model", window);
  }
  for (std::size_t i = 0; i < summarized.size(); ++i) {
    if (!velmora::testing::SameInfo(summarized[i], whole[i])) Fail("listing: a summarized body changed it", window);
    if (summarized[i].size != deep.texts[i].size() ||
        summarized[i].from_line != velmora::testing::ReferenceClassicMisread(deep.texts[i], false)) {
      Fail("listing: size or From line and reference model disagree", window);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t window = 64 + std::size_t{data[0]} * 7;
  const std::string_view mailbox(reinterpret_cast<const char*>(data + 1), size - 1);

  velmora::testing::MemorySource source(mailbox);
  const velmora::testing::ModelResult expected = velmora::testing::ReferenceExport(mailbox);
  const velmora::testing::ModelResult expected_once = velmora::testing::ReferenceExport(mailbox, true);
  const std::string expected_mbox = velmora::testing::ReferenceMboxrd(mailbox);
  const velmora::testing::ModelResult expected_deep = velmora::testing::ReferenceExport(mailbox, false, true);
  const std::vector<std::string> expected_modern = velmora::testing::ReferenceModernTexts(mailbox);
  for (const velmora::CodePath path :
       {velmora::CodePath::kPortable, velmora::CodePath::kAvx2, velmora::CodePath::kAvx512}) {
    if (!velmora::ForceCodePath(path)) continue;
    velmora::testing::MemorySink sink;
    velmora::OutputBuffer out(sink, 1 + data[0]);
    velmora::ClassicWriter writer(out);
    const velmora::ScanOutcome outcome = velmora::ScanMailbox(source, writer, window);
    if (outcome.kind != velmora::ScanOutcome::Kind::kComplete || !out.Flush().ok() || sink.bytes != expected.output) {
      Fail("engine and reference model disagree", window);
    }

    velmora::testing::MemorySink once_sink;
    velmora::OutputBuffer once_out(once_sink, 1 + data[0]);
    velmora::ClassicWriter once_writer(once_out);
    if (velmora::ScanMailbox(source, once_writer, velmora::InnerStarts::kSkipLineStarts, window).kind !=
            velmora::ScanOutcome::Kind::kComplete ||
        !once_out.Flush().ok() || once_sink.bytes != expected_once.output) {
      Fail("skipping line starts: engine and reference model disagree", window);
    }
    CheckEachMessageOnce(mailbox, window);
    CheckDeep(mailbox, window);
    CheckCutMailbox(mailbox, window, data[0]);
    CheckListing(mailbox, window, expected_deep);

    velmora::testing::MemorySink mbox_sink;
    velmora::OutputBuffer mbox_out(mbox_sink, 1 + std::size_t{data[0]} * 9);  // also filled in place
    velmora::MboxrdWriter mboxrd(mbox_out);
    velmora::HeaderGap mbox_gap(mboxrd);
    velmora::OutsideScan cutting;  // mboxrd, eml and maildir end a message where one behind a cut begins
    cutting.hidden = velmora::HiddenStarts::kCut;
    if (velmora::ScanMailbox(source, mbox_gap, velmora::InnerStarts::kSkipLineStarts, cutting, window).kind !=
            velmora::ScanOutcome::Kind::kComplete ||
        !mbox_out.Flush().ok() || mbox_sink.bytes != expected_mbox) {
      Fail("mboxrd export and reference model disagree", window);
    }

    // One file per message: eml's lines as stored, maildir's turned to LF.
    for (const bool lf : {false, true}) {
      velmora::testing::MemoryMessageFiles files;
      velmora::MessageFileWriter files_writer(files);
      velmora::LfText lf_text(files_writer);
      velmora::HeaderGap files_in(lf ? static_cast<velmora::MessageWriter&>(lf_text) : files_writer);
      if (velmora::ScanMailbox(source, files_in, velmora::InnerStarts::kSkipLineStarts, cutting, window).kind !=
              velmora::ScanOutcome::Kind::kComplete ||
          files.placed.size() != expected_modern.size()) {
        Fail("message files: not one for each message of the reference model", window);
      }
      for (std::size_t i = 0; i < files.placed.size(); ++i) {
        const std::string& text = expected_modern[i];
        if (files.placed[i] != (lf ? velmora::testing::ReferenceLfText(text) : text)) {
          Fail("message files: a file and the reference model disagree", window);
        }
      }
    }
  }
  velmora::UseBestCodePath();

  // What every path wrote, read back as a mail reader does.
  const std::vector<std::string> read_back = ReadMboxrd(expected_mbox, window);
  if (read_back.size() != expected_modern.size()) Fail("mboxrd: wrong number of messages", window);
  for (std::size_t i = 0; i < read_back.size(); ++i) {
    if (read_back[i] != AsLfText(expected_modern[i])) Fail("mboxrd: a message changed", window);
  }
  return 0;
}
