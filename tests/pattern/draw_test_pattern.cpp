// Draws every graphics primitive once and writes the screen as a PNG:
//   draw_test_pattern <out.png>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/scripted/scripted_backend.h"

namespace {

void ColourSwatches() {
  SetTextStyle(DefaultFont, HorizDir, 1);
  for (int colour = 0; colour < 16; ++colour) {
    const int x = colour * 40;
    SetFillStyle(SolidFill, static_cast<uint16_t>(colour));
    Bar(static_cast<int16_t>(x), 0, static_cast<int16_t>(x + 39), 19);
    SetColor(colour == 15 ? 0 : 15);
    OutTextXY(static_cast<int16_t>(x + 4), 6, std::to_string(colour));
  }
}

// Sixteen lines from one centre, every direction and octant.
void LineStar(int cx, int cy, uint16_t thickness, uint16_t colour) {
  SetLineStyle(SolidLn, 0, thickness);
  SetColor(colour);
  for (int i = 0; i < 16; ++i) {
    const double angle = i * 3.14159265358979 / 8;
    const int x = cx + static_cast<int>(std::lround(55 * std::cos(angle)));
    const int y = cy + static_cast<int>(std::lround(55 * std::sin(angle)));
    Line(static_cast<int16_t>(cx), static_cast<int16_t>(cy),
         static_cast<int16_t>(x), static_cast<int16_t>(y));
  }
  SetLineStyle(SolidLn, 0, NormWidth);
}

void Shapes() {
  SetColor(14);
  Rectangle(250, 30, 330, 90);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Rectangle(260, 40, 320, 80);
  SetLineStyle(SolidLn, 0, NormWidth);

  // Circles, the small ones like the buttons, filled inside.
  SetColor(13);
  const int radii[] = {7, 7, 15, 30};
  const int centres[] = {360, 380, 410, 460};
  for (int i = 0; i < 4; ++i) {
    Circle(static_cast<int16_t>(centres[i]), 60,
           static_cast<uint16_t>(radii[i]));
  }
  SetFillStyle(SolidFill, 8);
  FloodFill(360, 60, 13);
  SetFillStyle(SolidFill, 7);
  FloodFill(380, 60, 13);
  SetFillStyle(SolidFill, 12);
  FloodFill(460, 60, 13);

  // Bars inside a closed box; the fill paints over them but stops at 13
  // (drawn here as 61, only its low four bits count).
  SetColor(61);
  Rectangle(500, 30, 630, 95);
  SetFillStyle(SolidFill, 8);
  Bar(510, 40, 540, 60);
  SetFillStyle(SolidFill, 4);
  Bar(560, 70, 620, 85);
  SetFillStyle(SolidFill, 2);
  FloodFill(600, 40, 13);

  // Two boxes touching only at a corner: the fill must not pass.
  SetColor(13);
  Rectangle(250, 110, 290, 150);
  Rectangle(290, 150, 330, 190);
  Line(251, 149, 289, 111);  // a diagonal wall inside the first box
  SetFillStyle(SolidFill, 11);
  FloodFill(255, 115, 13);
  SetFillStyle(SolidFill, 10);
  FloodFill(310, 170, 13);
}

void Texts() {
  SetColor(15);
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(10, 210, "The quick brown fox jumps over the lazy dog 0123456789");
  OutTextXY(10, 220, " QUIT         RESET         UNDO         SOUND");
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(10, 232, "Size 2: ABC xyz");
  SetTextStyle(DefaultFont, HorizDir, 1);
  for (int code = 0; code < 256; ++code) {
    const std::string one(1, static_cast<char>(code));
    OutTextXY(static_cast<int16_t>(10 + (code % 32) * 10),
              static_cast<int16_t>(260 + (code / 32) * 10), one);
  }

  SetFillStyle(SolidFill, 15);
  Bar(340, 110, 639, 200);
  SetTextStyle(TriplexFont, HorizDir, 4);
  SetColor(8);
  OutTextXY(436, 125, "MIROLAZ");
  SetColor(1);
  SetTextStyle(TriplexFont, HorizDir, 2);
  OutTextXY(345, 175, "The magic cube, 1-2-3!");
  SetColor(4);
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(350, 350, "Agjpqy{}|");
  SetTextStyle(TriplexFont, HorizDir, 3);
  SetColor(10);
  OutTextXY(350, 420, "abcdefghijklmnopqrst");
  SetTextStyle(DefaultFont, HorizDir, 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_test_pattern <out.png>\n");
    return 2;
  }
  platform::ScriptedBackend backend;
  if (RegisterBGIdriver(&EgaVgaDriver) < 0 ||
      RegisterBGIfont(&TriplexFontData) < 0) {
    std::fprintf(stderr, "the driver or font record was refused\n");
    return 1;
  }
  int16_t driver = VGA, mode = VGAHi;
  InitGraph(driver, mode, "");
  if (const int16_t code = GraphResult(); code != grOk) {
    std::fprintf(stderr, "%s\n", GraphErrorMsg(code).c_str());
    return 1;
  }
  ColourSwatches();
  LineStar(70, 100, NormWidth, 15);
  LineStar(190, 100, ThickWidth, 11);
  Shapes();
  Texts();
  // Clipping: lines and bars far off the screen must leave it intact.
  SetColor(9);
  Line(-30000, 470, 30000, 470);
  Line(630, -30000, 630, 30000);
  SetFillStyle(SolidFill, 9);
  Bar(600, 440, 32000, 32000);
  Circle(639, 479, 20);
  if (!platform::WriteScreenPng(argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
