/*
 * Checks the week and month arithmetic of DateTimeExtension and DateTimeCalculate against fixed
 * calendar dates. Tables of cases feed the parameterised tests: At builds inputs and expected
 * values, the test body makes one call and compares, and Text renders both sides when they differ.
 * In the tables, rule is the weekday on which a week begins.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "services/DateTimeCalculate.h"
#include "services/DateTimeExtension.h"

namespace {

using namespace std::chrono;

// Adds the time of day to midnight of the given date, so At(2024, 1, 10, 8, 30) is half past eight
// on 10 January. The value is a local time with no zone, so no daylight-saving shift can enter the
// expected results.
DateTime At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0) {
  return local_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss};
}

std::string Text(DateTime t) {
  // floor rounds toward the past, which keeps t - day between 0 and 24 hours even before 1970,
  // where truncation would leave a negative time of day.
  const local_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> tod{t - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(tod.hours().count()), static_cast<int>(tod.minutes().count()),
                static_cast<int>(tod.seconds().count()));
  return text;
}

struct DateCase {
  const char* name;
  DateTime input;
  weekday rule;
  DateTime expected;
};
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateTimeFirstDateOfWeek : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTimeFirstDateOfWeek, IsTheLatestRuleDayNotAfterTheDateAndKeepsTheTime) {
  const DateCase& c = GetParam();
  const DateTime got = DateTimeExtension::FirstDateOfWeek(c.input, c.rule);
  EXPECT_EQ(got, c.expected) << "expected " << Text(c.expected) << ", got " << Text(got);
}

// 10 January 2024 is a Wednesday, so a Thursday rule reaches back six days to the 4th, not forward
// one. From Friday 1 March a Monday rule goes back four days, through the leap day, to 26
// February. The names become part of the test names, so they must be unique within the table.
INSTANTIATE_TEST_SUITE_P(
    DateTime, DateTimeFirstDateOfWeek,
    ::testing::Values(DateCase{"SameDay", At(2024, 1, 10, 8, 30), Wednesday, At(2024, 1, 10, 8, 30)},
                      DateCase{"DayAfterRule", At(2024, 1, 10, 8, 30), Tuesday, At(2024, 1, 9, 8, 30)},
                      DateCase{"DayBeforeRuleGoesBackSix", At(2024, 1, 10, 8, 30), Thursday, At(2024, 1, 4, 8, 30)},
                      DateCase{"SundayRule", At(2024, 1, 10), Sunday, At(2024, 1, 7)},
                      DateCase{"AcrossMonthStart", At(2024, 3, 1, 23, 59, 59), Monday, At(2024, 2, 26, 23, 59, 59)},
                      DateCase{"AcrossYearStart", At(2025, 1, 1, 12), Sunday, At(2024, 12, 29, 12)}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

class DateTimeLastDateOfWeek : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTimeLastDateOfWeek, IsSixDaysAfterTheFirst) {
  const DateCase& c = GetParam();
  const DateTime got = DateTimeExtension::LastDateOfWeek(c.input, c.rule);
  EXPECT_EQ(got, c.expected) << "expected " << Text(c.expected) << ", got " << Text(got);
}

// Wednesday 31 January with a Sunday rule lies in the week that opens on the 28th; six days later
// is 3 February, with the time of day unchanged.
INSTANTIATE_TEST_SUITE_P(DateTime, DateTimeLastDateOfWeek,
                         ::testing::Values(DateCase{"SundayRule", At(2024, 1, 10, 6), Sunday, At(2024, 1, 13, 6)},
                                           DateCase{"RuleDayItself", At(2024, 1, 15), Monday, At(2024, 1, 21)},
                                           DateCase{"IntoNextMonth", At(2024, 1, 31, 1, 2, 3), Sunday,
                                                    At(2024, 2, 3, 1, 2, 3)},
                                           DateCase{"LeapDay", At(2024, 2, 26), Monday, At(2024, 3, 3)}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(DateTimeFirstDateOfMonth, MovesToDayOneAndKeepsTheTime) {
  struct Case {
    DateTime input, expected;
  };
  for (const Case& c : {Case{At(2024, 2, 29, 23, 59, 59), At(2024, 2, 1, 23, 59, 59)},
                        Case{At(2024, 1, 1), At(2024, 1, 1)}, Case{At(2023, 12, 31, 7), At(2023, 12, 1, 7)}}) {
    const DateTime got = DateTimeExtension::FirstDateOfMonth(c.input);
    EXPECT_EQ(got, c.expected) << "for " << Text(c.input) << " expected " << Text(c.expected) << ", got " << Text(got);
  }
}

struct WeekCase {
  const char* name;
  DateTime date;
  weekday rule;
  int expected;
};
void PrintTo(const WeekCase& c, std::ostream* os) { *os << c.name; }

class DateTimeGetWeekNum : public ::testing::TestWithParam<WeekCase> {};

TEST_P(DateTimeGetWeekNum, CountsWeeksFromTheMonthsFirstMondayWeek) {
  const WeekCase& c = GetParam();
  const int got = DateTimeCalculate::GetWeekNum(c.date, c.rule);
  EXPECT_EQ(got, c.expected) << "for " << Text(c.date) << " expected " << c.expected << ", got " << got;
}

// The expected numbers fit (E - F) / 7 + 1, where E is the day of the month on which the date's
// week ends and F the day on which the Monday week holding the 1st ends. For 15 January E is 21
// and F is 7, which gives 3. A week that ends in the next month has a small E, as in 3 - 7 for 31
// January, and comes out as 1.
INSTANTIATE_TEST_SUITE_P(
    DateTime, DateTimeGetWeekNum,
    ::testing::Values(WeekCase{"WeekRunsIntoNextMonth", At(2024, 1, 31, 10), Sunday, 1},
                      WeekCase{"WeekRunsIntoNextYear", At(2024, 12, 31), Sunday, 1},
                      WeekCase{"MondayWeekRunsIntoNextMonth", At(2024, 9, 30), Monday, 1},
                      WeekCase{"MonthStartsOnMonday", At(2024, 1, 1), Monday, 1},
                      WeekCase{"ThirdMondayWeek", At(2024, 1, 15, 13, 45, 10), Monday, 3},
                      WeekCase{"FifthWeekEndsOnLastDay", At(2024, 3, 25), Monday, 5},
                      WeekCase{"FirstWeekEndsOnSundayThird", At(2024, 3, 1), Monday, 1},
                      // The first week is anchored on Monday, so a Sunday-rule week ending on the 13th is still 1.
                      WeekCase{"SundayRuleAgainstMondayAnchor", At(2024, 1, 10), Sunday, 1},
                      WeekCase{"SundayRuleSecondWeek", At(2024, 1, 14), Sunday, 2},
                      // (5 - 6) / 7 truncates toward zero.
                      WeekCase{"NegativeDifferenceTruncates", At(2024, 10, 1), Sunday, 1}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace
