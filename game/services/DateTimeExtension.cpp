/*
 * Moves a date to the start of its month or to either end of its week, keeping the time of day.
 */
#include "services/DateTimeExtension.h"

namespace {
using namespace std::chrono;

local_days DayOf(DateTime t) { return floor<days>(t); }
}  // namespace

DateTime DateTimeExtension::FirstDateOfMonth(DateTime dateTime) {
  const local_days day = DayOf(dateTime);
  const year_month_day ymd{day};
  return local_days{ymd.year() / ymd.month() / 1} + (dateTime - day);
}

DateTime DateTimeExtension::FirstDateOfWeek(DateTime dateTime, weekday ruleDayOfWeek) {
  const unsigned dayOfWeek = weekday{DayOf(dateTime)}.c_encoding();
  // Adding 7 undoes the unsigned wrap: Sunday (0) under a Monday rule (1) gives (0 - 1 + 7) % 7 =
  // 6 days back.
  const unsigned back = (dayOfWeek - ruleDayOfWeek.c_encoding() + 7) % 7;
  return dateTime - days{back};
}

DateTime DateTimeExtension::LastDateOfWeek(DateTime dateTime, weekday ruleDayOfWeek) {
  return FirstDateOfWeek(dateTime, ruleDayOfWeek) + days{6};
}
