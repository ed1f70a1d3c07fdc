#include "platform/input.h"

#include <deque>

#include "platform/framebuffer.h"

namespace platform {

namespace {

constexpr uint8_t EscKey = 27;
constexpr uint8_t EnterKey = 13;

std::deque<uint8_t> keys;
uint64_t arrived = 0;        // events taken so far
uint64_t lastKeyPoll = 0;    // events taken as of the last keyboard poll
uint64_t lastMouseRead = 0;  // events taken as of the last mouse read
bool sleptSinceRead = false;

constexpr uint64_t FrameMicros = 1000000 / 60;
uint64_t lastShown = 0;
bool shownOnce = false;
bool inputClosed = false;

void Take(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key:
      for (int i = 0; i < event.length && i < 2; ++i) {
        keys.push_back(event.codes[i]);
      }
      break;
    case InputEvent::Kind::CloseWindow:
      keys.push_back(EscKey);  // closing the window asks to quit
      break;
    case InputEvent::Kind::InputClosed:
      // A closed terminal answers a wait for a key once, instead of never.
      if (!inputClosed) {
        inputClosed = true;
        keys.push_back(EnterKey);
      }
      break;
    case InputEvent::Kind::PointerMove:
    case InputEvent::Kind::ButtonDown:
    case InputEvent::Kind::ButtonUp:
      MouseDriverEvent(event);
      break;
  }
  ++arrived;
}

}  // namespace

void PumpInput() {
  InputEvent event;
  while (TheBackend().PollEvent(event)) {
    Take(event);
  }
}

void ShowDrawing(Moment moment) {
  uint64_t now = TheBackend().Now();
  if (moment == Moment::Waiting || !shownOnce ||
      now - lastShown >= FrameMicros) {
    PresentIfChanged();
    lastShown = now;
    shownOnce = true;
  }
}

void WaitIfIdle(Poll poll) {
  ShowDrawing(Moment::Waiting);
  PumpInput();
  bool idle = false;
  if (poll == Poll::Keyboard) {
    idle = arrived == lastKeyPoll && keys.empty() && !MouseButtonsBusy();
  } else {
    idle = arrived == lastMouseRead && keys.empty() && !sleptSinceRead;
  }
  if (idle) {
    TheBackend().WaitForEvent(0);
    PumpInput();
  }
  if (poll == Poll::Keyboard) {
    lastKeyPoll = arrived;
  } else {
    lastMouseRead = arrived;
    sleptSinceRead = false;
  }
}

void NoteSleep() {
  sleptSinceRead = true;
}

bool KeyQueueEmpty() {
  return keys.empty();
}

uint8_t PopKey() {
  uint8_t code = keys.front();
  keys.pop_front();
  return code;
}

void ResetInput() {
  keys.clear();
  arrived = 0;
  lastKeyPoll = 0;
  lastMouseRead = 0;
  sleptSinceRead = false;
  inputClosed = false;
  shownOnce = false;
  ResetMouseDriver();
}

}  // namespace platform
