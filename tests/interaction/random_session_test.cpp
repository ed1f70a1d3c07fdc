// Long sessions of random input: after every input the screen still tells
// the truth about the cube, the counts, the sound and the status line.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "interaction/face_selection.h"
#include "interaction/mouse_layer.h"
#include "interaction/random_input.h"
#include "interaction/screen_probe.h"
#include "interaction/sound_cues.h"
#include "model/cube_commands.h"
#include "model/face_turns.h"
#include "model/move_history.h"
#include "platform/framebuffer.h"
#include "platform/system.h"
#include "support/scripted/session.h"

namespace {

using namespace probe;

constexpr int InputsPerSession = 1000;

class RandomSession : public testing::TestWithParam<uint32_t> {};

TEST_P(RandomSession, TheScreenAgreesWithThePlayAfterEveryInput) {
  const uint32_t seed = GetParam();
  ResetToFreshProcess();
  ObservingBackend backend(ObservingBackend::Options{
      .start = {static_cast<uint16_t>(seed % 24), 17, 3, 0}});
  probe::RandomInput input(seed);
  int inputs = 0;
  // Counts the idle moments checked, the one before the first input included, so 1000 inputs need
  // 1001 checks.
  int checks = 0;
  bool failed = false;
  backend.WhenScriptEnds([&] {
    if (!platform::GraphicsActive()) return false;
    ++checks;
    testing::AssertionResult consistent = PlayIsConsistent(backend);
    if (!consistent) {
      ADD_FAILURE() << "seed " << seed << ", after input " << inputs << " at "
                    << backend.NowMs() << " ms: " << consistent.message();
      failed = true;
      // Ends the script at the first disagreement, since later checks would mostly report the same
      // damage again.
      return false;
    }
    if (inputs == InputsPerSession) return false;
    input.ScriptNext(backend);
    ++inputs;
    return true;
  });
  backend.KeyAt(0, ' ');
  // The value -1 means that the script ran out. It also comes back after a failed check, so this
  // line catches just a program that ended by itself.
  EXPECT_EQ(RunSession(backend), -1) << "the session ended early";
  // A failed check stops the script early and leaves the count short; comparing it then would
  // report one fault twice.
  if (!failed) {
    EXPECT_EQ(checks, InputsPerSession + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSession, testing::Values(1u, 20u, 333u));

}  // namespace
