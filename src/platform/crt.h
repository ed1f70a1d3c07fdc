// The text console, the keyboard, delays and the speaker, as the Crt unit
// offered them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/colours.h"

constexpr uint16_t CO80 = 3;

extern uint16_t LastMode;
extern bool DirectVideo;
extern uint8_t TextAttr;

void TextMode(uint16_t mode);
void Window(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void ClrScr();
void GotoXY(uint8_t x, uint8_t y);
void TextColor(uint8_t color);
void TextBackground(uint8_t color);
void Write(const std::string& text);
void WriteLn(const std::string& text = "");

bool KeyPressed();
uint8_t ReadKey();

void Delay(uint16_t ms);
void Sound(uint16_t hz);
void NoSound();
