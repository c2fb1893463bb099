#pragma once

#include <chrono>

// Calendar dates with their time of day, in no particular time zone.
using DateTime = std::chrono::local_seconds;

class DateTimeExtension {
 public:
  DateTimeExtension() = delete;

  static DateTime FirstDateOfMonth(DateTime dateTime);
  // The latest date not after `dateTime` that falls on `ruleDayOfWeek`.
  static DateTime FirstDateOfWeek(DateTime dateTime, std::chrono::weekday ruleDayOfWeek);
  static DateTime LastDateOfWeek(DateTime dateTime, std::chrono::weekday ruleDayOfWeek);
};
