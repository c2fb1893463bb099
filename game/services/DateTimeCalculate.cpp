/*
 * Numbers a date's week within its month by comparing the day on which that week ends with the
 * month's first Sunday.
 */
#include "services/DateTimeCalculate.h"

namespace {
using namespace std::chrono;

int DayOfMonth(DateTime t) { return static_cast<int>(static_cast<unsigned>(year_month_day{floor<days>(t)}.day())); }
}  // namespace

int DateTimeCalculate::GetWeekNum(DateTime dateTime, weekday ruleDayOfWeek) {
  const DateTime end = DateTimeExtension::LastDateOfWeek(dateTime, ruleDayOfWeek);
  const DateTime monthStart = DateTimeExtension::FirstDateOfMonth(dateTime);
  if (DateTimeExtension::FirstDateOfMonth(end) > monthStart) return 1;
  const DateTime firstWeekEnd = DateTimeExtension::LastDateOfWeek(monthStart, Monday);
  // In a month starting on Wednesday the first Sunday is the 5th; a week ending on the 19th gives
  // (19 - 5) / 7 + 1 = 3.
  return (DayOfMonth(end) - DayOfMonth(firstWeekEnd)) / 7 + 1;
}
