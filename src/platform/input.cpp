#include "platform/input.h"

#include <deque>

#include "platform/mouse_driver.h"
#include "platform/present.h"

namespace platform {

namespace {

constexpr uint8_t EscKey = 27;
constexpr uint8_t EnterKey = 13;

struct InputState {
  std::deque<uint8_t> keys;
  uint64_t arrived = 0;        // events taken so far
  uint64_t lastKeyPoll = 0;    // events taken as of the last keyboard poll
  uint64_t lastMouseRead = 0;  // events taken as of the last mouse read
  bool sleptSinceRead = false;
  bool closed = false;  // the terminal's input has ended
};
InputState input;

void Take(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key:
      for (int i = 0; i < event.length && i < 2; ++i) {
        input.keys.push_back(event.codes[i]);
      }
      break;
    case InputEvent::Kind::CloseWindow:
      input.keys.push_back(EscKey);  // closing the window asks to quit
      break;
    case InputEvent::Kind::InputClosed:
      // A closed terminal answers a wait for a key once, instead of never.
      if (!input.closed) {
        input.closed = true;
        input.keys.push_back(EnterKey);
      }
      break;
    case InputEvent::Kind::PointerMove:
    case InputEvent::Kind::ButtonDown:
    case InputEvent::Kind::ButtonUp:
      MouseDriverEvent(event);
      break;
  }
  ++input.arrived;
}

}  // namespace

void PumpInput() {
  InputEvent event;
  while (TheBackend().PollEvent(event)) {
    Take(event);
  }
}

void WaitIfIdle(Poll poll) {
  ShowDrawing(Moment::Waiting);
  PumpInput();
  bool idle = false;
  if (poll == Poll::Keyboard) {
    idle = input.arrived == input.lastKeyPoll && input.keys.empty() &&
           !MouseButtonsBusy();
  } else {
    idle = input.arrived == input.lastMouseRead && input.keys.empty() &&
           !input.sleptSinceRead;
  }
  if (idle) {
    TheBackend().WaitForEvent(0);
    PumpInput();
  }
  if (poll == Poll::Keyboard) {
    input.lastKeyPoll = input.arrived;
  } else {
    input.lastMouseRead = input.arrived;
    input.sleptSinceRead = false;
  }
}

void NoteSleep() {
  input.sleptSinceRead = true;
}

bool KeyQueueEmpty() {
  return input.keys.empty();
}

uint8_t PopKey() {
  uint8_t code = input.keys.front();
  input.keys.pop_front();
  return code;
}

void ResetInput() {
  input = InputState{};
  ResetMouseDriver();
}

}  // namespace platform
