// Software interrupts (only the mouse driver, 33h, answers) and the clock.
#pragma once

#include <cstdint>

struct Registers {
  uint16_t AX = 0, BX = 0, CX = 0, DX = 0, BP = 0, SI = 0, DI = 0, DS = 0,
           ES = 0, Flags = 0;
};

void Intr(uint8_t intNo, Registers& regs);
constexpr int32_t SecondsPerDay = 86400;

void GetTime(uint16_t& hour, uint16_t& minute, uint16_t& second,
             uint16_t& sec100);
