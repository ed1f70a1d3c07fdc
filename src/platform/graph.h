// The graphics library as the program uses it: one 640x480 screen of
// sixteen colour numbers, drawn into our own framebuffer and shown by the
// backend only when the program waits.
#pragma once

#include <cstdint>
#include <string>

#include "platform/colours.h"

// Drivers and modes.
constexpr int16_t VGA = 9;
constexpr int16_t VGAHi = 2;

// GraphResult codes.
constexpr int16_t grOk = 0;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grFileNotFound = -3;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grNoLoadMem = -5;
constexpr int16_t grNoScanMem = -6;
constexpr int16_t grNoFloodMem = -7;
constexpr int16_t grFontNotFound = -8;
constexpr int16_t grNoFontMem = -9;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;
constexpr int16_t grIOerror = -12;
constexpr int16_t grInvalidFont = -13;
constexpr int16_t grInvalidFontNum = -14;
constexpr int16_t grInvalidVersion = -18;

// Styles.
constexpr uint16_t SolidFill = 1;
constexpr uint16_t SolidLn = 0;
constexpr uint16_t NormWidth = 1;
constexpr uint16_t ThickWidth = 3;
constexpr uint16_t DefaultFont = 0;
constexpr uint16_t TriplexFont = 1;
constexpr uint16_t HorizDir = 0;

constexpr int MaxColors = 15;

struct PaletteType {
  uint8_t Size;
  int8_t Colors[MaxColors + 1];
};

// The driver and the stroked font, held in the program's memory as the old
// library's linked-in driver and font were (generated at build time). A
// test damages them there to see them refused.
struct BgiDriverRecord;
struct BgiFontRecord;
extern BgiDriverRecord EgaVgaDriver;
extern BgiFontRecord TriplexFontData;

int16_t RegisterBGIdriver(const BgiDriverRecord* driver);
int16_t RegisterBGIfont(const BgiFontRecord* font);
void InitGraph(int16_t& driver, int16_t& mode, const std::string& path);
int16_t GraphResult();
std::string GraphErrorMsg(int16_t code);
int16_t GetMaxX();
int16_t GetMaxY();
void CloseGraph();

void GetPalette(PaletteType& palette);
void SetPalette(uint16_t colorNum, int16_t color);
void SetBkColor(uint16_t colorNum);
void ClearViewPort();

void SetColor(uint16_t color);
void SetFillStyle(uint16_t pattern, uint16_t color);
void SetLineStyle(uint16_t lineStyle, uint16_t pattern, uint16_t thickness);
void SetTextStyle(uint16_t font, uint16_t direction, uint16_t charSize);

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Circle(int16_t x, int16_t y, uint16_t radius);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void FloodFill(int16_t x, int16_t y, uint16_t border);
void OutTextXY(int16_t x, int16_t y, const std::string& text);
