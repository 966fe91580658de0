// Dates as Julian day numbers: whole days from noon, a time of day as the fraction
// (2000-01-01 12:00 is 2451545.0, 1970-01-01 00:00 is 2440587.5), over the proleptic Gregorian
// calendar with astronomical years (1 BC is year 0). Clock and file times are taken in local time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/result.h"

namespace corvane {

// The Julian day of the day count 0 of date-time values (1899-12-30 00:00).
inline constexpr double kJulianConst = 2415018.5;
inline constexpr double ApproxDaysPerYear = 365.2425;

struct TDateParts {
  int year = 0, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);
// No check: an invalid date (say 31 April) rolls over as the day count says.
double EncodeJulian(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
// To the nearest millisecond.
TDateParts DecodeJulian(double jd);
int YearOfJulian(double jd);

double JulianFromUnixTime(int64_t seconds, int32_t nanoseconds = 0);  // local time
double JulianNow();  // local time
// The modification time of a file (local time); fails when the file cannot be found.
TResult<double> JulianOfFileModified(const std::string& path);

// Between date-time values (days since 1899-12-30) and Julian days.
inline double DateTimeToJulianAddingConst(double date_time) { return date_time + kJulianConst; }
inline double JulianToDateTimeRemovingConst(double jd) { return jd - kJulianConst; }

// -1, 0 or 1; dates within half a millisecond are equal.
int CompareJulianDates(double a, double b);

// The units of a time line, as the settings number them.
enum class TTimeLineUnit : uint8_t { kDay = 0, kWeek, kMonth, kQuarter, kYear, kDecade, kCentury };
inline constexpr int kTimeLineUnitCount = 7;
// Out-of-range numbers give kYear.
TTimeLineUnit TimeLineUnitFromNumber(int n);
std::string TimeLinePlotbaseStr(TTimeLineUnit unit);

// "2000-01-31" and "2000-01-31 13:05:09".
std::string JulianToDateString(double jd);
std::string JulianToDateTimeString(double jd);
// A date as text in the form of a unit: day "2000-01-31", week the Monday "2000-01-31", month
// "2000-01", quarter "2000 Q1", year "2000", decade "1990s", century "1900s".
std::string JulianToStringRemovingConst(double jd, TTimeLineUnit basis = TTimeLineUnit::kDay);

// A date typed by a user: "2000", "2000-01", "2000-01-31" (also with "/" or "."), or with the
// year last "31/01/2000" (day first; "." and "-" also), each optionally followed by a blank or
// "T" and "13:05" or "13:05:09". Answers 0 when the text is not such a date.
double UserStrDateAndTimeParsed(std::string_view text);

// Weeks begin on Monday; decades and centuries on years divisible by 10 and 100.
double StartOfPeriod(double jd, TTimeLineUnit unit);
// The start of the following period: periods run up to, not including, their end.
double EndOfPeriod(double jd, TTimeLineUnit unit);
// The start of the period n periods after (or before) the one holding jd.
double AddPeriods(double jd, int64_t n, TTimeLineUnit unit);
// The number of periods from the one holding start up to end: a period that end begins is not
// counted, one that end falls inside is. 0 when end is not after start.
int64_t PeriodsBetween(double start, double end, TTimeLineUnit unit);
// The number of the period holding date, counting the period holding start as 0 (negative before).
int64_t PeriodNumberFor(double start, double date, TTimeLineUnit unit);
// The text of period n (counted from 1) of a time line that starts at start.
std::string JulianDateStrFromTimelineData(int64_t period, double start, TTimeLineUnit unit);

}  // namespace corvane
