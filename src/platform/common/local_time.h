// The system clock's local time of day, as a backend hands it to the DOS
// clock.
#pragma once

#include "platform/backend.h"

namespace platform {

// Hours, minutes, seconds (a leap second counts as 59) and hundredths.
TimeOfDay SystemLocalTime();

}  // namespace platform
