// A click on the centre sticker of a face in a big view turns that face;
// any other click is a miss and gets a hint. Every input clears the status
// line first, and every click shows the time since start-up.
#include "interaction/face_selection.h"

#include "display/scene.h"
#include "display/screen_layout.h"
#include "display/status_panel.h"
#include "interaction/main_loop.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/face_turns.h"
#include "platform/dos.h"
#include "platform/graph.h"

TimeRecord StartTime;
ElapsedTimeRecord ElapsedTime;

namespace {

// View B keeps its distance to the bottom-right corner of the screen, so
// its hotspots are offsets from (MaxX, MaxY); view A's are fixed.
enum HotspotOrigin : uint8_t { TopLeftCorner, BottomRightCorner };

struct Hotspot {
  FaceIndex face;
  HotspotOrigin origin;
  int16_t left, top, right, bottom;  // bounds inclusive
};

// In the order they are tested. They do not overlap.
constexpr Hotspot FaceHotspot[] = {
    {3, BottomRightCorner, -150, -200, -100, -150},
    {1, BottomRightCorner, -200, -284, -125, -250},
    {6, BottomRightCorner, -250, -250, -225, -150},
    {4, TopLeftCorner, 175, 100, 225, 150},
    {5, TopLeftCorner, 75, 100, 100, 175},
    {2, TopLeftCorner, 125, 216, 200, 233},
};

constexpr SoundCue MissCue = 2;
const char* const MissHint =
    "Click on middle squares of cubes - L/R buttons rotate ...";

bool HotspotHit(const Hotspot& spot, int16_t x, int16_t y) {
  int16_t dx = spot.origin == BottomRightCorner ? MaxX : 0;
  int16_t dy = spot.origin == BottomRightCorner ? MaxY : 0;
  return PointInRect(static_cast<int16_t>(spot.left + dx),
                     static_cast<int16_t>(spot.top + dy),
                     static_cast<int16_t>(spot.right + dx),
                     static_cast<int16_t>(spot.bottom + dy), x, y);
}

void ClearStatusLine() {
  SetFillStyle(SolidFill, White);
  BarStatusLine();
  SetColor(static_cast<uint16_t>(OutlineColour));
}

// Both buttons, or the middle one, keep the direction of the last
// left-only or right-only click.
void TakeDirectionFromButtons() {
  if (MouseState.RawButtons == 1) CurrentDirection = 'L';
  if (MouseState.RawButtons == 2) CurrentDirection = 'R';
}

void ShowMissHint() {
  if (SoundEnabled) PlaySoundCue(MissCue);
  SetColor(Red);
  OutTextXY(5, static_cast<int16_t>(MaxY - 15), MissHint);
  SetColor(static_cast<uint16_t>(OutlineColour));
}

}  // namespace

void SelectFace() {
  HideMouse();
  ClearStatusLine();
  if (InputCode >= 0) {
    ShowMouse();
    return;
  }
  TakeDirectionFromButtons();
  bool hit = false;
  for (const Hotspot& spot : FaceHotspot) {
    if (HotspotHit(spot, MouseState.MouseX, MouseState.MouseY)) {
      CurrentFace = spot.face;
      TurnFace();
      hit = true;
      break;
    }
  }
  if (!hit) ShowMissHint();
  ComputeElapsedTime();
  ShowElapsedTime();
  ShowMouse();
}

void ComputeElapsedTime() {
  uint16_t hour, minute, second, sec100;
  GetTime(hour, minute, second, sec100);
  int32_t now = 3600 * int32_t{hour} + 60 * int32_t{minute} + second;
  int32_t start = 3600 * int32_t{StartTime.hour} +
                  60 * int32_t{StartTime.minute} + StartTime.second;
  int32_t difference = now - start;
  // The clock passed midnight since start-up.
  if (difference < 0) difference += SecondsPerDay;
  int32_t hours = difference / 3600;
  int32_t rest = difference - 3600 * hours;
  int32_t minutes = rest / 60;
  ElapsedTime.hours = static_cast<uint16_t>(hours);
  ElapsedTime.minutes = static_cast<uint16_t>(minutes);
  ElapsedTime.seconds = static_cast<uint16_t>(rest - 60 * minutes);
}
