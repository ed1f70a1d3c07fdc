// A million random inputs, in shards, through whole sessions: clicks
// anywhere with every button word, held buttons, keys plain and extended,
// ESC, QUIT and the window's close. After every input the screen and the
// model must still agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "display/scene.h"
#include "display/screen_layout.h"
#include "interaction/screen_probe.h"
#include "interaction/sound_cues.h"
#include "model/cube_state.h"
#include "model/face_turns.h"
#include "model/move_history.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/system.h"
#include "support/scripted/known_screen.h"
#include "support/scripted/session.h"

#ifndef MIROLAZ_FUZZ_INPUTS
// Eight shards of 125000 make the million; a build that defines the macro itself gets longer or
// shorter shards.
#define MIROLAZ_FUZZ_INPUTS 125000
#endif

namespace {

constexpr int Shards = 8;
constexpr int InputsPerShard = MIROLAZ_FUZZ_INPUTS;

class RandomInputs : probe::Dice {
 public:
  using Dice::Dice;

  // Scripts one input a little after now.
  void Next(platform::ScriptedBackend& backend) {
    uint64_t at = backend.NowMs() + Between(0, 400);
    // Drawn in thousandths: 600 clicks, 100 moves, 150 plain keys, 147 extended keys and one each
    // for ESC, QUIT and the window's close. About one input in 333 therefore asks for the
    // session's end.
    int kind = Between(0, 999);
    if (kind < 600) {
      int x = Between(0, 639), y = Between(0, 479);
      if (kind < 300) {  // on a face centre or a button, more often
        constexpr int Spots[][2] = {
            {514, 304}, {476, 212}, {401, 279}, {200, 125}, {87, 137},
            {162, 224}, {168, 11},  {274, 11},  {385, 11},  {519, 11}};
        const int* spot = Spots[Between(0, 9)];
        x = spot[0] + Between(-8, 8);
        y = spot[1] + Between(-8, 8);
      }
      // The shift moves x from 46..61 to 66..81, clear of the button, so that QUIT is pressed on
      // purpose by kind 998 alone.
      if (x >= 46 && x <= 61 && y >= 4 && y <= 19) x += 20;  // QUIT is rare
      uint8_t buttons = static_cast<uint8_t>(Between(1, 7));
      uint64_t hold = Between(0, 9) == 0 ? Between(200, 1200) : Between(0, 60);
      backend.ClickAt(at, x, y, buttons, hold);
    } else if (kind < 700) {
      // The ranges go 20 pixels or so past each edge of the 640x480 screen, to try positions
      // outside it.
      backend.MoveAt(at, Between(-20, 660), Between(-20, 500));
    } else if (kind < 850) {
      int code = Between(1, 255);
      if (code == 27) code = ' ';
      backend.KeyAt(at, static_cast<uint8_t>(code));
    } else if (kind < 997) {
      backend.ExtendedKeyAt(at, static_cast<uint8_t>(Between(1, 255)));
    } else if (kind == 997) {
      backend.KeyAt(at, 27);
    } else if (kind == 998) {
      backend.ClickAt(at, Between(46, 61), Between(4, 19), 1, 10);
    } else {
      backend.CloseWindowAt(at);
    }
  }
};

class RandomInputFuzz : public testing::TestWithParam<int> {};

TEST_P(RandomInputFuzz, PlayStaysConsistentAfterEveryInput) {
  const int shard = GetParam();
  // One generator serves the whole shard, so a later session goes on with new inputs instead of
  // repeating the first one's. The seeds differ by shard: 1, 7920, 15839 and so on.
  RandomInputs inputs(static_cast<uint32_t>(7919 * shard + 1));
  int given = 0, sessions = 0;
  std::string failure;
  while (given < InputsPerShard && failure.empty()) {
    ResetToFreshProcess();
    // Each session starts ten seconds before a full hour, so play soon crosses it; shard 7 in its
    // third session starts at 23:59:50 and crosses midnight.
    platform::ScriptedBackend backend(platform::ScriptedBackend::Options{
        .start = {static_cast<uint16_t>((shard * 3 + sessions) % 24), 59, 50,
                  0}});
    // Checks before it scripts more, so the last input is checked too. Returning false adds no
    // input and lets the session end.
    backend.WhenScriptEnds([&] {
      if (!platform::GraphicsActive()) return false;
      const testing::AssertionResult consistent =
          probe::PlayIsConsistent(backend);
      failure = consistent ? "" : consistent.message();
      if (!failure.empty() || given == InputsPerShard) return false;
      inputs.Next(backend);
      ++given;
      return true;
    });
    backend.KeyAt(0, ' ');
    int code = RunSession(backend);
    ++sessions;
    // Code 0 is an ordinary end, after which the loop starts another session. Another code is a
    // failure only while inputs remain, because the session that uses up the last one ends by
    // running out of script.
    if (failure.empty() && code != 0 && given < InputsPerShard) {
      failure = "the session ended with code " + std::to_string(code);
    }
  }
  EXPECT_EQ(failure, "") << "shard " << shard << ", input " << given
                         << ", session " << sessions;
  EXPECT_EQ(given, InputsPerShard);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomInputFuzz, testing::Range(0, Shards));

}  // namespace
