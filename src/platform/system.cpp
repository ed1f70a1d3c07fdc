// Random numbers, number formatting and the exit.
#include "platform/system.h"

#include <random>

#include "platform/dos.h"

namespace {
std::mt19937 generator;
}

void Randomize() {
  uint16_t hour, minute, second, sec100;
  GetTime(hour, minute, second, sec100);
  // Hundredths of a second since midnight: 01:02:03.04 gives 372304, and the same time repeats the
  // sequence.
  generator.seed(((hour * 60u + minute) * 60u + second) * 100u + sec100);
}

uint16_t Random(uint16_t range) {
  // Without this, the inclusive upper bound below would wrap to 65535.
  if (range == 0) return 0;
  std::uniform_int_distribution<uint16_t> draw(0, range - 1);
  return draw(generator);
}

std::string Str(int32_t value, int width) {
  std::string digits = std::to_string(value);
  // Compared as signed, so a negative width pads nothing.
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  }
  return digits;
}

void Halt(uint8_t code) {
  throw HaltRequest{code};
}
