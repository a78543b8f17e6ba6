// Fuzz target: the engine must never crash and must always agree with the
// plain reference model. The first input byte picks the read window size,
// so that refills land everywhere; the rest is the mailbox.
//
// The same mailbox is also written as mboxrd, and read back the way a mail
// reader does: it must split into exactly the messages found, each the
// message's text with LF line ends once unquoted.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "classic_writer.h"
#include "mboxrd_writer.h"
#include "memory_stream.h"
#include "output_buffer.h"
#include "reference_model.h"
#include "scanner.h"

namespace {

[[noreturn]] void Fail(const char* what, std::size_t window) {
  std::fprintf(stderr, "%s (window %zu)\n", what, window);
  std::abort();
}

// Each message's text, as the scan hands it over.
class CollectingWriter final : public velmora::MessageWriter {
 public:
  int BeginMessage(std::uint64_t) override {
    texts.emplace_back();
    return 0;
  }
  int Append(const char* data, std::size_t n) override {
    texts.back().append(data, n);
    return 0;
  }
  int EndMessage(bool) override { return 0; }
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

}  // namespace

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
    Fail("engine and reference model disagree", window);
  }

  CollectingWriter collected;
  velmora::ScanMailbox(source, collected, window);
  velmora::testing::MemorySink mbox_sink;
  velmora::OutputBuffer mbox_out(mbox_sink, 1 + data[0]);
  velmora::MboxrdWriter mboxrd(mbox_out);
  if (velmora::ScanMailbox(source, mboxrd, window).kind != velmora::ScanOutcome::Kind::kComplete ||
      mbox_out.Flush() != 0) {
    Fail("mboxrd export failed", window);
  }
  const std::vector<std::string> read_back = ReadMboxrd(mbox_sink.bytes, window);
  if (read_back.size() != collected.texts.size()) Fail("mboxrd: wrong number of messages", window);
  for (std::size_t i = 0; i < read_back.size(); ++i) {
    if (read_back[i] != AsLfText(collected.texts[i])) Fail("mboxrd: a message changed", window);
  }
  return 0;
}
