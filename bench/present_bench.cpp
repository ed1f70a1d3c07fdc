// What the real window costs: a present at scales 1 to 4, and a whole
// counted turn with sound off through the backend of the real program, its
// repaint and what it presents. The window needs an X display: with DISPLAY
// unset each scale gets a private Xvfb whose screen gives the window that
// scale; with DISPLAY set, a scale that display does not give is skipped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/scene.h"
#include "display/screen_layout.h"
#include "interaction/face_selection.h"
#include "interaction/main_loop.h"
#include "interaction/mouse_layer.h"
#include "interaction/sound_cues.h"
#include "model/face_turns.h"
#include "model/move_history.h"
#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/present.h"
#include "platform/sdl/sdl_factory.h"
#include "support/real_run/e2e_process.h"
#include "support/real_run/e2e_x11.h"
#include "support/scripted/drawn_screen.h"

namespace {

// The real program's backend, counting what reaches the window.
class CountingBackend : public platform::Backend {
 public:
  explicit CountingBackend(std::unique_ptr<platform::Backend> real)
      : real_(std::move(real)) {}

  uint64_t Now() override { return real_->Now(); }
  void SleepUntil(uint64_t micros) override { real_->SleepUntil(micros); }
  platform::TimeOfDay LocalTime() override { return real_->LocalTime(); }
  bool PollEvent(platform::InputEvent& event) override {
    return real_->PollEvent(event);
  }
  void WaitForEvent(uint64_t deadline) override {
    real_->WaitForEvent(deadline);
  }
  void ConsoleClear(int left, int top, int right, int bottom,
                    uint8_t attr) override {
    real_->ConsoleClear(left, top, right, bottom, attr);
  }
  void ConsoleText(int row, int column, std::string_view text,
                   uint8_t attr) override {
    real_->ConsoleText(row, column, text, attr);
  }
  void ConsoleLineEnd() override { real_->ConsoleLineEnd(); }
  void ConsoleCursor(int row, int column) override {
    real_->ConsoleCursor(row, column);
  }
  bool PointerAvailable() override { return real_->PointerAvailable(); }
  bool OpenWindow() override { return real_->OpenWindow(); }
  void CloseWindow() override { real_->CloseWindow(); }
  void Present(const uint8_t* pixels, const uint32_t* rgb) override {
    ++presents;
    real_->Present(pixels, rgb);
  }
  void SetCursorVisible(bool visible) override {
    real_->SetCursorVisible(visible);
  }
  void SpeakerTone(uint16_t hz, uint64_t at) override {
    real_->SpeakerTone(hz, at);
  }
  void SpeakerHold(uint64_t until) override { real_->SpeakerHold(until); }
  uint64_t SpeakerLatency() override { return real_->SpeakerLatency(); }

  int64_t presents = 0;

 private:
  std::unique_ptr<platform::Backend> real_;
};

// The backend takes the terminal for the program's text mode. The
// benchmark's own report must stay readable, so it is built while the
// standard streams point elsewhere and never learns of the terminal.
std::unique_ptr<CountingBackend> BackendAwayFromTerminal() {
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  int saved[3];
  for (int fd = 0; fd < 3; ++fd) {
    saved[fd] = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    dup2(null, fd);
  }
  auto backend = std::make_unique<CountingBackend>(platform::MakeSdlBackend());
  for (int fd = 0; fd < 3; ++fd) {
    if (saved[fd] < 0) continue;
    dup2(saved[fd], fd);
    close(saved[fd]);
  }
  close(null);
  return backend;
}

// What outlives one benchmark run: the backend and the private servers.
struct Machine {
  std::string userDisplay;
  std::map<int, std::unique_ptr<e2e::Xvfb>> servers;
  std::unique_ptr<CountingBackend> backend;

  Machine() {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr) userDisplay = display;
  }
  ~Machine() {
    // The window goes before the server it is on.
    backend.reset();
    servers.clear();
  }
};

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

// Nanoseconds of CPU that all threads of a process have had.
uint64_t ProcessCpuNs(pid_t pid) {
  uint64_t total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream stat(task.path() / "schedstat");
    uint64_t ns = 0;
    if (stat >> ns) total += ns;
  }
  return total;
}

// What the private X server of the scale spent while the benchmark ran,
// per iteration, as a counter; nothing on the user's own display.
class ServerCpu {
 public:
  explicit ServerCpu(int scale) {
    auto found = TheMachine().servers.find(scale);
    if (found != TheMachine().servers.end() && found->second) {
      pid_ = found->second->Pid();
      start_ = ProcessCpuNs(pid_);
    }
  }
  void Report(benchmark::State& state) const {
    if (pid_ < 0) return;
    state.counters["xvfb_ms"] = benchmark::Counter(
        static_cast<double>(ProcessCpuNs(pid_) - start_) / 1e6,
        benchmark::Counter::kAvgIterations);
  }

 private:
  pid_t pid_ = -1;
  uint64_t start_ = 0;
};

// What a turn benchmark reports beside its time, counted from its
// construction: the X server's CPU and the presents a turn.
class TurnFigures {
 public:
  explicit TurnFigures(int scale)
      : presents_(TheMachine().backend->presents), server_(scale) {}
  void Report(benchmark::State& state) const {
    server_.Report(state);
    state.counters["presents_per_turn"] = benchmark::Counter(
        static_cast<double>(TheMachine().backend->presents - presents_) /
        static_cast<double>(state.iterations()));
  }

