// Turning the face whose centre was clicked, the status line and the
// elapsed time.
#pragma once

#include <cstdint>

struct TimeRecord {
  uint16_t hour, minute, second, sec100;
};

struct ElapsedTimeRecord {
  uint16_t hours, minutes, seconds;
};

extern TimeRecord StartTime;
extern ElapsedTimeRecord ElapsedTime;

void SelectFace();
void ComputeElapsedTime();
