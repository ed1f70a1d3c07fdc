/*
 * Splits a single reading of the real-time clock, so that the hundredths belong to the same second
 * as the hours, minutes and seconds beside them.
 */
#include "platform/common/local_time.h"

#include <time.h>

#include <algorithm>

namespace platform {

TimeOfDay SystemLocalTime() {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local = {};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{static_cast<uint16_t>(local.tm_hour),
                   static_cast<uint16_t>(local.tm_min),
                   static_cast<uint16_t>(std::min(local.tm_sec, 59)),
                   static_cast<uint16_t>(now.tv_nsec / 10000000)};
}

}  // namespace platform
