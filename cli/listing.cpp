#include "listing.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli.h"
#include "velmora/core/failure_text.h"
#include "velmora/core/header_text.h"
#include "velmora/core/texts.h"
#include "velmora/export.h"
#include "visible_text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora::cli {
namespace {

// A header value made safe to print in one column of a line: tabs and
// line breaks become blanks, and what else a terminal would act on is
// shown as an escape (VisibleText).
std::string PrintableText(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return VisibleText(text);
}

// A row's fixed texts (a column's words with the tabs around them), padded
// so that each is copied as one piece of a constant size instead of by a
// call for a few bytes. The row's room (Rows::kRowRoom) takes the padding.
struct FixedText {
  static constexpr std::size_t kPadded = 56;
  char text[kPadded] = {};
  std::size_t size = 0;

  constexpr FixedText(std::string_view words) : size(words.size()) {  // NOLINT: made from its words
    for (std::size_t i = 0; i < words.size(); ++i) text[i] = words[i];
  }
};

char* PutFixed(char* p, const FixedText& fixed) {
  std::memcpy(p, fixed.text, FixedText::kPadded);
  return p + fixed.size;
}

// The columns between a message's size and its date: how it ends, and how a
// start found inside the message before fares (docs/formats.md).
const FixedText& EndAndStartColumns(const MessageInfo& message) {
  static constexpr FixedText kEnded[] = {
      {"\tend\toff-grid\t"}, {"\tend\tblock\t"}, {"\tend\tskipped\t"}, {"\tend\tin-line\t"}};
  static constexpr FixedText kRunOn[] = {
      {"\trun-on\toff-grid\t"}, {"\trun-on\tblock\t"}, {"\trun-on\tskipped\t"}, {"\trun-on\tin-line\t"}};
  // A message behind a cut starts inside it: where it was cut.
  static constexpr FixedText kCut[] = {
      {"\tcut\toff-grid\t"}, {"\tcut\tblock\t"}, {"\tcut\tskipped\t"}, {"\tcut\tin-line\t"}};
  const std::size_t start = message.off_grid ? 0 : !message.inside_previous ? 1 : message.at_line_start ? 2 : 3;
  return message.cut ? kCut[start] : message.terminated ? kEnded[start] : kRunOn[start];
}

// The last column, with the line's end: what mail readers would misread of
// the message in the classic format (ExportStats::misread_messages).
// A header section that runs into its text (header-into-text) is told
// there too: it is why the classic format's message has no empty line, and
// what the other formats mend.
const FixedText& ClassicColumn(const MessageInfo& message) {
  static constexpr FixedText kColumns[] = {{"\t-\n"},
                                           {"\theader-into-text\n"},
                                           {"\ttaken-in\n"},
                                           {"\ttaken-in,header-into-text\n"},
                                           {"\tno-empty-line\n"},
                                           {"\tno-empty-line,header-into-text\n"},
                                           {"\tno-empty-line,taken-in\n"},
                                           {"\tno-empty-line,taken-in,header-into-text\n"},
                                           {"\tfrom-line\n"},
                                           {"\tfrom-line,header-into-text\n"},
                                           {"\tfrom-line,taken-in\n"},
                                           {"\tfrom-line,taken-in,header-into-text\n"},
                                           {"\tfrom-line,no-empty-line\n"},
                                           {"\tfrom-line,no-empty-line,header-into-text\n"},
                                           {"\tfrom-line,no-empty-line,taken-in\n"},
                                           {"\tfrom-line,no-empty-line,taken-in,header-into-text\n"}};
  return kColumns[(message.from_line ? 8 : 0) + (message.no_empty_line ? 4 : 0) + (message.taken_in ? 2 : 0) +
                  (message.header_into_text ? 1 : 0)];
}

// Whether value[i, n) holds a byte that needs a closer look, byte by byte.
bool ShownAsItIsFrom(std::string_view value, std::size_t i) {
  const std::size_t n = value.size();
  for (; i < n; ++i) {
    const char c = value[i];
    if (c < 0x20 || c > 0x7e || c == '\\' || (c == '=' && i + 1 < n && value[i + 1] == '?')) return false;
  }
  return true;
}

#if defined(__SSE2__)

// The bytes of v below 0x20 or above 0x7e (as signed bytes, those from
// 0x80 are below 0x20 too), backslashes and "=": one bit each.
int BytesNeedingALook(__m128i v) {
  const __m128i odd = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7f)));
  return _mm_movemask_epi8(
      _mm_or_si128(odd, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(v, _mm_set1_epi8('=')))));
}

