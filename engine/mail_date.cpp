#include "mail_date.h"

#include <array>
#include <charconv>
#include <cstring>

#include "velmora/platform/ascii.h"

namespace velmora {
namespace {

constexpr std::array<std::string_view, 7> kDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kFullDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                           "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kFullMonthNames = {"January",   "February", "March",    "April",
                                                              "May",       "June",     "July",     "August",
                                                              "September", "October",  "November", "December"};

// A word's first three letters, folded to lower case, as one number: the
// day and month names are told apart by these alone, since each full name
// begins with its short one.
constexpr std::uint32_t NameKey(std::string_view word) {
  const auto letter = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(platform::AsciiLower(word[i])));
  };
  return letter(0) << 16 | letter(1) << 8 | letter(2);
}

template <std::size_t N>
constexpr std::array<std::uint32_t, N> NameKeys(const std::array<std::string_view, N>& names) {
  std::array<std::uint32_t, N> keys{};
  for (std::size_t i = 0; i < N; ++i) keys[i] = NameKey(names[i]);
  return keys;
}
static_assert(NameKeys(kDayNames) == NameKeys(kFullDayNames) && NameKeys(kMonthNames) == NameKeys(kFullMonthNames),
              "each full name begins with its short one");
constexpr std::array<std::uint32_t, 7> kDayKeys = NameKeys(kDayNames);
constexpr std::array<std::uint32_t, 12> kMonthKeys = NameKeys(kMonthNames);

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kFirstSecond = -2208988800;  // 1900-01-01 00:00:00 UTC
constexpr std::int64_t kLastSecond = 253402300799;  // 9999-12-31 23:59:59 UTC

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

