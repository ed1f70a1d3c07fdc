// The window's input as the PC gave it: SDL keys as PC key codes, pointer
// positions and buttons as the mouse driver takes them, the close button.
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

using platform::InputEvent;
using Kind = platform::InputEvent::Kind;

// Writes the events as one line, so that a case can compare kind, order and values in one string.
// Events are parted by a space and no events give "", which is how the tables say that nothing
// came out.
std::string Describe(const std::deque<InputEvent>& events) {
  std::string text;
  for (const InputEvent& e : events) {
    if (!text.empty()) text += ' ';
    switch (e.kind) {
      case Kind::Key:
        text += "key " + std::to_string(e.codes[0]);
        // The second code counts only when the length is 2, so Up reads "key 0:72" and Enter just
        // "key 13".
        if (e.length == 2) text += ":" + std::to_string(e.codes[1]);
        break;
      case Kind::PointerMove:
        text += "move " + std::to_string(e.x) + "," + std::to_string(e.y);
        break;
      case Kind::ButtonDown:
      case Kind::ButtonUp:
        // The button is printed as the number the event holds, a set of bits: "up 3" is buttons 1
        // and 2 let go in one event.
        text += std::string(e.kind == Kind::ButtonDown ? "down " : "up ") +
                std::to_string(e.button) + " at " + std::to_string(e.x) + "," +
                std::to_string(e.y);
        break;
      case Kind::CloseWindow:
        text += "close";
        break;
      case Kind::InputClosed:
        text += "input closed";
        break;
    }
  }
  return text;
}

