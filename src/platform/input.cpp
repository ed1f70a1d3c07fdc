#include "platform/input.h"

#include <deque>
#include <optional>

#include "platform/mouse_driver.h"
#include "platform/present.h"
#include "platform/program_time.h"

namespace platform {

namespace {

constexpr uint8_t EscKey = 27;
constexpr uint8_t EnterKey = 13;

// One entry of the keyboard buffer: one code, or 0 and a scan code.
struct Keystroke {
  uint8_t codes[2] = {0, 0};
  uint8_t length = 0;
  bool closing = false;  // the window's close button, not a key
};

struct InputState {
  std::deque<Keystroke> keys;
  uint8_t taken = 0;  // codes of the first keystroke already read
  // A key that came after the pointer moved, kept back for one pass of
  // the program's loop (see PumpInput).
  std::optional<InputEvent> heldKey;
  uint64_t arrived = 0;        // events taken so far
  uint64_t lastKeyPoll = 0;    // events taken as of the last keyboard poll
  uint64_t lastMouseRead = 0;  // events taken as of the last mouse read
  bool sleptSinceRead = false;
  bool closed = false;  // the terminal's input has ended
};
InputState input;

bool GivesAKey(const InputEvent& event) {
  return event.kind == InputEvent::Kind::Key ||
         event.kind == InputEvent::Kind::CloseWindow;
}

// The PC's keyboard buffer: what is typed while it is full is lost, as
// the PC lost it (without its beep: the speaker is the program's). The
// window's close button is no keystroke and is heard even then, once.
void Queue(const Keystroke& keystroke) {
  bool room = input.keys.size() < KeyBufferKeystrokes;
  if (keystroke.closing && !room) room = !input.keys.back().closing;
  if (room) input.keys.push_back(keystroke);
}

void Take(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key: {
      Keystroke keystroke;
      keystroke.length = event.length < 2 ? event.length : 2;
      for (int i = 0; i < keystroke.length; ++i) {
        keystroke.codes[i] = event.codes[i];
      }
      if (keystroke.length > 0) Queue(keystroke);
      break;
    }
    case InputEvent::Kind::CloseWindow: {
      Keystroke close;  // closing the window asks to quit
      close.codes[0] = EscKey;
      close.length = 1;
      close.closing = true;
      Queue(close);
      break;
    }
    case InputEvent::Kind::InputClosed:
      // A closed terminal answers a wait for a key once, instead of never
      // (and so whether the buffer is full or not).
      if (!input.closed) {
        input.closed = true;
        Keystroke enter;
        enter.codes[0] = EnterKey;
        enter.length = 1;
        input.keys.push_back(enter);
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

void TakeHeldKey() {
  if (!input.heldKey) return;
  Take(*input.heldKey);
  input.heldKey.reset();
}

}  // namespace

void PumpInput() {
  // Nothing passes a key held back: the order of events is kept.
  if (input.heldKey) return;
  InputEvent event;
  while (TheBackend().PollEvent(event)) {
    // The program's busy loop reads the mouse between two keyboard polls,
    // so a key pressed after the pointer moved acts where the pointer then
    // was. Waiting for events instead of polling must not lose that: a
    // move alone does not wake the program everywhere (not on the page),
    // and moves and a key may come in together. The key waits for the next
    // keyboard poll; the loop reads the mouse before it.
    if (GivesAKey(event) && MouseMovedSinceRead()) {
      input.heldKey = event;
      return;
    }
    Take(event);
  }
}

void WaitIfIdle(Poll poll) {
  ShowDrawing(Moment::Waiting);
  // The pass of the loop that read the mouse has gone by.
  if (poll == Poll::Keyboard) TakeHeldKey();
  WaitUntilInputTime();
  PumpInput();
  bool idle = false;
  if (poll == Poll::Keyboard) {
    idle = input.arrived == input.lastKeyPoll && input.keys.empty() &&
           !input.heldKey && !MouseButtonsBusy();
  } else {
    idle = input.arrived == input.lastMouseRead && input.keys.empty() &&
           !input.heldKey && !input.sleptSinceRead;
  }
  if (idle) {
    TheBackend().WaitForEvent(0);
    CatchUpWithRealTime();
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

void WaitForKey() {
  ShowDrawing(Moment::Waiting);
  WaitUntilInputTime();
  PumpInput();
  while (input.keys.empty()) {
    // A read that waits for a key takes one kept back at once.
    if (input.heldKey) {
      TakeHeldKey();
    } else {
      TheBackend().WaitForEvent(0);
      CatchUpWithRealTime();
    }
    PumpInput();
  }
}

uint8_t PopKey() {
  const Keystroke& first = input.keys.front();
  const uint8_t code = first.codes[input.taken++];
  if (input.taken >= first.length) {
    input.keys.pop_front();
    input.taken = 0;
  }
  return code;
}

void ResetInput() {
  input = InputState{};
  ResetMouseDriver();
}

}  // namespace platform
