#pragma once

#include <chrono>

#include "services/DateTimeExtension.h"

class DateTimeCalculate {
 public:
  DateTimeCalculate() = delete;

  // The week of the month; 1 for a week that runs into the next month. The month's first
  // week is counted Monday to Sunday whatever `ruleDayOfWeek` is.
  static int GetWeekNum(DateTime dateTime, std::chrono::weekday ruleDayOfWeek);
};