// Covers one key press at a time, without the text event that may follow it. Keys whose character
// comes as text must give no code here, or a typed letter would arrive twice. Ctrl with a letter
// gives its place in the alphabet, A as 1 and Z as 26; keys without a character give 0 and a
// second code.
TEST(SdlInput, KeysGiveTheirPcCodes) {
  const struct {
    const char* name;
    // Where the key sits on the keyboard, against what the layout makes of it in the next field.
    // The two differ in some cases on purpose: the layout's A at the place of Q counts as A, so
    // Alt gives 0:30. A key of another script, such as 0x444, has no such letter, so its place
    // decides and gives 0:30 as well.
    SDL_Scancode place;
    SDL_Keycode key;
    // Left and right matter for Alt: the left one gives an Alt code, also together with Ctrl,
    // while the right one is AltGr and leaves the key to its text, with or without Ctrl. Num Lock
    // turns keypad 8 from 0:72 into text, and Shift turns it back.
    uint16_t modifiers;
    const char* codes;  // "" when the key gives no code itself
  } cases[] = {
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, "key 13"},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM,
       "key 13"},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, "key 8"},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, "key 9"},
      {"Shift-Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, "key 0:15"},
      {"ESC", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, "key 27"},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, "key 0:59"},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, "key 0:68"},
      {"F12, which the classic read drops", SDL_SCANCODE_F12, SDLK_F12,
       KMOD_NONE, ""},
      {"Alt-] (0 then 27 on the enhanced read)", SDL_SCANCODE_RIGHTBRACKET,
       SDLK_RIGHTBRACKET, KMOD_LALT, ""},
      {"grey Up with Ctrl", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, ""},
      {"grey Home with Ctrl is the keypad's", SDL_SCANCODE_HOME, SDLK_HOME,
       KMOD_LCTRL, "key 0:119"},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, "key 0:71"},
      {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, "key 0:72"},
      {"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, "key 0:73"},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, "key 0:75"},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, "key 0:77"},
      {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, "key 0:79"},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, "key 0:80"},
      {"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, "key 0:81"},
      {"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, "key 0:82"},
      {"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, "key 0:83"},
      {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE,
       "key 0:72"},
      {"keypad . without Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD,
       KMOD_NONE, "key 0:83"},
      {"keypad 8 with Num Lock comes as text", SDL_SCANCODE_KP_8, SDLK_KP_8,
       KMOD_NUM, ""},
      {"keypad 8 with Num Lock and Shift", SDL_SCANCODE_KP_8, SDLK_KP_8,
       KMOD_NUM | KMOD_LSHIFT, "key 0:72"},
      {"Ctrl-A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, "key 1"},
      {"Ctrl-Z", SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, "key 26"},
      {"Ctrl and the layout's A at the place of Q", SDL_SCANCODE_Q, SDLK_a,
       KMOD_LCTRL, "key 1"},
      {"Ctrl-Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, "key 10"},
      {"Ctrl-[ is ESC", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL,
       "key 27"},
      {"Ctrl-\\", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, KMOD_LCTRL, "key 28"},
      {"Ctrl-]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, KMOD_LCTRL,
       "key 29"},
      {"Ctrl-6", SDL_SCANCODE_6, SDLK_6, KMOD_LCTRL, "key 30"},
      {"Ctrl--", SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL, "key 31"},
      {"Ctrl-2", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, "key 0:3"},
      {"Ctrl-Shift-2", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL | KMOD_LSHIFT,
       "key 0:3"},
      {"Alt-A", SDL_SCANCODE_A, SDLK_a, KMOD_LALT, "key 0:30"},
      {"Alt-Shift-A", SDL_SCANCODE_A, SDLK_a, KMOD_LALT | KMOD_LSHIFT,
       "key 0:30"},
      {"Alt and the layout's A at the place of Q", SDL_SCANCODE_Q, SDLK_a,
       KMOD_LALT, "key 0:30"},
      {"Alt-1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, "key 0:120"},
      {"Alt-0", SDL_SCANCODE_0, SDLK_0, KMOD_LALT, "key 0:129"},
      {"Alt-F4", SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, "key 0:107"},
      {"Alt and a letter of another script is the key at its place",
       SDL_SCANCODE_A, 0x444, KMOD_LALT, "key 0:30"},
      {"a letter comes as text", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, ""},
      {"AltGr and a letter comes as text", SDL_SCANCODE_Q, SDLK_q,
       KMOD_RALT | KMOD_LCTRL, ""},
      {"AltGr alone and a letter comes as text", SDL_SCANCODE_Q, SDLK_q,
       KMOD_RALT, ""},
      {"Ctrl and Alt give the Alt code", SDL_SCANCODE_A, SDLK_a,
       KMOD_LALT | KMOD_LCTRL, "key 0:30"},
      {"Ctrl and Alt and a digit give the Alt code", SDL_SCANCODE_1, SDLK_1,
       KMOD_LALT | KMOD_RCTRL, "key 0:120"},
      {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, ""},
  };
  for (const auto& c : cases) {
    std::deque<InputEvent> events;
    InputEvent key;
    SDL_Keysym keysym = {};
    keysym.scancode = c.place;
    keysym.sym = c.key;
    keysym.mod = c.modifiers;
    // A key without a code returns false and is not queued, so whatever the call left in the event
    // is not looked at and the description stays "".
    if (platform::PcKeyForSdlKey(keysym, key)) events.push_back(key);
    EXPECT_EQ(Describe(events), c.codes) << c.name;
  }
}

SDL_Event Motion(int x, int y) {
  SDL_Event e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Takes SDL's button numbers, which are not the bits the input events carry: SDL counts left 1,
// middle 2 and right 3, while the events give 1, 4 and 2.
SDL_Event Button(bool down, uint8_t button, int x, int y) {
  SDL_Event e = {};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Text(const char* utf8) {
  SDL_Event e = {};
  e.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the field holds, so a longer text would be cut, perhaps
  // inside a UTF-8 character. After a short one strncpy fills up with zeros, which ends the
  // string.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// Builds only the press. SDL reports the character a key types in an event of its own, so a case
// that needs it puts a Text after this.
SDL_Event KeyDown(SDL_Scancode place, SDL_Keycode key, uint16_t modifiers) {
  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = place;
  e.key.keysym.sym = key;
  e.key.keysym.mod = modifiers;
  return e;
}

SDL_Event Window(uint8_t what) {
  SDL_Event e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event Quit() {
  SDL_Event e = {};
  e.type = SDL_QUIT;
  return e;
}

// Follows whole sequences, since the result of an event can depend on those before it. After Alt-A
// has given 0:30 the text "a" is dropped, but B gives no code and its text comes through as 98.
// Losing the focus lets go of the buttons still down at the last pointer position: 1 and 2
// together make "up 3 at 30,40". Positions are held to 0..639 and 0..479, so -7,500 becomes 0,479.
// Characters outside code page 437 become 63, the question mark.
TEST(SdlInput, EventsBecomeInputInOrder) {
  const struct {
    const char* name;
    std::vector<SDL_Event> events;
    const char* input;
  } cases[] = {
      {"pointer inside the picture", {Motion(100, 50)}, "move 100,50"},
      {"pointer on the letterbox is at the edge",
       {Motion(-7, 500), Motion(700, -1)},
       "move 0,479 move 639,0"},
      {"left, right and middle buttons are bits 0, 1 and 2",
       {Button(true, SDL_BUTTON_LEFT, 1, 2),
        Button(true, SDL_BUTTON_RIGHT, 3, 4),
        Button(true, SDL_BUTTON_MIDDLE, 5, 6),
        Button(false, SDL_BUTTON_LEFT, 7, 8)},
       "down 1 at 1,2 down 2 at 3,4 down 4 at 5,6 up 1 at 7,8"},
      {"side buttons are no mouse driver buttons",
       {Button(true, SDL_BUTTON_X1, 1, 1)},
       ""},
      {"text in code page 437", {Text("a\xc3\xa9 ")}, "key 97 key 130 key 32"},
      {"text without a code page 437 character is still a key",
       {Text("\xe2\x82\xac"), Text("\xd0\xb6")},
       "key 63 key 63"},
      {"Alt and a letter: the letter's text is not a second key",
       {KeyDown(SDL_SCANCODE_A, SDLK_a, KMOD_LALT), Text("a"),
        KeyDown(SDL_SCANCODE_B, SDLK_b, KMOD_NONE), Text("b")},
       "key 0:30 key 98"},
      {"Alt and space",
       {KeyDown(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LALT), Text(" ")},
       "key 32"},
      {"AltGr types its character",
       {KeyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), Text("@")},
       "key 64"},
      {"a key without a code, then text of its own",
       {KeyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), Text("A")},
       "key 65"},
      {"the close button", {Window(SDL_WINDOWEVENT_CLOSE)}, "close"},
      {"a quit request", {Quit()}, "close"},
      {"focus lost with buttons down lets them go",
       {Button(true, SDL_BUTTON_LEFT, 10, 20),
        Button(true, SDL_BUTTON_RIGHT, 30, 40),
        Window(SDL_WINDOWEVENT_FOCUS_LOST)},
       "down 1 at 10,20 down 2 at 30,40 up 3 at 30,40"},
      {"focus lost with no button down",
       {Button(true, SDL_BUTTON_LEFT, 10, 20),
        Button(false, SDL_BUTTON_LEFT, 10, 20),
        Window(SDL_WINDOWEVENT_FOCUS_LOST)},
       "down 1 at 10,20 up 1 at 10,20"},
  };
  for (const auto& c : cases) {
    // A new translator for each case, as it remembers held buttons and text to be dropped; a
    // shared one would carry them into the next case.
    platform::SdlInput input;
    std::deque<InputEvent> out;
    // All events of a case add to the same queue, so the comparison also catches a missing, extra
    // or misplaced event. The effect that Translate returns is left to the next test.
    for (const SDL_Event& e : c.events) input.Translate(e, out);
    EXPECT_EQ(Describe(out), c.input) << c.name;
  }
}

// Checks what Translate returns rather than what it queues. Exposure and a new size ask for a
// repaint, while a moved window or pointer asks for none.
TEST(SdlInput, WindowChangesAskForThePictureAgain) {
  const struct {
    const char* name;
    SDL_Event event;
    platform::SdlInput::Effect effect;
  } cases[] = {
      {"exposed", Window(SDL_WINDOWEVENT_EXPOSED),
       platform::SdlInput::Effect::Repaint},
      {"resized", Window(SDL_WINDOWEVENT_SIZE_CHANGED),
       platform::SdlInput::Effect::Repaint},
      {"moved", Window(SDL_WINDOWEVENT_MOVED),
       platform::SdlInput::Effect::None},
      {"pointer moved", Motion(1, 1), platform::SdlInput::Effect::None},
  };
  for (const auto& c : cases) {
    platform::SdlInput input;
    std::deque<InputEvent> out;
    EXPECT_EQ(input.Translate(c.event, out), c.effect) << c.name;
  }
}

}  // namespace