 private:
  int64_t presents_;
  ServerCpu server_;
};

// The scale of the program's window on the display, as the X server has
// it; 0 when there is none.
int OpenWindowScale() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) return 0;
  try {
    e2e::XClient x(display);
    e2e::XClient::Geometry geometry;
    const e2e::XClient::WindowId window = x.FindWindow("Mirolaz");
    if (window == 0 || !x.GetGeometry(window, geometry)) return 0;
    return geometry.width / platform::ScreenWidth;
  } catch (const std::exception&) {
    return 0;
  }
}

void CloseScene() {
  TearDownDrawnScreen();
  platform::SetBackend(nullptr);
}

// Opens the window at the scale and draws the start-up scene in it, as
// start-up does; false, with the benchmark skipped and the reason given,
// when that cannot be had.
bool OpenScene(benchmark::State& state, int scale) {
  Machine& machine = TheMachine();
  if (machine.userDisplay.empty()) {
    if (!e2e::Xvfb::Installed()) {
      state.SkipWithError(
          "DISPLAY is unset and there is no Xvfb to start (scripts/setup.sh "
          "test installs it): no window to measure");
      return false;
    }
    std::unique_ptr<e2e::Xvfb>& server = machine.servers[scale];
    if (!server) {
      try {
        server = std::make_unique<e2e::Xvfb>(e2e::ScreenForScale[scale]);
      } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return false;
      }
    }
    setenv("DISPLAY", server->Display().c_str(), 1);
  }
  if (!machine.backend) machine.backend = BackendAwayFromTerminal();
  platform::SetBackend(machine.backend.get());
  if (!machine.backend->PointerAvailable()) {
    platform::SetBackend(nullptr);
    state.SkipWithError("SDL came up on no X display: no window to measure");
    return false;
  }
  if (!SetUpDrawnScreen()) {
    platform::SetBackend(nullptr);
    state.SkipWithError("the window did not open");
    return false;
  }
  // Each benchmark shows the cursor itself where play would.
  HideMouse();
  platform::PresentIfChanged();
  int got = OpenWindowScale();
  if (got != scale) {
    CloseScene();
    std::string why = "this display gives the window the scale " +
                      std::to_string(got) + ", not " + std::to_string(scale) +
                      " (unset DISPLAY to measure on a private Xvfb)";
    state.SkipWithError(why.c_str());
    return false;
  }
  return true;
}

// Two pictures that differ on every row, shown in turn: each present
// converts and shows the whole screen.
void BM_PresentWholeScreen(benchmark::State& state) {
  int scale = static_cast<int>(state.range(0));
  if (!OpenScene(state, scale)) return;
  CountingBackend& backend = *TheMachine().backend;
  const size_t size =
      static_cast<size_t>(platform::ScreenWidth) * platform::ScreenHeight;
  std::vector<uint8_t> frames[2] = {
      std::vector<uint8_t>(platform::Pixels(), platform::Pixels() + size),
      std::vector<uint8_t>(size)};
  for (size_t i = 0; i < size; ++i) {
    frames[1][i] = static_cast<uint8_t>((frames[0][i] + 1) & 0x0F);
  }
  uint32_t rgb[16];
  platform::PaletteRgb(rgb);
  size_t next = 0;
  ServerCpu server(scale);
  for (auto _ : state) {
    backend.Present(frames[next].data(), rgb);
    next ^= 1;
  }
  server.Report(state);
  CloseScene();
  state.SetLabel("scale " + std::to_string(scale) + ", all 480 rows");
}
BENCHMARK(BM_PresentWholeScreen)
    ->ArgName("scale")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// TurnFace with sound off and the present that follows it; one face turned
// the same way each time, so every pass changes the picture.
void BM_CountedTurnWindow(benchmark::State& state) {
  int scale = static_cast<int>(state.range(0));
  if (!OpenScene(state, scale)) return;
  SoundEnabled = false;
  CurrentFace = 3;
  CurrentDirection = 'R';
  const TurnFigures figures(scale);
  for (auto _ : state) {
    TurnFace();
    platform::PresentIfChanged();
  }
  figures.Report(state);
  CloseScene();
  state.SetLabel("scale " + std::to_string(scale));
}
BENCHMARK(BM_CountedTurnWindow)
    ->ArgName("scale")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// A click on face 3's centre as the main loop takes it and hands it on:
// the poll that finds the click, SelectFace (the cursor hidden, the status
// line cleared, the turn, the elapsed time, the cursor shown), then the
// wait that follows, where what was drawn is shown.
void BM_ClickedTurnWindow(benchmark::State& state) {
  int scale = static_cast<int>(state.range(0));
  if (!OpenScene(state, scale)) return;
  SoundEnabled = false;
  ShowMouse();
  platform::ShowDrawing(platform::Moment::Waiting);
  const TurnFigures figures(scale);
  bool left = true;
  for (auto _ : state) {
    platform::ShowDrawing(platform::Moment::Waiting);
    InputCode = ClickCode;
    MouseState.MouseX = 514;
    MouseState.MouseY = 304;
    MouseState.RawButtons = left ? 1 : 2;
    left = !left;
    SelectFace();
    platform::ShowDrawing(platform::Moment::Waiting);
  }
  figures.Report(state);
  CloseScene();
  state.SetLabel("scale " + std::to_string(scale));
}
BENCHMARK(BM_ClickedTurnWindow)
    ->ArgName("scale")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

}  // namespace
