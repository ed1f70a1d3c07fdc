// The whole program on the scripted backend, played by input decoded from
// the fuzz bytes: clicks on the faces and buttons or anywhere with any
// button word and hold, pointer moves, keys plain and extended, ESC, QUIT
// and the window's close, at any pace. Whenever the program waits for
// input in play, the screen and the model agree, as the random sessions
// check them; a session ends only through ESC, QUIT or the close.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "interaction/screen_probe.h"
#include "platform/framebuffer.h"
#include "platform/scripted/scripted_backend.h"
#include "shell/startup.h"
#include "support/scripted/session.h"

namespace {

// Enough for long games; a longer input is cut short there.
constexpr int MostInputs = 200;

// Face centres and the buttons other than QUIT, where input does most.
constexpr int Spots[][2] = {{514, 304}, {476, 212}, {401, 279}, {200, 125},
                            {87, 137},  {162, 224}, {168, 11},  {274, 11},
                            {385, 11},  {519, 11}};

void ScriptNext(FuzzedDataProvider& in, platform::ScriptedBackend& backend) {
  const uint64_t at = backend.NowMs() + in.ConsumeIntegralInRange(0, 1500);
  switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0:
    case 1:
    case 2: {
      const auto& spot = Spots[in.ConsumeIntegralInRange(0, 9)];
      const uint8_t buttons = in.ConsumeIntegralInRange<uint8_t>(1, 7);
      backend.ClickAt(at, spot[0] + in.ConsumeIntegralInRange(-8, 8),
                      spot[1] + in.ConsumeIntegralInRange(-8, 8), buttons,
                      in.ConsumeIntegralInRange(0, 1200));
      break;
    }
    case 3: {
      const int x = in.ConsumeIntegralInRange(0, 639);
      const int y = in.ConsumeIntegralInRange(0, 479);
      const uint8_t buttons = in.ConsumeIntegralInRange<uint8_t>(1, 7);
      backend.ClickAt(at, x, y, buttons, in.ConsumeIntegralInRange(0, 1200));
      break;
    }
    case 4: {
      const int x = in.ConsumeIntegralInRange(-20, 660);
      backend.MoveAt(at, x, in.ConsumeIntegralInRange(-20, 500));
      break;
    }
    case 5:
    case 6:
      backend.KeyAt(at, in.ConsumeIntegralInRange<uint8_t>(1, 255));
      break;
    case 7:
    case 8:
      backend.ExtendedKeyAt(at, in.ConsumeIntegralInRange<uint8_t>(1, 255));
      break;
    default:
      // The ends of a session: QUIT, or the window's close.
      if (in.ConsumeBool()) {
        backend.ClickAt(at, in.ConsumeIntegralInRange(46, 61),
                        in.ConsumeIntegralInRange(4, 19), 1, 10);
      } else {
        backend.CloseWindowAt(at);
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  probe::LoadGlyphs();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  ResetToFreshProcess();
  platform::ScriptedBackend backend(platform::ScriptedBackend::Options{
      .start = {in.ConsumeIntegralInRange<uint16_t>(0, 23),
                in.ConsumeIntegralInRange<uint16_t>(0, 59),
                in.ConsumeIntegralInRange<uint16_t>(0, 59), 0}});
  std::string failure;
  int given = 0;
  backend.WhenScriptEnds([&] {
    if (!platform::GraphicsActive()) return false;
    const testing::AssertionResult consistent =
        probe::PlayIsConsistent(backend);
    if (!consistent) {
      failure = consistent.message();
      return false;
    }
    if (in.remaining_bytes() == 0 || given == MostInputs) return false;
    ScriptNext(in, backend);
    ++given;
    return true;
  });
  backend.KeyAt(0, ' ');
  const int code = RunSession(backend);
  if (failure.empty() && code != 0 && code != -1) {
    failure = "the session ended with code " + std::to_string(code);
  }
  if (!failure.empty()) {
    std::fprintf(stderr, "session: after input %d: %s\n", given,
                 failure.c_str());
    std::abort();
  }
  return 0;
}
