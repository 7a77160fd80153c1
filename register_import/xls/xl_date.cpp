#include <cmath>
#include <cstdint>

#include "register_import/xls/xls_reader.h"

namespace {

// The first day number that would fall in the year 10000, per date mode.
constexpr std::int64_t kDaysTooLarge[2] = {2958466, 2958466 - 1462};
// Day number to Julian day number, per date mode. In the 1900 mode Excel
// counts a 29 February 1900 that never was, so day 61 is 1 March 1900.
constexpr std::int64_t kJulianDelta[2] = {2415080 - 61, 2416482 - 1};

double round_half_even(double x) {
  double r = std::floor(x);
  const double d = x - r;
  if (d > 0.5 || (d == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
  return r;
}

}  // namespace

extern "C" int sf9_xls_date(double value, int date_mode, sf9_xls_datetime* out) {
  if (date_mode != 0 && date_mode != 1) return SF9_XLS_DATE_BAD_MODE;
  if (!std::isfinite(value)) return SF9_XLS_DATE_NOT_FINITE;
  if (value == 0.0) {
    *out = sf9_xls_datetime{0, 0, 0, 0, 0, 0};
    return SF9_XLS_DATE_OK;
  }
  if (value < 0.0) return SF9_XLS_DATE_NEGATIVE;
  // Far beyond the last day; keeps the cast to a whole number defined.
  if (value >= 1e9) return SF9_XLS_DATE_TOO_LARGE;
  std::int64_t days = static_cast<std::int64_t>(value);
  const std::int64_t seconds = static_cast<std::int64_t>(round_half_even((value - static_cast<double>(days)) * 86400.0));
  int hour = 0, minute = 0, second = 0;
  if (seconds >= 86400) {
    ++days;
  } else {
    hour = static_cast<int>(seconds / 3600);
    minute = static_cast<int>(seconds / 60 % 60);
    second = static_cast<int>(seconds % 60);
  }
  if (days >= kDaysTooLarge[date_mode]) return SF9_XLS_DATE_TOO_LARGE;
  if (days == 0) {
    *out = sf9_xls_datetime{0, 0, 0, hour, minute, second};
    return SF9_XLS_DATE_OK;
  }
  if (days < 61 && date_mode == 0) return SF9_XLS_DATE_AMBIGUOUS;
  // Julian day number to the Gregorian calendar (integer arithmetic only).
  const std::int64_t jdn = days + kJulianDelta[date_mode];
  const std::int64_t yreg = ((((jdn * 4 + 274277) / 146097) * 3 / 4) + jdn + 1363) * 4 + 3;
  std::int64_t mp = ((yreg % 1461) / 4) * 535 + 333;
  const int day = static_cast<int>((mp % 16384) / 535) + 1;
  mp >>= 14;
  if (mp >= 10)
    *out = sf9_xls_datetime{static_cast<int>(yreg / 1461 - 4715), static_cast<int>(mp - 9), day, hour, minute, second};
  else
    *out = sf9_xls_datetime{static_cast<int>(yreg / 1461 - 4716), static_cast<int>(mp + 3), day, hour, minute, second};
  return SF9_XLS_DATE_OK;
}
