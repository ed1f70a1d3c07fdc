// What one face turn costs: the 96 flood fills of a repaint, and a whole
// counted turn with sound off, its repaint and what it presents.
#include <benchmark/benchmark.h>

#include "display/scene.h"
#include "display/screen_layout.h"
#include "display/sticker_painting.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/face_turns.h"
#include "model/move_history.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "support/scripted/drawn_screen.h"

namespace {

// Every sticker changes colour on each pass, so no fill is a no-op.
void BM_RepaintFills(benchmark::State& state) {
  DrawnScreen screen;
  for (auto _ : state) {
    for (int f = 1; f <= 6; ++f) {
      for (int s = 1; s <= 8; ++s) {
        CubeState[f][s] = FaceColour[f % 6 + 1];
      }
    }
    PaintBigViews();
    PaintNet();
    state.PauseTiming();
    for (int f = 1; f <= 6; ++f) {
      for (int s = 1; s <= 8; ++s) CubeState[f][s] = FaceColour[f];
    }
    PaintBigViews();
    PaintNet();
    state.ResumeTiming();
  }
  state.SetLabel("96 flood fills");
}
BENCHMARK(BM_RepaintFills)->Unit(benchmark::kMicrosecond);

void BM_CountedTurn(benchmark::State& state) {
  DrawnScreen screen;
  SoundEnabled = false;
  CurrentFace = 3;
  CurrentDirection = 'R';
  for (auto _ : state) {
    TurnFace();
    platform::PresentIfChanged();
  }
}
BENCHMARK(BM_CountedTurn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