// Printable ASCII without an encoded word or a backslash is shown as it
// is: most header values, and no copies for them. Sixteen bytes at a
// time, the last ones overlapping those before, since a listing looks at
// millions of them; a value of eight to fifteen bytes as its first eight
// and its last eight.
bool ShownAsItIs(std::string_view value) {
  const std::size_t n = value.size();
  const char* const p = value.data();
  if (n >= 16) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      if (BytesNeedingALook(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))) != 0) {
        return ShownAsItIsFrom(value, i);
      }
    }
    return i == n || BytesNeedingALook(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16))) == 0 ||
           ShownAsItIsFrom(value, n - 16);
  }
  if (n >= 8) {
    const __m128i halves = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8)));
    return BytesNeedingALook(halves) == 0 || ShownAsItIsFrom(value, 0);
  }
  return ShownAsItIsFrom(value, 0);
}

#else

// Whether any byte of the eight in word is below 0x20, above 0x7e, a
// backslash or "=" (which may begin an encoded word): the bytes a header
// value is looked at more closely for.
bool WordNeedsALook(std::uint64_t word) {
  constexpr std::uint64_t kOnes = ~std::uint64_t{0} / 255;
  constexpr std::uint64_t kHighs = kOnes * 0x80;
  const auto has_zero = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
  const bool below_blank = ((word - kOnes * 0x20) & ~word & kHighs) != 0;
  const bool above_tilde = (((word + kOnes * (0x7f - 0x7e)) | word) & kHighs) != 0;
  return below_blank || above_tilde || has_zero(word ^ (kOnes * '\\')) || has_zero(word ^ (kOnes * '='));
}

// Printable ASCII without an encoded word or a backslash is shown as it
// is: most header values, and no copies for them. Eight bytes at a time,
// since a listing looks at millions of them.
bool ShownAsItIs(std::string_view value) {
  const std::size_t n = value.size();
  std::size_t i = 0;
  if (n >= 8) {
    // Whole words, the last one overlapping the one before where the
    // size is no multiple of eight.
    std::uint64_t word;
    for (; i + 8 <= n; i += 8) {
      std::memcpy(&word, value.data() + i, sizeof word);
      if (WordNeedsALook(word)) break;
    }
    if (i + 8 > n) {
      std::memcpy(&word, value.data() + n - 8, sizeof word);
      if (!WordNeedsALook(word)) return true;
      i = n - 8;
    }
  }
  return ShownAsItIsFrom(value, i);
}

#endif

// The digits of the widest number a row shows, 2^64 - 1.
constexpr std::size_t kWidestNumber = 20;

// A number in decimal, made two digits at a time from the right and copied
// as one piece of the widest number's size (a row has room for it): a
// listing prints two numbers a row, millions of rows.
char* PutNumber(char* p, std::uint64_t number) {
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
      "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
  char digits[2 * kWidestNumber] = {};  // the digits end at kWidestNumber; the copy reads on past them
  char* first = digits + kWidestNumber;
  for (; number >= 100; number /= 100) {
    first -= 2;
    std::memcpy(first, kPairs + 2 * (number % 100), 2);
  }
  if (number >= 10) {
    first -= 2;
    std::memcpy(first, kPairs + 2 * number, 2);
  } else {
    *--first = static_cast<char>('0' + number);
  }
  std::memcpy(p, first, kWidestNumber);
  return p + (digits + kWidestNumber - first);
}

