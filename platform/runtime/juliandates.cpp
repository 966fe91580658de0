// Julian day arithmetic over the proleptic Gregorian calendar.
#include "platform/runtime/juliandates.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

#include "platform/runtime/fileops.h"

namespace corvane {

namespace {

// Converts between Julian days and civil dates by way of one integer, the count of days since
// 1970-01-01. A Julian day is split into that count and the milliseconds into the day, and the
// civil routines turn the count into year, month and day or back. The time-line functions map a
// day count to an absolute period number, do their arithmetic on that integer and map it back to
// the period's first day, so stepping by weeks or centuries follows the same path. No state is
// kept between calls.
constexpr double kUnixEpochJulian = 2440587.5;  // 1970-01-01 00:00
constexpr int64_t kMsPerDay = 86400000;

// Rounds toward minus infinity, where C++ division truncates toward zero: FloorDiv(-1, 7) is -1,
// not 0. Days before 1970 and years before 0 depend on this. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, so that the leap day comes last; January and February belong
  // to the year before.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days; 719468 moves day 0 from 0000-03-01 to 1970-01-01.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is (146096
  // - 100 + 4 - 1) / 365 = 399; without the corrections it would be 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Whole days since 1970-01-01 and milliseconds into the day.
void SplitJulian(double jd, int64_t& days, int64_t& ms) {
  const double t = jd - kUnixEpochJulian;
  days = static_cast<int64_t>(std::floor(t));
  ms = std::llround((t - static_cast<double>(days)) * kMsPerDay);
  // A time less than half a millisecond before midnight rounds up to 86400000; carrying it into
  // the next day keeps ms below a full day, so that no hour 24 is decoded.
  if (ms >= kMsPerDay) {
    ++days;
    ms -= kMsPerDay;
  }
}

int64_t DayNumber(double jd) {
  // Uses the same rounding as DecodeJulian, so a date and its period cannot disagree just before
  // midnight.
  int64_t days, ms;
  SplitJulian(jd, days, ms);
  return days;
}

double JulianOfDay(int64_t days) { return static_cast<double>(days) + kUnixEpochJulian; }

// The absolute number of the period holding a day.
int64_t PeriodIndex(int64_t days, TTimeLineUnit unit) {
  int y, m, d;
  switch (unit) {
    case TTimeLineUnit::kDay: return days;
    // Adding 3 makes Monday 1969-12-29 (day -3) the start of week 0; Sunday 1970-01-04 (day 3) is
    // still in week 0 and Monday, day 4, opens week 1.
    case TTimeLineUnit::kWeek: return FloorDiv(days + 3, 7);  // 1970-01-01 was a Thursday
    default: break;
  }
  CivilFromDays(days, y, m, d);
  switch (unit) {
    // Months are numbered through from year 0, so December 1999 is 23999 and January 2000 is
    // 24000, with no break at the year's end.
    case TTimeLineUnit::kMonth: return int64_t{y} * 12 + (m - 1);
    case TTimeLineUnit::kQuarter: return int64_t{y} * 4 + (m - 1) / 3;
    case TTimeLineUnit::kYear: return y;
    // Floor division keeps year -1 in decade -1 instead of merging it with years 0 to 9.
    case TTimeLineUnit::kDecade: return FloorDiv(y, 10);
    case TTimeLineUnit::kCentury: return FloorDiv(y, 100);
    default: return days;
  }
}

// The first day of a period by its absolute number.
int64_t PeriodStartDay(int64_t index, TTimeLineUnit unit) {
  // Inverse of PeriodIndex: each case must undo the numbering used there, or the periods shift.
  switch (unit) {
    case TTimeLineUnit::kDay: return index;
    case TTimeLineUnit::kWeek: return index * 7 - 3;
    case TTimeLineUnit::kMonth: return DaysFromCivil(FloorDiv(index, 12), static_cast<int>(index - FloorDiv(index, 12) * 12) + 1, 1);
    case TTimeLineUnit::kQuarter:
      // Index 8001 gives year 2000, remainder 1 and so month 4, the start of the second quarter.
      return DaysFromCivil(FloorDiv(index, 4), static_cast<int>(index - FloorDiv(index, 4) * 4) * 3 + 1, 1);
    case TTimeLineUnit::kYear: return DaysFromCivil(index, 1, 1);
    case TTimeLineUnit::kDecade: return DaysFromCivil(index * 10, 1, 1);
    case TTimeLineUnit::kCentury: return DaysFromCivil(index * 100, 1, 1);
  }
  return index;
}

std::string YearText(int y) {
  char buf[16];
  // The sign is written apart so that the width counts digits only: -44 gives "-0044", where
  // "%04d" alone would give "-044".
  std::snprintf(buf, sizeof buf, y < 0 ? "-%04d" : "%04d", y < 0 ? -y : y);
  return buf;
}

// Digits from position i; answers the count read (at most max_digits).
int ReadNumber(std::string_view s, size_t& i, int max_digits, int& value) {
  // Leaves i after the last digit taken. Digits beyond max_digits stay in the text for the caller
  // to reject; callers ask for at most 4, so value cannot overflow.
  int n = 0;
  value = 0;
  while (i < s.size() && n < max_digits && s[i] >= '0' && s[i] <= '9') {
    value = value * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  return n;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A length of 0 makes IsValidDate reject every day of a month that does not exist.
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) { return day >= 1 && day <= DaysInMonth(year, month); }

double EncodeJulian(int year, int month, int day, int hour, int minute, double second) {
  // Months outside 1..12 carry into the year.
  int64_t y = year + FloorDiv(month - 1, 12);
  // Month 14 of 2000 becomes February 2001, and month 0 becomes December of the year before.
  const int m = static_cast<int>((month - 1) - FloorDiv(month - 1, 12) * 12) + 1;
  // Counting on from the first of the month lets days roll over: 31 April lands on 1 May, and day
  // 0 on the last day of the month before.
  const int64_t days = DaysFromCivil(y, m, 1) + (day - 1);
  return JulianOfDay(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

TDateParts DecodeJulian(double jd) {
  int64_t days, ms;
  SplitJulian(jd, days, ms);
  TDateParts p;
  CivilFromDays(days, p.year, p.month, p.day);
  // The fields are cut from milliseconds that are already rounded, so a second never shows as 60.
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.millisecond = static_cast<int>(ms % 1000);
  return p;
}

int YearOfJulian(double jd) { return DecodeJulian(jd).year; }

double JulianFromUnixTime(int64_t seconds, int32_t nanoseconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  // When the local time cannot be worked out, the time is taken as UTC instead of failing.
  if (!::localtime_r(&t, &local)) return kUnixEpochJulian + (static_cast<double>(seconds) + nanoseconds / 1e9) / 86400.0;
  return EncodeJulian(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                      local.tm_sec + nanoseconds / 1e9);
}

double JulianNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(now);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now - secs);
  return JulianFromUnixTime(secs.count(), static_cast<int32_t>(nanos.count()));
}

TResult<double> JulianOfFileModified(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so for a link this is the date of its target.
  if (::stat(path.c_str(), &st) != 0) return TResult<double>::Fail("Cannot find " + path + ": " + ErrnoText(errno));
  return JulianFromUnixTime(st.st_mtim.tv_sec, static_cast<int32_t>(st.st_mtim.tv_nsec));
}

int CompareJulianDates(double a, double b) {
  // Half a millisecond as a fraction of a day. Doubles of today's size step by about 0.04 ms, so
  // sums that should be equal can differ slightly.
  constexpr double kHalfMs = 0.5 / kMsPerDay;
  if (a < b - kHalfMs) return -1;
  if (a > b + kHalfMs) return 1;
  return 0;
}

TTimeLineUnit TimeLineUnitFromNumber(int n) {
  return n >= 0 && n < kTimeLineUnitCount ? static_cast<TTimeLineUnit>(n) : TTimeLineUnit::kYear;
}

std::string TimeLinePlotbaseStr(TTimeLineUnit unit) {
  switch (unit) {
    case TTimeLineUnit::kDay: return "day";
    case TTimeLineUnit::kWeek: return "week";
    case TTimeLineUnit::kMonth: return "month";
    case TTimeLineUnit::kQuarter: return "quarter";
    case TTimeLineUnit::kYear: return "year";
    case TTimeLineUnit::kDecade: return "decade";
    case TTimeLineUnit::kCentury: return "century";
  }
  return "year";
}

std::string JulianToDateString(double jd) {
  const TDateParts p = DecodeJulian(jd);
  char buf[32];
  std::snprintf(buf, sizeof buf, "-%02d-%02d", p.month, p.day);
  return YearText(p.year) + buf;
}

std::string JulianToDateTimeString(double jd) {
  const TDateParts p = DecodeJulian(jd);
  char buf[48];
  std::snprintf(buf, sizeof buf, "-%02d-%02d %02d:%02d:%02d", p.month, p.day, p.hour, p.minute, p.second);
  return YearText(p.year) + buf;
}

std::string JulianToStringRemovingConst(double jd, TTimeLineUnit basis) {
  // The text describes the start of the period, not jd itself: Wednesday 2000-02-02 by week gives
  // "2000-01-31".
  const TDateParts p = DecodeJulian(StartOfPeriod(jd, basis));
  char buf[32];
  switch (basis) {
    case TTimeLineUnit::kDay:
    case TTimeLineUnit::kWeek: return JulianToDateString(StartOfPeriod(jd, basis));
    case TTimeLineUnit::kMonth:
      std::snprintf(buf, sizeof buf, "-%02d", p.month);
      return YearText(p.year) + buf;
    case TTimeLineUnit::kQuarter:
      std::snprintf(buf, sizeof buf, " Q%d", (p.month - 1) / 3 + 1);
      return YearText(p.year) + buf;
    case TTimeLineUnit::kYear: return YearText(p.year);
    case TTimeLineUnit::kDecade:
    case TTimeLineUnit::kCentury: return YearText(p.year) + "s";
  }
  return JulianToDateString(jd);
}

double UserStrDateAndTimeParsed(std::string_view text) {
  const std::string_view s = Trimmed(text);
  size_t i = 0;
  int a = 0, b = 0, c = 0;
  const int na = ReadNumber(s, i, 4, a);
  if (na == 0) return 0;
  int year = 0, month = 1, day = 1;
  auto is_sep = [&](size_t k) { return k < s.size() && (s[k] == '-' || s[k] == '/' || s[k] == '.'); };
  // The length of the first number decides the order: four digits are a year, one or two a day,
  // and three are refused.
  if (na == 4) {  // year first
    year = a;
    if (is_sep(i)) {
      const char sep = s[i++];
      if (ReadNumber(s, i, 2, b) == 0) return 0;
      month = b;
      // The second separator must match the first; in "2000-01/31" the rest, "/31", is left over
      // and fails as a time below.
      if (i < s.size() && s[i] == sep) {
        ++i;
        if (ReadNumber(s, i, 2, c) == 0) return 0;
        day = c;
      }
    }
  } else {  // day, month, year
    if (na > 2 || !is_sep(i)) return 0;
    const char sep = s[i++];
    // With the day first all three parts are required, since "31/01" alone has no year.
    if (ReadNumber(s, i, 2, b) == 0 || i >= s.size() || s[i] != sep) return 0;
    ++i;
    if (ReadNumber(s, i, 4, c) != 4) return 0;
    day = a;
    month = b;
    year = c;
  }
  if (!IsValidDate(year, month, day)) return 0;
  int hour = 0, minute = 0, second = 0;
  // Trailing blanks are already trimmed, so anything left must be a time; "2000T" fails for want
  // of an hour.
  if (i < s.size()) {
    if (s[i] != ' ' && s[i] != 'T') return 0;
    ++i;
    while (i < s.size() && s[i] == ' ') ++i;
    if (ReadNumber(s, i, 2, hour) == 0 || i >= s.size() || s[i] != ':') return 0;
    ++i;
    if (ReadNumber(s, i, 2, minute) != 2) return 0;
    if (i < s.size() && s[i] == ':') {
      ++i;
      if (ReadNumber(s, i, 2, second) != 2) return 0;
    }
    // The whole text must be used up; 24:00 and a second of 60 are refused.
    if (i != s.size() || hour > 23 || minute > 59 || second > 59) return 0;
  }
  return EncodeJulian(year, month, day, hour, minute, second);
}

double StartOfPeriod(double jd, TTimeLineUnit unit) {
  // The time of day is lost on the way through the day number, so the result is midnight.
  return JulianOfDay(PeriodStartDay(PeriodIndex(DayNumber(jd), unit), unit));
}

double AddPeriods(double jd, int64_t n, TTimeLineUnit unit) {
  return JulianOfDay(PeriodStartDay(PeriodIndex(DayNumber(jd), unit) + n, unit));
}

double EndOfPeriod(double jd, TTimeLineUnit unit) { return AddPeriods(jd, 1, unit); }

int64_t PeriodsBetween(double start, double end, TTimeLineUnit unit) {
  if (CompareJulianDates(end, start) <= 0) return 0;
  const int64_t from = PeriodIndex(DayNumber(start), unit);
  const int64_t to = PeriodIndex(DayNumber(end), unit);
  // By month from 2000-01-15, an end of 2000-03-01 gives 24002 - 24000 = 2 periods, while
  // 2000-03-02 falls inside March and gives 3.
  const bool end_opens_period = CompareJulianDates(end, StartOfPeriod(end, unit)) == 0;
  const int64_t n = to - from + (end_opens_period ? 0 : 1);
  return n > 0 ? n : 0;
}

int64_t PeriodNumberFor(double start, double date, TTimeLineUnit unit) {
  // Counts boundaries crossed, not time elapsed: by year, 2000-12-31 to 2001-01-01 is 1.
  return PeriodIndex(DayNumber(date), unit) - PeriodIndex(DayNumber(start), unit);
}

std::string JulianDateStrFromTimelineData(int64_t period, double start, TTimeLineUnit unit) {
  // Period 1 is the one holding start, hence the minus 1; a number from PeriodNumberFor counts
  // from 0 and needs 1 added first.
  return JulianToStringRemovingConst(AddPeriods(start, period - 1, unit), unit);
}

}  // namespace corvane
