/*
 * Checks the conversions between calendar dates, Julian day numbers, Unix times and text, and the
 * division of time into periods for a timeline. Julian days begin at noon, so a date at midnight
 * ends in .5. The first test pins EncodeJulian to known day numbers; later tests use it to build
 * their expected values, so a failure there can make many others fail too. Tests that convert
 * system or file times hold a TUtcGuard, so that the result does not depend on the machine's time
 * zone.
 */
#include "platform/runtime/juliandates.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include "platform/runtime/tests/scratchfolder.h"

namespace corvane {
namespace {

// Runs a test body in UTC so that local times equal universal ones.
struct TUtcGuard {
  TScopedEnv tz{"TZ", "UTC"};
  // The member tz is constructed before this body runs, so tzset already reads the new TZ.
  TUtcGuard() { ::tzset(); }
  ~TUtcGuard() { ::tzset(); }
};

// Years are counted with a year 0, so -4713 means 4714 BC. The time of day becomes a fraction
// counted from noon: 29 February 2024 starts at 2460369.5, and 18:00 adds 0.75 to give 2460370.25.
TEST(EncodeJulian, MatchesKnownJulianDays) {
  struct TCase {
    int y, m, d, h, mi;
    double jd;
  };
  const TCase cases[] = {
      {2000, 1, 1, 12, 0, 2451545.0},   // J2000.0
      {1970, 1, 1, 0, 0, 2440587.5},    // the Unix epoch
      {1899, 12, 30, 0, 0, 2415018.5},  // day 0 of date-time values
      {1858, 11, 17, 0, 0, 2400000.5},  // the modified Julian day epoch
      {1582, 10, 15, 0, 0, 2299160.5},  // the first Gregorian day
      {-4713, 11, 24, 12, 0, 0.0},      // day 0, proleptic Gregorian
      {2024, 2, 29, 18, 0, 2460370.25},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(EncodeJulian(c.y, c.m, c.d, c.h, c.mi), c.jd) << c.y << "-" << c.m << "-" << c.d;
    const TDateParts p = DecodeJulian(c.jd);
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.m);
    EXPECT_EQ(p.day, c.d);
    EXPECT_EQ(p.hour, c.h);
  }
  EXPECT_DOUBLE_EQ(DateTimeToJulianAddingConst(0), 2415018.5);
  // 2451545.0 - 2415018.5 = 36526.5, the half being noon.
  EXPECT_DOUBLE_EQ(JulianToDateTimeRemovingConst(2451545.0), 36526.5);
}

TEST(DecodeJulian, RoundTripsEveryHundredthDayFromMinus4000To4000) {
  const double first = EncodeJulian(-4000, 1, 1), last = EncodeJulian(4000, 12, 31);
  int checked = -1;
  for (double jd = first; jd <= last; jd += 100.0) {
    const TDateParts p = DecodeJulian(jd);
    // ASSERT ends the test at the first bad day, which avoids thousands of similar messages.
    ASSERT_TRUE(IsValidDate(p.year, p.month, p.day)) << jd;
    ASSERT_DOUBLE_EQ(EncodeJulian(p.year, p.month, p.day), jd);
    ++checked;
  }
  // 8001 years of 365.2425 days are about 2.92 million days, or some 29200 steps; the bound shows
  // that the loop really covered the range.
  EXPECT_GT(checked, 29000);
}

TEST(DecodeJulian, GivesTheTimeOfDayToTheMillisecond) {
  // One millisecond is about 1.2e-8 of a day, while neighbouring doubles of this size lie about
  // 4.7e-10 apart, so the quarter second survives the round trip as 250 ms.
  const TDateParts p = DecodeJulian(EncodeJulian(2001, 9, 9, 1, 46, 40.25));
  EXPECT_EQ(p.hour, 1);
  EXPECT_EQ(p.minute, 46);
  EXPECT_EQ(p.second, 40);
  EXPECT_EQ(p.millisecond, 250);
  // Just before midnight rounds into the next day rather than to 24:00.
  const TDateParts q = DecodeJulian(EncodeJulian(1999, 12, 31) + 1.0 - 1e-10);
  EXPECT_EQ(q.year, 2000);
  EXPECT_EQ(q.hour, 0);
}

TEST(JulianFromUnixTime, CountsFromTheEpochInLocalTime) {
  TUtcGuard utc;
  EXPECT_DOUBLE_EQ(JulianFromUnixTime(0), 2440587.5);
  // 946728000 / 86400 = 10957.5 days, and 2440587.5 + 10957.5 = 2451545.0.
  EXPECT_DOUBLE_EQ(JulianFromUnixTime(946728000), 2451545.0);
  // The clock is read twice and time() drops the fraction of a second, so two seconds of
  // difference are allowed.
  EXPECT_NEAR(JulianNow(), 2440587.5 + static_cast<double>(::time(nullptr)) / 86400.0, 2.0 / 86400.0);
}

TEST(JulianOfFileModified, TakesTheFilesModificationTime) {
  TUtcGuard utc;
  TScratchFolder dir;
  const std::string f = dir / "t.txt";
  TScratchFolder::Write(f, "x");
  // utimensat takes the access time first and the modification time second; both are set to the
  // same moment.
  const struct timespec times[2] = {{946728000, 0}, {946728000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
  TResult<double> jd = JulianOfFileModified(f);
  ASSERT_TRUE(jd);
  EXPECT_DOUBLE_EQ(jd.Value(), 2451545.0);
  EXPECT_FALSE(JulianOfFileModified(dir / "missing"));
}

TEST(CompareJulianDates, OrdersDatesAndTreatsSubMillisecondAsEqual) {
  EXPECT_EQ(CompareJulianDates(2451545.0, 2451546.0), -1);
  EXPECT_EQ(CompareJulianDates(2451546.0, 2451545.0), 1);
  EXPECT_EQ(CompareJulianDates(2451545.0, 2451545.0 + 1e-10), 0);
  EXPECT_EQ(CompareJulianDates(0, 2451545.0), -1);
}

// Text that cannot be read gives 0. A missing month or day counts as 1, and outer spaces are
// ignored. Either the year or the day may come first, but the year needs four digits, so "1/1/99"
// is refused, as are minutes of one digit and dates that do not exist, such as 29 February 2001.
TEST(UserStrDateAndTimeParsed, ReadsTheAcceptedFormsAndRefusesOthers) {
  struct TCase {
    const char* text;
    double jd;
  };
  const TCase cases[] = {
      {"2000", EncodeJulian(2000, 1, 1)},
      {"2000-02", EncodeJulian(2000, 2, 1)},
      {"2000-02-29", EncodeJulian(2000, 2, 29)},
      {"2000/2/29", EncodeJulian(2000, 2, 29)},
      {"29/02/2000", EncodeJulian(2000, 2, 29)},
      {" 31.12.1999 23:59 ", EncodeJulian(1999, 12, 31, 23, 59)},
      {"2000-01-01T12:00:00", 2451545.0},
      {"2001-02-29", 0},
      {"31/13/2000", 0},
      {"2000-01-01 25:00", 0},
      {"2000-01-01 12:5", 0},
      {"20000", 0},
      {"abc", 0},
      {"", 0},
      {"1/1/99", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(UserStrDateAndTimeParsed(c.text), c.jd) << c.text;
}

// Weeks start on Monday, so Wednesday 15 March 2000 belongs to the week of 13 March. Decades and
// centuries round down, also below zero: the year -44 falls in the decade starting at -50, not
// -40.
TEST(StartOfPeriod, FindsThePeriodStartForEachUnit) {
  struct TCase {
    double date;
    TTimeLineUnit unit;
    double start;
  };
  const double wed = EncodeJulian(2000, 3, 15, 10, 0);  // a Wednesday
  const double eve = EncodeJulian(1999, 12, 31, 23, 0);
  const TCase cases[] = {
      {wed, TTimeLineUnit::kDay, EncodeJulian(2000, 3, 15)},
      {wed, TTimeLineUnit::kWeek, EncodeJulian(2000, 3, 13)},
      {wed, TTimeLineUnit::kMonth, EncodeJulian(2000, 3, 1)},
      {wed, TTimeLineUnit::kQuarter, EncodeJulian(2000, 1, 1)},
      {wed, TTimeLineUnit::kYear, EncodeJulian(2000, 1, 1)},
      {eve, TTimeLineUnit::kQuarter, EncodeJulian(1999, 10, 1)},
      {eve, TTimeLineUnit::kDecade, EncodeJulian(1990, 1, 1)},
      {eve, TTimeLineUnit::kCentury, EncodeJulian(1900, 1, 1)},
      {EncodeJulian(-44, 3, 15), TTimeLineUnit::kYear, EncodeJulian(-44, 1, 1)},
      {EncodeJulian(-44, 3, 15), TTimeLineUnit::kDecade, EncodeJulian(-50, 1, 1)},
      {EncodeJulian(1970, 1, 1), TTimeLineUnit::kWeek, EncodeJulian(1969, 12, 29)},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(StartOfPeriod(c.date, c.unit), c.start) << TimeLinePlotbaseStr(c.unit) << " " << c.date;
}

// The start belongs to the range and the end does not: from 1 January to 1 April there are three
// months. A range ending inside a period counts that period too.
TEST(PeriodsBetween, CountsPeriodsUpToTheExclusiveEnd) {
  const auto month = TTimeLineUnit::kMonth;
  const double start = StartOfPeriod(EncodeJulian(2000, 1, 15), month);
  const double end = EndOfPeriod(EncodeJulian(2000, 3, 2), month);
  EXPECT_DOUBLE_EQ(end, EncodeJulian(2000, 4, 1));
  EXPECT_EQ(PeriodsBetween(start, end, month), 3);
  EXPECT_EQ(PeriodsBetween(start, EncodeJulian(2000, 3, 2), month), 3);  // inside the third month
  EXPECT_EQ(PeriodsBetween(start, start, month), 0);
  // Period numbers count from 0, so March is 2 when counting from January; a date before the start
  // gives a negative number.
  EXPECT_EQ(PeriodNumberFor(start, EncodeJulian(2000, 3, 31, 23, 59), month), 2);
  EXPECT_EQ(PeriodNumberFor(start, EncodeJulian(1999, 12, 31), month), -1);
  EXPECT_EQ(PeriodsBetween(EncodeJulian(1990, 1, 1), EncodeJulian(2010, 1, 1), TTimeLineUnit::kDecade), 2);
  EXPECT_EQ(PeriodsBetween(EncodeJulian(2000, 1, 3), EncodeJulian(2000, 1, 17), TTimeLineUnit::kWeek), 2);
  // The date is taken back to the start of its period before moving, so 31 January plus one month
  // is 1 February and the missing 31 February never arises.
  EXPECT_DOUBLE_EQ(AddPeriods(EncodeJulian(2000, 1, 31), 1, month), EncodeJulian(2000, 2, 1));
  EXPECT_DOUBLE_EQ(AddPeriods(EncodeJulian(2000, 1, 31), -13, month), EncodeJulian(1998, 12, 1));
}

// Here periods are numbered from 1, unlike in PeriodNumberFor: period 1 is the one holding the
// start date. Counting from November 1995, month 3 is January 1996, and quarter 2 follows the last
// quarter of 1995.
TEST(JulianDateStrFromTimelineData, NamesEachPeriodInItsUnitsForm) {
  const double start = EncodeJulian(1995, 11, 20);
  EXPECT_EQ(JulianDateStrFromTimelineData(1, start, TTimeLineUnit::kMonth), "1995-11");
  EXPECT_EQ(JulianDateStrFromTimelineData(3, start, TTimeLineUnit::kMonth), "1996-01");
  EXPECT_EQ(JulianDateStrFromTimelineData(2, start, TTimeLineUnit::kQuarter), "1996 Q1");
  EXPECT_EQ(JulianDateStrFromTimelineData(1, start, TTimeLineUnit::kDecade), "1990s");
  EXPECT_EQ(JulianDateStrFromTimelineData(2, start, TTimeLineUnit::kDay), "1995-11-21");
  EXPECT_EQ(JulianDateStrFromTimelineData(1, start, TTimeLineUnit::kWeek), "1995-11-20");
  // A negative year keeps its sign in front of four padded digits.
  EXPECT_EQ(JulianToStringRemovingConst(EncodeJulian(-44, 3, 15), TTimeLineUnit::kYear), "-0044");
}

TEST(JulianToDateTimeString, WritesDateAndTime) {
  EXPECT_EQ(JulianToDateTimeString(EncodeJulian(2001, 9, 9, 1, 46, 40)), "2001-09-09 01:46:40");
  EXPECT_EQ(JulianToDateString(2451545.0), "2000-01-01");
  EXPECT_EQ(TimeLineUnitFromNumber(2), TTimeLineUnit::kMonth);
  // A number that stands for no unit falls back to years.
  EXPECT_EQ(TimeLineUnitFromNumber(99), TTimeLineUnit::kYear);
}

}  // namespace
}  // namespace corvane