char* PutText(char* p, std::string_view text) {
  if (text.empty()) return p;  // most header columns of most rows
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// The listing's output: rows are made in place in one buffer and written
// out in large pieces, as a listing can run to millions of rows.
class Rows {
 public:
  explicit Rows(std::ostream& out) : out_(out), buffer_(kPiece + kRowRoom) {}
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  // Room for at most n bytes of the next row; End() takes what was made.
  char* Room(std::size_t n) {
    if (used_ + n > buffer_.size()) {
      Flush();
      if (n > buffer_.size()) buffer_.resize(n);
    }
    return buffer_.data() + used_;
  }
  void End(const char* end) {
    used_ = static_cast<std::size_t>(end - buffer_.data());
    if (used_ >= kPiece) Flush();
  }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

  // The widest columns around a row's texts: two numbers, the words and
  // tabs, and the padding of the last fixed text.
  static constexpr std::size_t kRowRoom = 176;
  static_assert(2 * kWidestNumber + 2 + 2 * FixedText::kPadded <= kRowRoom);

 private:
  static constexpr std::size_t kPiece = 64 * 1024;
  std::ostream& out_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

// A header value as a column shows it: as it is, or made printable in
// *shown (decoded first where decode says so).
[[gnu::noinline]] std::string_view MadePrintable(const std::string& value, bool decode, std::string* shown) {
  *shown = PrintableText(decode ? DecodeHeaderText(value) : value);
  return *shown;
}

// Most columns of most rows are empty or plain: those take no call.
inline std::string_view Shown(const std::string& value, bool decode, std::string* shown) {
  if (value.empty() || ShownAsItIs(value)) return value;
  return MadePrintable(value, decode, shown);
}

}  // namespace

int ListMessages(const std::string& mailbox, std::ostream& out, std::ostream& err, platform::FileSystem& files,
                 const std::function<int()>& stop) {
  std::uint64_t run_on = 0;
  std::uint64_t inside = 0;
  std::uint64_t skipped = 0;
  std::uint64_t misread = 0;
  std::uint64_t off_grid = 0;
  std::uint64_t into_text = 0;
  std::uint64_t cut = 0;
  Rows rows(out);
  constexpr std::string_view kHeading = "offset\tsize\tend\tstart\tdate\tfrom\tsubject\tclassic\n";
  rows.End(PutText(rows.Room(kHeading.size()), kHeading));
  std::string shown[3];  // the values made printable, reused from row to row
  const ExportResult result = ListMailbox(
      mailbox.c_str(),
      [&](const MessageInfo& message) {
        if (message.off_grid) ++off_grid;
        if (message.header_into_text) ++into_text;
        if (!message.terminated) ++run_on;
        if (message.cut) ++cut;
        if (message.inside_previous) ++inside;
        if (message.inside_previous && message.at_line_start) ++skipped;
        if (message.from_line || message.no_empty_line || message.taken_in) ++misread;
        const std::string_view date = Shown(message.date, false, &shown[0]);
        const std::string_view from = Shown(message.from, true, &shown[1]);
        const std::string_view subject = Shown(message.subject, true, &shown[2]);
        char* p = rows.Room(Rows::kRowRoom + date.size() + from.size() + subject.size());
        p = PutNumber(p, message.offset);
        *p++ = '\t';
        p = PutNumber(p, message.size);
        p = PutFixed(p, EndAndStartColumns(message));
        p = PutText(p, date);
        *p++ = '\t';
        p = PutText(p, from);
        *p++ = '\t';
        p = PutText(p, subject);
        p = PutFixed(p, ClassicColumn(message));
        rows.End(p);
      },
      // A stretch of data outside every message: its kind where a message
      // has its end, whether a line of it starts like a message where a
      // message has its start, and its first line where a message has its
      // subject.
      [&](const StretchInfo& stretch) {
        const std::string_view first_line = Shown(stretch.first_line, false, &shown[0]);
        char* p = rows.Room(Rows::kRowRoom + first_line.size());
        p = PutNumber(p, stretch.offset);
        *p++ = '\t';
        p = PutNumber(p, stretch.size);
        p = PutText(p, stretch.left_over ? "\tleft-over\t" : "\tunclaimed\t");
        p = PutText(p, stretch.holds_start ? "prefix\t\t\t" : "-\t\t\t");
        p = PutText(p, first_line);
        p = PutText(p, "\t\n");
        rows.End(p);
      },
      stop ? ProgressCallback(
                 [&stop](const Progress&) { return stop() != 0 ? ProgressReply::kStop : ProgressReply::kGoOn; })
           : ProgressCallback(),
      &files);
  // A mailbox that could not be read at all (missing, a FIFO, a folder, a
  // first read failing) lists nothing, not a heading and "0 messages" that
  // a script would take for an empty mailbox.
  if (!result.ok() && result.stats.messages == 0) {
    ReportLine(err, FailureLine(result));
    return kExitFailure;
  }
  rows.Flush();
  const auto n = [](std::uint64_t number) { return std::to_string(number); };
  const ExportStats& stats = result.stats;
  std::string closing =
      TextWith(stats.messages == 1 ? TextId::kListedOne : TextId::kListedMany, {n(stats.messages), n(run_on)});
  if (inside > 0) closing += TextWith(TextId::kListedInside, {n(inside), n(skipped)});
  if (off_grid > 0) closing += TextWith(TextId::kListedOffGrid, {n(off_grid)});
  if (cut > 0) closing += TextWith(TextId::kListedCut, {n(cut)});
  if (misread > 0) closing += TextWith(TextId::kListedMisread, {n(misread)});
  if (stats.data_stretches > 0) {
    closing += TextWith(stats.data_stretches == 1 ? TextId::kListedStretchOne : TextId::kListedStretchMany,
                        {n(stats.data_stretches), n(stats.data_bytes)});
  }
  if (into_text > 0) closing += TextWith(TextId::kListedIntoText, {n(into_text)});
  out << closing << TextWith(TextId::kListedScanned, {n(stats.bytes_read)}) << "\n";
  if (!result.ok()) {
    ReportLine(err, FailureLine(result));
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace velmora::cli
