/*
 * Builds the fixed lists of clicks, pointer moves and key presses that the play tests feed to the
 * program. Each call returns a fresh vector whose order matters: an input acts on the picture the
 * earlier ones left, and PlayAlong waits for that picture before it sends the next.
 */
#include "support/comparison/play_along.h"

namespace e2e {

namespace {
constexpr uint8_t Left = 1;
constexpr uint8_t Right = 2;
}  // namespace

std::vector<Input> PlayInputsUpToReset() {
  // The turn of face 6 stands between the two SOUND clicks, so one turn is made while sound is
  // off.
  return {
      ClickInput("left click on face 3 in view B", 514, 304, Left),
      ClickInput("right click on face 4 in view A", 200, 125, Right),
      ClickInput("left click on face 5 in view A", 87, 137, Left),
      ClickInput("right click on face 1 in view B", 476, 212, Right),
      ClickInput("a miss on the background, with its red hint", 320, 420, Left),
      ClickInput("UNDO", 274, 11, Left),
      ClickInput("SOUND, now off", 385, 11, Left),
      ClickInput("left click on face 6 in view B", 401, 279, Left),
      ClickInput("SOUND, now on", 385, 11, Left),
      ClickInput("right click on face 2 in view A", 162, 224, Right),
      ClickInput("RESET", 168, 11, Left),
  };
}

std::vector<Input> PlayInputsFromScramble() {
  // PlayAlong looks for the exact name "SCRAMBLE" to know when to follow the real program's random
  // turns.
  return {
      ClickInput("SCRAMBLE", 519, 11, Left),
      ClickInput("left click on face 3 after the scramble", 514, 304, Left),
      ClickInput("UNDO after the scramble", 274, 11, Left),
      ClickInput("RESET after the scramble", 168, 11, Left),
      KeyInput("ESC", 27),
  };
}

std::vector<Input> KeysAtThePointerInputs() {
  return {
      ClickInput("left click on face 3", 514, 304, Left),
      ClickInput("SOUND, now off", 385, 11, Left),
      MoveInput("the pointer off SOUND, onto the background", 320, 420),
      KeyInput("a key over the background: the hint goes, SOUND stays off",
               'x'),
      MoveInput("the pointer onto UNDO, no click", 274, 11),
      KeyInput("Space over UNDO: the turn is undone", ' '),
  };
}

std::vector<Input> TypeAheadInputs() {
  // Only the two clicks are here; the TypeAheadKeys presses between them are not part of this
  // list.
  return {ClickInput("SOUND", 385, 11, Left),
          ClickInput("left click on face 3 after the keys", 514, 304, Left)};
}

}  // namespace e2e
