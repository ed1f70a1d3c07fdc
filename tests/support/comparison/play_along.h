// Playing the real program (the window, the page) beside the scripted run:
// the same inputs, and after each one the same picture.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "support/comparison/e2e_reference.h"

namespace e2e {

// The play test's opening inputs, up to and with RESET: turns in both
// views with both buttons, a miss with its hint, UNDO, SOUND off and on.
std::vector<Input> PlayInputsUpToReset();
// Its closing ones, from SCRAMBLE on: a turn, UNDO and RESET after the
// scramble, and ESC.
std::vector<Input> PlayInputsFromScramble();

// Keys act where the pointer is when they are pressed, not where it was
// at the last click: a turn, SOUND off, the pointer moved off it and a
// key (SOUND stays off), the pointer onto UNDO without a click and Space
// (the turn is undone).
std::vector<Input> KeysAtThePointerInputs();

// Type-ahead: SOUND clicked, then many keys with the pointer resting on it
// (each would toggle SOUND and pause 100 ms), then a click on face 3. The
// keyboard buffer keeps no more keys than the PC's, so the click is
// answered after at most that many toggles.
constexpr int TypeAheadKeys = 300;
// How many toggles the keys made depends on how fast they came: the SOUND
// disc is left out of the comparison.
constexpr Rect SoundDisc = {377, 3, 393, 19};
std::vector<Input> TypeAheadInputs();

// Gives the inputs one at a time to the real program, each once it shows
// what the scripted run shows before it. After SCRAMBLE the picture to show
// comes from followScramble(palette, &why), as the two runs scramble at
// random. An input that changes nothing visible is a fault of the test: the
// wait could not tell that it was handled. *handled counts the inputs
// given.
template <typename Real, typename FollowScramble>
ScriptedResult PlayAlong(Real& real, const std::vector<Input>& inputs,
                         FollowScramble&& followScramble, size_t* handled) {
  Picture before;
  *handled = 0;
  return RunScripted([&](const Picture& now) -> std::optional<Input> {
    const std::string name =
        *handled == 0 ? "start-up" : inputs[*handled - 1].name;
    std::string why;
    Picture expected = now;
    if (name == "SCRAMBLE") {
      const std::optional<Picture> followed = followScramble(now.palette, &why);
      if (!followed) {
        ADD_FAILURE() << why;
        return std::nullopt;
      }
      expected = *followed;
    }
    if (*handled > 0 && SamePicture(expected, before, {ElapsedTimeField})) {
      ADD_FAILURE() << "the test's input \"" << name
                    << "\" changes nothing visible";
    }
    if (!real.WaitForPicture(expected, {ElapsedTimeField}, &why, name)) {
      ADD_FAILURE() << why;
      return std::nullopt;
    }
    if (*handled == inputs.size()) return std::nullopt;
    before = expected;
    const Input& input = inputs[(*handled)++];
    if constexpr (std::is_same_v<decltype(real.Send(input)), bool>) {
      EXPECT_TRUE(real.Send(input)) << input.name;
    } else {
      real.Send(input);
    }
    return input;
  });
}

}  // namespace e2e
