// Header dates into the separator's asctime form, whatever the locale and
// local time zone of the machine.
#include "mail_date.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

namespace velmora {
namespace {

struct DateCase {
  const char* text;
  const char* asctime;  // nullptr: not a date
};

const DateCase kDates[] = {
    // current form, zones east and west
    {"Tue, 5 Mar 2024 09:15:00 +0900", "Tue Mar  5 00:15:00 2024"},
    {"Tue, 05 Mar 2024 09:15:00 -0330", "Tue Mar  5 12:45:00 2024"},
    {"Thu, 1 Jan 1970 00:00:00 +0000", "Thu Jan  1 00:00:00 1970"},
    {"Fri, 31 Dec 1999 23:59:59 -0100", "Sat Jan  1 00:59:59 2000"},
    {"Thu, 29 Feb 2024 12:00:00 +1400", "Wed Feb 28 22:00:00 2024"},
    // without day name, seconds; extra blanks; folded
    {"5 Mar 2024 09:15 +0900", "Tue Mar  5 00:15:00 2024"},
    {"  Tue ,  5  Mar  2024  09 : 15 : 00  +0900  ", "Tue Mar  5 00:15:00 2024"},
    {"Tue, 5 Mar 2024\r\n 09:15:00 +0900", "Tue Mar  5 00:15:00 2024"},
    // comments, nested, and a trailing zone name in a comment
    {"Tue, 5 Mar 2024 09:15:00 +0900 (JST)", "Tue Mar  5 00:15:00 2024"},
    {"(sent (late)) Tue, 5 Mar (month) 2024 09:15:00 +0900", "Tue Mar  5 00:15:00 2024"},
    // obsolete years
    {"Wed, 4 Mar 09 18:30:00 +0900", "Wed Mar  4 09:30:00 2009"},
    {"Wed, 4 Mar 99 18:30:00 +0900", "Thu Mar  4 09:30:00 1999"},
    {"Wed, 4 Mar 109 18:30:00 +0900", "Wed Mar  4 09:30:00 2009"},
    {"Sat, 4 Mar 50 12:00:00 +0000", "Sat Mar  4 12:00:00 1950"},  // the first of 1950..2049
    {"Thu, 4 Mar 49 12:00:00 +0000", "Thu Mar  4 12:00:00 2049"},  // the last
    // named zones; unknown names and military letters count as UTC
    {"Mon, 1 Jul 2024 08:00:00 GMT", "Mon Jul  1 08:00:00 2024"},
    {"Mon, 1 Jul 2024 08:00:00 UT", "Mon Jul  1 08:00:00 2024"},
    {"Mon, 1 Jul 2024 08:00:00 EDT", "Mon Jul  1 12:00:00 2024"},
    {"Mon, 1 Jan 2024 08:00:00 EST", "Mon Jan  1 13:00:00 2024"},
    {"Mon, 1 Jul 2024 08:00:00 PDT", "Mon Jul  1 15:00:00 2024"},
    {"Mon, 1 Jan 2024 08:00:00 pst", "Mon Jan  1 16:00:00 2024"},
    {"Mon, 1 Jul 2024 08:00:00 JST", "Sun Jun 30 23:00:00 2024"},
    {"Mon, 1 Jul 2024 08:00:00 Z", "Mon Jul  1 08:00:00 2024"},
    {"Mon, 1 Jul 2024 08:00:00 XYZ", "Mon Jul  1 08:00:00 2024"},
    {"Mon, 1 Jul 2024 08:00:00", "Mon Jul  1 08:00:00 2024"},
    // both sides of the European change to summer time (31 Mar 2024, 01:00 UTC)
    {"Sun, 31 Mar 2024 01:59:59 +0100", "Sun Mar 31 00:59:59 2024"},
    {"Sun, 31 Mar 2024 03:00:00 +0200", "Sun Mar 31 01:00:00 2024"},
    // full names, lower case, the asctime form itself
    {"Tuesday, 5 March 2024 09:15:00 +0900", "Tue Mar  5 00:15:00 2024"},
    {"tue, 5 mar 2024 09:15:00 +0900", "Tue Mar  5 00:15:00 2024"},
    {"Tue Mar  5 09:15:00 2024", "Tue Mar  5 09:15:00 2024"},
    {"THURSDAY, 7 MARCH 2024 09:15:00 +0900", "Thu Mar  7 00:15:00 2024"},
    // a name's first letters, or more than its letters, name nothing
    {"Tues, 5 Mar 2024 09:15:00 +0900", nullptr},
    {"Tue, 5 Sept 2024 09:15:00 +0900", nullptr},
    {"Tue, 5 Ma 2024 09:15:00 +0900", nullptr},
    {"Tuesdays, 5 Mar 2024 09:15:00 +0900", nullptr},
    // garbage and impossible values
    {"", nullptr},
    {"yesterday", nullptr},
    {"Tue, 5 Mar", nullptr},
    {"Tue, 32 Jan 2024 09:15:00 +0900", nullptr},
    {"Thu, 29 Feb 2023 09:15:00 +0900", nullptr},
    // leap years: every fourth, but not the centuries other than every fourth
    {"Tue, 29 Feb 2000 12:00:00 +0000", "Tue Feb 29 12:00:00 2000"},
    {"Thu, 29 Feb 1900 12:00:00 +0000", nullptr},
    {"Mon, 29 Feb 2100 12:00:00 +0000", nullptr},
    {"Tue, 5 Foo 2024 09:15:00 +0900", nullptr},
    {"Tue, 5 Mar 2024 24:00:00 +0900", nullptr},
    {"Tue, 5 Mar 2024 09:60:00 +0900", nullptr},
    {"Tue, 5 Mar 2024 09:15:00 +09", nullptr},
    {"Tue, 5 Mar 2024 09:15:00 +0975", nullptr},
    {"Tue, 5 Mar 12024 09:15:00 +0900", nullptr},
    {"Tue, 5 Mar 1899 09:15:00 +0000", nullptr},
    {"Mon, 1 Jan 1900 00:30:00 +0100", nullptr},  // 1899 in UTC
    {"Mon, 1 Jan 1900 00:30:00 +0000", "Mon Jan  1 00:30:00 1900"},
    {"Fri, 31 Dec 9999 23:59:59 -1400", nullptr},  // 10000 in UTC
    {"Tue, 5 Mar 2024 09:15:00 +0900 (unclosed", "Tue Mar  5 00:15:00 2024"},
    {"(((((((((", nullptr},
    {"(\\", nullptr},  // a comment that ends in its quoting backslash
    {"Tue, 5 Mar 2024 09:15:00 +0900 (a\\", "Tue Mar  5 00:15:00 2024"},
    {"(a\\) Tue, 5 Mar 2024 09:15:00 +0900", nullptr},  // the ")" is quoted: all is comment
    {"=?UTF-8?B?5pel5pys?=", nullptr},
};

void ExpectAllDates() {
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(c.text);
    const std::optional<std::int64_t> seconds = ParseMailDate(c.text);
    if (c.asctime == nullptr) {
      EXPECT_FALSE(seconds.has_value()) << FormatAsctime(*seconds);
    } else {
      ASSERT_TRUE(seconds.has_value());
      EXPECT_EQ(FormatAsctime(*seconds), c.asctime);
    }
  }
}

TEST(MailDate, ReadsCurrentAndObsoleteForms) { ExpectAllDates(); }

// The time zone and the locale names of each system.
#ifdef _WIN32
constexpr const char* kBerlin = "CET-1CEST";  // the C runtime's own rules for summer time
constexpr const char* kLocales[] = {"Japanese_Japan.932", "German_Germany.1252"};
void SetZone(const char* zone) {
  _putenv_s("TZ", zone != nullptr ? zone : "");
  _tzset();
}
void LocalTime(std::time_t t, std::tm* local) { localtime_s(local, &t); }
#else
constexpr const char* kBerlin = "Europe/Berlin";
constexpr const char* kLocales[] = {"ja_JP.UTF-8", "de_DE.UTF-8"};
void SetZone(const char* zone) {
  if (zone != nullptr) {
    setenv("TZ", zone, 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}
void LocalTime(std::time_t t, std::tm* local) { localtime_r(&t, local); }
#endif

// Neither the locale's names nor the local zone and its summer time may
// leak into the result. A missing locale or zone fails by name rather than
// letting the test pass untried.
TEST(MailDate, IgnoresTheLocaleAndTheLocalZone) {
  SetZone(kBerlin);
  const std::time_t summer_noon = 1719835200;  // 2024-07-01 12:00 UTC, 14:00 in Berlin
  std::tm local{};
  LocalTime(summer_noon, &local);
  EXPECT_EQ(local.tm_hour, 14) << "time zone Europe/Berlin is not installed (package tzdata); "
                                  "scripts/install-deps.sh installs it";
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    if (std::setlocale(LC_ALL, locale) == nullptr) {
      ADD_FAILURE() << "locale " << locale << " is not installed; scripts/install-deps.sh generates it";
      continue;
    }
    ExpectAllDates();
  }
  std::setlocale(LC_ALL, "C");
  SetZone(nullptr);
}

TEST(MailDate, AsctimeCoversItsRange) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } kTimes[] = {
      {0, "Thu Jan  1 00:00:00 1970"},
      {-1, "Wed Dec 31 23:59:59 1969"},
      {951782400, "Tue Feb 29 00:00:00 2000"},
      {-2208988800, "Mon Jan  1 00:00:00 1900"},
      {253402300799, "Fri Dec 31 23:59:59 9999"},
  };
  for (const auto& t : kTimes) {
    EXPECT_EQ(FormatAsctime(t.seconds), t.text);
    EXPECT_EQ(FormatAsctime(t.seconds).size(), 24u);
  }
}

}  // namespace
}  // namespace velmora
