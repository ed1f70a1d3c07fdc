// The application icon, cut from the program's own start-up screen: the
// big view of the solved cube at the upper left, on a transparent ground;
// at 16x16, the same view drawn for that size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icon {

// Row-major RGBA, 8 bits a channel, straight (not premultiplied) alpha.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Bounds inclusive, in screen pixels.
struct ScreenRect {
  int left, top, right, bottom;
};

// The upper-left view with its 3-pixel outline, which reaches one pixel
// past the corner points on every side.
constexpr ScreenRect CubeViewArea = {49, 49, 276, 251};

// The screen's background colour number; it becomes transparent.
constexpr uint8_t GroundColour = 0;

// The largest icon is cut at the screen's own scale; the others are
// reduced from it.
constexpr int MasterSize = 256;
constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};

// Enters graphics mode and draws the start-up screen on the backend in
// use. False, with a line on standard error, when graphics is refused.
bool DrawStartScreen();

// A size x size image with the area of a 640x480 screen of colour numbers
// in its middle, each colour through rgb (0xRRGGBB); the ground colour and
// the margins are transparent.
Image CutOut(const uint8_t* pixels, const uint32_t rgb[16], ScreenRect area,
             int size);

// Area-weighted reduction: every target pixel averages the source pixels
// it covers, by how much of each it covers, with alpha weighting so that
// transparent pixels do not darken the edges.
Image Downscale(const Image& source, int width, int height);

// The smallest icon is drawn pixel by pixel for its size rather than
// reduced: the same view of the solved cube, every sticker whole and
// apart from its neighbours. '.' clear, '#' the outline (colour 13, black
// on the screen), 'r' red (4), 'y' yellow (14), 'w' white (15).
constexpr int DrawnSize = 16;
constexpr const char* DrawnIcon[DrawnSize] = {
    "......#########.",  //
    ".....##rr#rr#rr#",  //
    "....#y#rr#rr#rr#",  //
    "...##y##########",  //
    "..#y###rr#rr#rr#",  //
    ".##y#y#rr#rr#rr#",  //
    "#y###y##########",  //
    "#y#y###rr#rr#rr#",  //
    "###y#y#rr#rr#rr#",  //
    "#y###y##########",  //
    "#y#y##ww#ww#ww#.",  //
    "###y##########..",  //
    "#y##ww#ww#ww#...",  //
    "#y##########....",  //
    "##ww#ww#ww#.....",  //
    ".#########......",  //
};
// The colour number of a letter of DrawnIcon; -1 for clear.
int DrawnColour(char letter);
// DrawnIcon in the screen's colours (0xRRGGBB by colour number).
Image DrawIcon(const uint32_t rgb[16]);

// The start-up screen's cube cut out at MasterSize, with the screen's
// colours in rgb; an empty image, with a line on standard error, when
// graphics is refused.
Image RenderMaster(uint32_t rgb[16]);

// Every pixel a factor x factor block: larger, still sharp.
Image Enlarge(const Image& source, int factor);

// source in the middle of a size x size square of the ground colour
// (0xRRGGBB), opaque throughout: for a launcher that cuts its own shape.
Image OnGround(const Image& source, uint32_t ground, int size);

bool WritePng(const Image& image, const std::string& path);
bool ReadPng(const std::string& path, Image& image);

// Draws the start-up screen and writes <dir>/<n>x<n>/apps/mirolaz.png for
// every icon size: the drawn one at DrawnSize, the others cut from the
// screen. False, with a line on standard error, on any failure.
bool RenderIcons(const std::string& dir);

}  // namespace icon

namespace icon {

// The size of the icon compiled into the program for its window.
constexpr int WindowIconSize = 64;

// The icon at one of the sizes, drawn as RenderIcons draws it; an empty
// image, with a line on standard error, on failure.
Image RenderIcon(int size);

// Writes a C++ source that defines platform::TheWindowIcon() with the
// image's pixels.
bool WriteIconSource(const Image& image, const std::string& path);

}  // namespace icon