unsigned DaysInMonth(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads a header date token by token. Comments and folding count as blanks.
class DateReader {
 public:
  explicit DateReader(std::string_view text) : text_(text) {}

  std::optional<std::int64_t> Read() {
    SkipBlanks();
    std::string_view word = PeekWord();
    if (DayIndex(word) >= 0) {
      pos_ += word.size();
      SkipBlanks();
      if (Take(',')) SkipBlanks();
    }
    int day = 0;
    int month = 0;
    std::int64_t year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (const int m = MonthIndex(PeekWord()); m >= 0) {
      // asctime order: Mmm dd hh:mm[:ss] yyyy
      month = m + 1;
      pos_ += PeekWord().size();
      if (!Number(1, 2, &day) || !Time(&hour, &minute, &second) || !Year(&year)) return std::nullopt;
    } else {
      if (!Number(1, 2, &day)) return std::nullopt;
      const std::string_view name = PeekWord();
      const int m2 = MonthIndex(name);
      if (m2 < 0) return std::nullopt;
      month = m2 + 1;
      pos_ += name.size();
      if (!Year(&year) || !Time(&hour, &minute, &second)) return std::nullopt;
    }
    const std::optional<int> zone = Zone();
    if (!zone) return std::nullopt;
    if (year < 1900 || year > 9999) return std::nullopt;
    if (day < 1 || static_cast<unsigned>(day) > DaysInMonth(year, static_cast<unsigned>(month))) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const std::int64_t seconds =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kSecondsPerDay + hour * 3600 +
        minute * 60 + second - *zone;
    // The year is checked again in UTC, so that the asctime form keeps its
    // four-digit year.
    if (seconds < kFirstSecond || seconds > kLastSecond) return std::nullopt;
    return seconds;
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  // Blanks, line breaks and (possibly nested) comments.
  void SkipBlanks() {
    while (!AtEnd()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++pos_;
      } else if (c == '(') {
        int depth = 0;
        for (; !AtEnd(); ++pos_) {
          const char k = text_[pos_];
          if (k == '\\') {
            if (pos_ + 1 < text_.size()) ++pos_;  // the quoted byte, if there is one
          } else if (k == '(') {
            ++depth;
          } else if (k == ')' && --depth == 0) {
            ++pos_;
            break;
          }
        }
      } else {
        return;
      }
    }
  }

  std::string_view PeekWord() {
    SkipBlanks();
    std::size_t end = pos_;
    while (end < text_.size() && IsAlpha(text_[end])) ++end;
    return text_.substr(pos_, end - pos_);
  }

  // The index of a day or month name, written short or in full; -1 for
  // any other word.
  template <std::size_t N>
  static int NameIndex(const std::array<std::uint32_t, N>& keys, const std::array<std::string_view, N>& full_names,
                       std::string_view word) {
    if (word.size() < 3) return -1;
    const std::uint32_t key = NameKey(word);
    for (std::size_t i = 0; i < N; ++i) {
      if (keys[i] != key) continue;
      const bool named = word.size() == 3 || platform::EqualsIgnoringAsciiCase(word, full_names[i]);
      return named ? static_cast<int>(i) : -1;
    }
    return -1;
  }
  static int DayIndex(std::string_view word) { return NameIndex(kDayKeys, kFullDayNames, word); }
  static int MonthIndex(std::string_view word) { return NameIndex(kMonthKeys, kFullMonthNames, word); }

  // Digits, min_digits..max_digits of them, after blanks.
  bool Number(std::size_t min_digits, std::size_t max_digits, int* value, std::size_t* digits = nullptr) {
    SkipBlanks();
    std::size_t n = 0;
    int v = 0;
    while (n < max_digits && IsDigit(Peek())) {
      v = v * 10 + (text_[pos_++] - '0');
      ++n;
    }
    if (n < min_digits || IsDigit(Peek())) return false;
    *value = v;
    if (digits != nullptr) *digits = n;
    return true;
  }

  // Two-digit years are 1950..2049; three-digit ones count from 1900.
  bool Year(std::int64_t* year) {
    int value = 0;
    std::size_t digits = 0;
    if (!Number(2, 4, &value, &digits)) return false;
    if (digits == 2) value += value < 50 ? 2000 : 1900;
    if (digits == 3) value += 1900;
    *year = value;
    return true;
  }

  bool Time(int* hour, int* minute, int* second) {
    if (!Number(1, 2, hour)) return false;
    SkipBlanks();
    if (!Take(':') || !Number(2, 2, minute)) return false;
    SkipBlanks();
    *second = 0;
    if (Take(':') && !Number(2, 2, second)) return false;
    return true;
  }

  // The zone's offset east of UTC in seconds. An unknown or missing zone
  // means the time is taken as UTC.
  std::optional<int> Zone() {
    SkipBlanks();
    const char sign = Peek();
    if (sign == '+' || sign == '-') {
      ++pos_;
      int hhmm = 0;
      std::size_t digits = 0;
      if (!Number(4, 4, &hhmm, &digits) || hhmm % 100 > 59) return std::nullopt;
      const int offset = (hhmm / 100) * 3600 + (hhmm % 100) * 60;
      return sign == '-' ? -offset : offset;
    }
    const std::string_view name = PeekWord();
    pos_ += name.size();
    struct Named {
      std::string_view name;
      int hours;
    };
    static constexpr Named kZones[] = {{"UT", 0},   {"UTC", 0},  {"GMT", 0},  {"EST", -5}, {"EDT", -4}, {"CST", -6},
                                       {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}, {"JST", 9}};
    for (const Named& zone : kZones) {
      if (platform::EqualsIgnoringAsciiCase(name, zone.name)) return zone.hours * 3600;
    }
    return 0;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::int64_t> ParseMailDate(std::string_view text) { return DateReader(text).Read(); }

std::size_t FormatAsctime(std::int64_t utc_seconds, char* out) {
  std::int64_t days = utc_seconds / kSecondsPerDay;
  std::int64_t rest = utc_seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const Civil date = CivilFromDays(days);
  const std::int64_t weekday = ((days % 7) + 11) % 7;  // 1970-01-01 was a Thursday
  const auto two_digits = [](char* at, unsigned value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
  };
  std::memcpy(out, kDayNames[static_cast<std::size_t>(weekday)].data(), 3);
  out[3] = ' ';
  std::memcpy(out + 4, kMonthNames[date.month - 1].data(), 3);
  out[7] = ' ';
  two_digits(out + 8, date.day);
  if (date.day < 10) out[8] = ' ';
  out[10] = ' ';
  two_digits(out + 11, static_cast<unsigned>(rest / 3600));
  out[13] = ':';
  two_digits(out + 14, static_cast<unsigned>(rest / 60 % 60));
  out[16] = ':';
  two_digits(out + 17, static_cast<unsigned>(rest % 60));
  out[19] = ' ';
  return static_cast<std::size_t>(std::to_chars(out + 20, out + kAsctimeRoom, date.year).ptr - out);
}

std::string FormatAsctime(std::int64_t utc_seconds) {
  char text[kAsctimeRoom];
  return std::string(text, FormatAsctime(utc_seconds, text));
}

}  // namespace velmora
