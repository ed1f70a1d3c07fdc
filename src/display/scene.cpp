// The whole graphics screen, drawn once: palette, bars, buttons, panel,
// title and the three pictures of the solved cube.
#include "display/scene.h"

#include "display/screen_layout.h"
#include "interaction/sound_cues.h"
#include "model/cube_state.h"
#include "platform/graph.h"

int16_t OutlineColour;

void BarStatusLine() {
  Bar(0, static_cast<int16_t>(MaxY - 21), static_cast<int16_t>(MaxX - 1),
      static_cast<int16_t>(MaxY - 1));
}

namespace {

using enum Corner;

// The palette entry that outlines draw with; it is made to show black.
constexpr uint16_t OutlineEntry = 13;
constexpr int16_t ShowsBlack = 0;

constexpr char CommandLabels[] =
    " QUIT         RESET         UNDO         SOUND         SCRAMBLE";

// Ours; at most 30 characters so that it ends inside the screen.
constexpr char CreditLine[] = "Mirolaz - the magic cube";

constexpr uint16_t ButtonRadius = 7;
constexpr ButtonDisc CommandButton[] = {
    {53, 11},   // QUIT
    {168, 11},  // RESET
    {274, 11},  // UNDO
    SoundDisc,  // SOUND
    {519, 11},  // SCRAMBLE
};
// The SOUND disc shows dark while sound is on, as it is at start-up
// unless the command line said otherwise.
constexpr int SoundButton = 3;

struct PanelLabel {
  int16_t x, y;
  const char* text;
};
constexpr PanelLabel StatusLabel[] = {
    {422, 86, "Elapse Time: "},
    {422, 102, "Scramble   : "},
    {422, 117, "Moves      : "},
};

struct Segment {
  Corner from, to;
};

struct FaceSeed {
  FaceIndex face;
  CornerOffset at;
};

struct GridLine {
  CornerOffset from, to;
};

// The outlines close every face before it is filled.
constexpr Segment ViewBOutline[] = {
    {B2, B7}, {B1, B6}, {B3, B5}, {B7, B6}, {B6, B5},
};
constexpr Segment ViewAOutline[] = {
    {A6, A1}, {A1, A3}, {A3, A7}, {A3, A2}, {A2, A4},
};

constexpr FaceSeed ViewBFace[] = {
    {3, {B1, 5, B1, 5}},
    {1, {B7, 0, B7, 5}},
    {6, {B5, 5, B5, 0}},
};
constexpr FaceSeed ViewAFace[] = {
    {4, {A6, 5, A6, 5}},
    {2, {A7, 0, A7, 5}},
    {5, {A1, 5, A1, 0}},
};

// clang-format off
constexpr GridLine ViewBGrid[] = {
    {{B1, 50, B1, 0},   {B3, 50, B3, 0}},    // face 3 columns
    {{B1, 100, B1, 0},  {B3, 100, B3, 0}},   // face 3 columns
    {{B1, 0, B1, 50},   {B2, 0, B2, 50}},    // face 3 rows
    {{B1, 0, B1, 100},  {B2, 0, B2, 100}},   // face 3 rows
    {{B6, 50, B6, 0},   {B1, 50, B1, 0}},    // face 1 columns
    {{B6, 100, B6, 0},  {B1, 100, B1, 0}},   // face 1 columns
    {{B6, 25, B6, 16},  {B5, 25, B5, 16}},   // face 6 columns
    {{B6, 50, B6, 33},  {B5, 50, B5, 33}},   // face 6 columns
    {{B6, 25, B6, 16},  {B7, 25, B7, 16}},   // face 1 rows
    {{B6, 50, B6, 33},  {B7, 50, B7, 33}},   // face 1 rows
    {{B6, 0, B6, 50},   {B1, 0, B1, 50}},    // face 6 rows
    {{B6, 0, B6, 100},  {B1, 0, B1, 100}},   // face 6 rows
};

constexpr GridLine ViewAGrid[] = {
    {{A6, 50, A6, 0},   {A7, 50, A7, 0}},    // face 4 columns
    {{A6, 100, A6, 0},  {A7, 100, A7, 0}},   // face 4 columns
    {{A1, 25, A1, -16}, {A3, 25, A3, -16}},  // face 5 columns
    {{A1, 50, A1, -33}, {A3, 50, A3, -33}},  // face 5 columns
    {{A1, 0, A1, 50},   {A6, 0, A6, 50}},    // face 5 rows
    {{A1, 0, A1, 100},  {A6, 0, A6, 100}},   // face 5 rows
    {{A6, 0, A6, 50},   {A5, 0, A5, 50}},    // face 4 rows
    {{A6, 0, A6, 100},  {A5, 0, A5, 100}},   // face 4 rows
    {{A7, -25, A7, 17}, {A4, -25, A4, 17}},  // face 2 rows
    {{A7, -50, A7, 34}, {A4, -50, A4, 34}},  // face 2 rows
    {{A7, 50, A7, 0},   {A3, 50, A3, 0}},    // face 2 columns
    {{A7, 100, A7, 0},  {A3, 100, A3, 0}},   // face 2 columns
};

constexpr GridLine NetGrid[] = {
    {{N1, 0, N1, 15},   {N7, 0, N7, 15}},    // rows of faces 4, 6, 3, 5
    {{N1, 0, N1, 30},   {N7, 0, N7, 30}},    // rows of faces 4, 6, 3, 5
    {{N4, 15, N4, 0},   {N11, 15, N11, 0}},  // columns of faces 1, 3, 2
    {{N4, 30, N4, 0},   {N11, 30, N11, 0}},  // columns of faces 1, 3, 2
    {{N4, 0, N4, 15},   {N5, 0, N5, 15}},    // rows of face 1
    {{N4, 0, N4, 30},   {N5, 0, N5, 30}},    // rows of face 1
    {{N4, 0, N12, 15},  {N9, 0, N9, 15}},    // rows of face 2
    {{N4, 0, N12, 30},  {N9, 0, N9, 30}},    // rows of face 2
    {{N1, 15, N1, 0},   {N14, 15, N14, 0}},  // columns of face 4
    {{N1, 30, N1, 0},   {N14, 30, N14, 0}},  // columns of face 4
    {{N2, 15, N2, 0},   {N13, 15, N13, 0}},  // columns of face 6
    {{N2, 30, N2, 0},   {N13, 30, N13, 0}},  // columns of face 6
    {{N6, 15, N6, 0},   {N9, 15, N9, 0}},    // columns of face 5
    {{N6, 30, N6, 0},   {N9, 30, N9, 0}},    // columns of face 5
};
// clang-format on

// The net is filled face by face from just inside each square's corner.
constexpr FaceIndex NetFillOrder[] = {3, 1, 6, 4, 2, 5};

uint16_t Outline() {
  return static_cast<uint16_t>(OutlineColour);
}

void DrawSegment(Segment segment) {
  PointType from = LocateCorner(segment.from);
  PointType to = LocateCorner(segment.to);
  Line(from.x, from.y, to.x, to.y);
}

void DrawBox(Corner topLeft, Corner bottomRight) {
  PointType from = LocateCorner(topLeft);
  PointType to = LocateCorner(bottomRight);
  Rectangle(from.x, from.y, to.x, to.y);
}

template <size_t N>
void DrawGrid(const GridLine (&grid)[N]) {
  for (const GridLine& line : grid) {
    PointType from = LocatePoint(line.from);
    PointType to = LocatePoint(line.to);
    Line(from.x, from.y, to.x, to.y);
  }
}

template <size_t N>
void FillFaces(const FaceSeed (&faces)[N]) {
  for (const FaceSeed& seed : faces) {
    PointType at = LocatePoint(seed.at);
    SetFillStyle(SolidFill, static_cast<uint16_t>(FaceColour[seed.face]));
    FloodFill(at.x, at.y, Outline());
  }
}

void SetUpPalette() {
  PaletteType original;
  GetPalette(original);
  SetPalette(OutlineEntry, ShowsBlack);
  OutlineColour = original.Colors[OutlineEntry];
}

void DrawBackground() {
  SetBkColor(LightGray);
  ClearViewPort();
}

// The last column and row stay background.
void DrawBars() {
  SetFillStyle(SolidFill, White);
  BarStatusLine();
  Bar(0, 0, static_cast<int16_t>(MaxX - 1), 21);
}

void DrawCommandLabels() {
  SetColor(Outline());
  OutTextXY(0, 8, CommandLabels);
}

void DrawButtons() {
  for (const ButtonDisc& button : CommandButton) {
    Circle(button.x, button.y, ButtonRadius);
  }
  SetFillStyle(SolidFill, LightGray);
  for (int i = 0; i < 5; ++i) {
    if (i != SoundButton) {
      FloodFill(CommandButton[i].x, CommandButton[i].y, Outline());
    }
  }
  SetFillStyle(SolidFill, SoundEnabled ? DarkGray : LightGray);
  FloodFill(CommandButton[SoundButton].x, CommandButton[SoundButton].y,
            Outline());
}

void DrawCreditLine() {
  OutTextXY(400, 438, CreditLine);
}

// The labels come after the fill, so the white reaches into their letters.
void DrawStatusPanel() {
  Rectangle(416, 75, 612, 140);
  SetColor(DarkGray);
  SetLineStyle(SolidLn, 0, ThickWidth);
  Line(419, 143, 615, 143);
  Line(615, 143, 615, 78);
  SetColor(Outline());
  SetLineStyle(SolidLn, 0, NormWidth);
  SetFillStyle(SolidFill, White);
  FloodFill(418, 77, Outline());
  for (const PanelLabel& label : StatusLabel) {
    OutTextXY(label.x, label.y, label.text);
  }
}

void DrawTitle() {
  SetTextStyle(TriplexFont, HorizDir, 4);
  SetColor(DarkGray);
  OutTextXY(436, 25, "MIROLAZ");
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(Outline());
}

// Both big views are drawn with 3-pixel lines, which the seeds rely on.
void DrawViewB() {
  SetLineStyle(SolidLn, 0, ThickWidth);
  DrawBox(B1, B4);
  for (Segment segment : ViewBOutline) DrawSegment(segment);
  FillFaces(ViewBFace);
  DrawGrid(ViewBGrid);
}

void DrawViewA() {
  DrawBox(A6, A4);
  for (Segment segment : ViewAOutline) DrawSegment(segment);
  FillFaces(ViewAFace);
  DrawGrid(ViewAGrid);
}

void DrawNet() {
  SetLineStyle(SolidLn, 0, NormWidth);
  DrawBox(N1, N8);
  DrawBox(N4, N10);
  DrawSegment({N2, N13});
  for (FaceIndex face : NetFillOrder) {
    PointType origin = ScreenLayout.NetOrigin[face];
    SetFillStyle(SolidFill, static_cast<uint16_t>(FaceColour[face]));
    FloodFill(static_cast<int16_t>(origin.x + 1),
              static_cast<int16_t>(origin.y + 1), Outline());
  }
  DrawGrid(NetGrid);
}

}  // namespace

void DrawScene() {
  SetUpPalette();
  DrawBackground();
  DrawBars();
  DrawCommandLabels();
  DrawButtons();
  DrawCreditLine();
  DrawStatusPanel();
  DrawTitle();
  DrawViewB();
  DrawViewA();
  DrawNet();
}
