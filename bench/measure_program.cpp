// Measures the built program the way a user runs it: in a pseudo-terminal,
// its window on a private Xvfb, clicked through XTest and watched through
// the window's pixels. Each run takes the time from the key at the front
// page to the first presented scene, the CPU of the program and of the X
// server over ten idle seconds, the latency from a click on a face centre
// to changed pixels, the CPU per move and the memory while playing. Every
// figure is the median of the runs; a table compares it with its goal.
//
//   measure_program [--runs=N] [--scale=N[,N...]] [--audio=default|dummy|tap]
//                   [--binary=PATH] [--env=NAME=VALUE]...
// --audio=default leaves SDL its own choice of audio driver, as a user
// runs the program; dummy gives it SDL's silent one; tap its disk driver
// writing into a FIFO read as it comes, and the latency clicks made with
// sound on: each repaint timed against its sweep's end leaving the device
// (the latency rows then include the sweep).
// --env adds to the program's environment, to try an SDL hint, say.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/comparison/e2e_reference.h"
#include "support/real_run/e2e_process.h"
#include "support/real_run/e2e_session.h"
#include "support/real_run/e2e_terminal.h"
#include "support/real_run/e2e_x11.h"
#include "support/scripted/known_screen.h"

// Last: Xlib defines macros (Status, None) that the harness's names clash
// with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int IdleSeconds = 10;
// The speaker lets its device go after 5 s of quiet: the idle seconds are
// taken after a sounding turn and this long.
constexpr milliseconds AfterSound{6000};
constexpr int LatencyClicks = 20;
constexpr int CountedMoves = 60;
// Clicks further apart than the 250 ms the program waits after a press
// before it looks at the buttons again, so that no two become one.
constexpr milliseconds ClickSpacing{300};
// Turns and misses with sound on, far enough apart for each cue and the
// wait after its press to end; the speaker's device stays open between.
constexpr int SoundTurns = 20;
constexpr milliseconds SoundSpacing{500};
constexpr milliseconds LatencySpacing{400};
constexpr milliseconds WaitLimit{10000};

using known::Point;
constexpr Point SoundButton = {385, 11};
constexpr Point MissPoint = {320, 420};
constexpr Point Face3Centre = known::ClickedCentre[0];
// Where the probe for the click latency is looked for: the big views.
constexpr e2e::Rect BigViews[] = {{364, 179, 589, 379}, {50, 50, 275, 250}};

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// ---------------------------------------------------------------------------
// What /proc says about a process.

struct CpuReading {
  double statSeconds = 0;     // utime + stime, in clock ticks
  double preciseSeconds = 0;  // run time of its live threads, nanoseconds
  std::map<std::string, double> threads;  // run time by thread id
};

CpuReading ReadCpu(pid_t pid) {
  CpuReading reading;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) {
    throw std::runtime_error("process " + std::to_string(pid) + " is gone");
  }
  // The name in parentheses may hold blanks; the fields count from its end.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::stoll(field);
    if (n == 15) stime = std::stoll(field);
  }
  reading.statSeconds = static_cast<double>(utime + stime) /
                        static_cast<double>(sysconf(_SC_CLK_TCK));
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
      long long ns = 0;
      if (schedstat >> ns) {
        reading.preciseSeconds += static_cast<double>(ns) * 1e-9;
        reading.threads[entry->d_name] = static_cast<double>(ns) * 1e-9;
      }
    }
    closedir(dir);
  }
  return reading;
}

struct MemoryReading {
  double rssMiB = 0, peakRssMiB = 0, pssMiB = 0;
};

// The kB value of "Name:" in a /proc file of "Name: value kB" lines.
double KiBField(const std::string& path, const std::string& name) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind(name + ":", 0) == 0) {
      return std::stod(line.substr(name.size() + 1));
    }
  }
  throw std::runtime_error("no " + name + " in " + path);
}

MemoryReading ReadMemory(pid_t pid) {
  const std::string base = "/proc/" + std::to_string(pid);
  MemoryReading reading;
  reading.rssMiB = KiBField(base + "/status", "VmRSS") / 1024;
  reading.peakRssMiB = KiBField(base + "/status", "VmHWM") / 1024;
  reading.pssMiB = KiBField(base + "/smaps_rollup", "Pss") / 1024;
  return reading;
}

// ---------------------------------------------------------------------------
// The window's pixels, read on a connection of our own: any rectangle, at
// the cost of one round trip and a copy.

class WindowReader {
 public:
  explicit WindowReader(const std::string& display)
      : display_(XOpenDisplay(display.c_str())) {
    if (display_ == nullptr) {
      throw std::runtime_error("cannot open X display " + display);
    }
  }
  ~WindowReader() { XCloseDisplay(display_); }
  WindowReader(const WindowReader&) = delete;
  WindowReader& operator=(const WindowReader&) = delete;

  // rgb: 0xRRGGBB, row-major; false when the window cannot be read.
  bool Grab(unsigned long window, int x, int y, int width, int height,
            std::vector<uint32_t>& rgb) {
    XImage* image =
        XGetImage(display_, window, x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), ~0ul, ZPixmap);
    if (image == nullptr) return false;
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const int red = Shift(image->red_mask), green = Shift(image->green_mask),
              blue = Shift(image->blue_mask);
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        unsigned long pixel;
        if (image->bits_per_pixel == 32) {
          pixel = reinterpret_cast<const uint32_t*>(
              image->data +
              static_cast<ptrdiff_t>(row) * image->bytes_per_line)[column];
        } else {
          pixel = XGetPixel(image, column, row);
        }
        rgb[static_cast<size_t>(row * width + column)] =
            static_cast<uint32_t>(((pixel & image->red_mask) >> red) << 16 |
                                  ((pixel & image->green_mask) >> green) << 8 |
                                  ((pixel & image->blue_mask) >> blue));
      }
    }
    XDestroyImage(image);
    return true;
  }

 private:
  static int Shift(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return shift;
  }

  Display* display_;
};

// ---------------------------------------------------------------------------
// What the program should show, from the same program on the scripted
// backend: the start-up scene, the pictures the latency probe tells apart,
// and the picture after the whole run.

struct Reference {
  e2e::Picture startUp;
  e2e::Picture final;
  // A pixel the start-up scene does not show black, as the window is
  // before the scene.
  Point sceneProbe = {0, 0};
  Point probe = {0, 0};
  uint8_t probeColour[2] = {0, 0};  // after an even, an odd number of clicks
  std::vector<e2e::Input> inputs;   // SOUND, the latency clicks, the moves
};

e2e::Input FaceClick(const std::string& name, Point at, bool left) {
  return e2e::ClickInput(name, at.x, at.y, left ? 1 : 2);
}

// A pixel of the big views that the first turn of face 3 changes, with all
// its neighbours, so that a picture caught mid-fill cannot pass for either.
std::optional<Point> ProbeBetween(const e2e::Picture& before,
                                  const e2e::Picture& after) {
  for (const e2e::Rect& view : BigViews) {
    for (int y = view.top + 1; y < view.bottom; ++y) {
      for (int x = view.left + 1; x < view.right; ++x) {
        bool all = true;
        for (int dy = -1; dy <= 1 && all; ++dy) {
          for (int dx = -1; dx <= 1 && all; ++dx) {
            all = before.At(x + dx, y + dy) != after.At(x + dx, y + dy);
          }
        }
        if (all) return Point{x, y};
      }
    }
  }
  return std::nullopt;
}

// offset: the latency clicks come before SOUND is switched off, so that each
// turns with its sweep.
Reference MakeReference(bool offset) {
  Reference reference;
  reference.inputs.push_back(
      FaceClick("a turn with sound", known::ClickedCentre[3], true));
  for (int i = 0; i < SoundTurns; ++i) {
    reference.inputs.push_back(FaceClick("a counted turn with sound",
                                         known::ClickedCentre[i % 6], true));
  }
  for (int i = 0; i < SoundTurns; ++i) {
    reference.inputs.push_back(FaceClick("a miss with sound", MissPoint, true));
  }
  if (!offset) {
    reference.inputs.push_back(
        e2e::ClickInput("SOUND", SoundButton.x, SoundButton.y, 1));
  }
  for (int i = 0; i < LatencyClicks; ++i) {
    reference.inputs.push_back(FaceClick(
        "latency click " + std::to_string(i + 1), Face3Centre, i % 2 == 0));
  }
  if (offset) {
    reference.inputs.push_back(
        e2e::ClickInput("SOUND", SoundButton.x, SoundButton.y, 1));
  }
  for (int i = 0; i < CountedMoves; ++i) {
    reference.inputs.push_back(FaceClick("move " + std::to_string(i + 1),
                                         known::ClickedCentre[i % 6],
                                         (i / 6) % 2 == 0));
  }
  // The pictures up to the first latency click: start-up, the sounding
  // clicks, SOUND off, the click.
  const size_t wanted = 2 * SoundTurns + 4;
  std::vector<e2e::Picture> firstPictures;
  size_t next = 0;
  e2e::RunScripted([&](const e2e::Picture& now) -> std::optional<e2e::Input> {
    if (firstPictures.size() < wanted) firstPictures.push_back(now);
    reference.final = now;
    if (next == reference.inputs.size()) return std::nullopt;
    return reference.inputs[next++];
  });
  if (firstPictures.size() < wanted || next != reference.inputs.size()) {
    throw std::runtime_error("the scripted reference run ended early");
  }
  reference.startUp = firstPictures[0];
  const e2e::Picture& scene = reference.startUp;
  for (int y = e2e::PictureHeight / 2; y < e2e::PictureHeight; ++y) {
    const uint8_t colour = scene.At(e2e::PictureWidth / 2, y);
    if (scene.palette.rgb[colour] != 0) {
      reference.sceneProbe = {e2e::PictureWidth / 2, y};
      break;
    }
  }
  const size_t before = offset ? wanted - 3 : wanted - 2;
  const e2e::Picture& soundOff = firstPictures[before];
  const e2e::Picture& turned = firstPictures[before + 1];
  std::optional<Point> probe = ProbeBetween(soundOff, turned);
  if (!probe) throw std::runtime_error("a turn of face 3 changed no sticker");
  reference.probe = *probe;
  reference.probeColour[0] = soundOff.At(probe->x, probe->y);
  reference.probeColour[1] = turned.At(probe->x, probe->y);
  return reference;
}

// ---------------------------------------------------------------------------
// One run of the program.

// The CPU of the program and of its X server at one moment.
struct CpuReadings {
  CpuReading program, server;
};

// What each spent between two readings, times a factor: by the clock
// ticks and by the threads' run time.
struct CpuFigures {
  double program = 0, server = 0;
  double programPrecise = 0, serverPrecise = 0;
  double busiestThread = 0;  // of the program's threads
};

CpuFigures Spent(const CpuReadings& before, const CpuReadings& after,
                 double factor) {
  double busiest = 0;
  for (const auto& [thread, seconds] : after.program.threads) {
    const auto was = before.program.threads.find(thread);
    const double from = was == before.program.threads.end() ? 0 : was->second;
    busiest = std::max(busiest, seconds - from);
  }
  return {
      factor * (after.program.statSeconds - before.program.statSeconds),
      factor * (after.server.statSeconds - before.server.statSeconds),
      factor * (after.program.preciseSeconds - before.program.preciseSeconds),
      factor * (after.server.preciseSeconds - before.server.preciseSeconds),
      factor * busiest};
}

// The program's main thread: how often it went to sleep and woke.
struct Wakes {
  double voluntary = 0, involuntary = 0;
};

Wakes ReadWakes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/task/" +
                       std::to_string(pid) + "/status");
  Wakes wakes;
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
      wakes.voluntary = std::stod(line.substr(24));
    } else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      wakes.involuntary = std::stod(line.substr(27));
    }
  }
  return wakes;
}

// Turns or misses with sound on: the CPU of every live thread (the audio
// device's among them) and the main thread's wake-ups, each per click.
struct SoundFigures {
  CpuFigures cpu;
  double wakes = 0, preempted = 0;
};

// The speaker's samples as SDL's disk driver writes them, read from a FIFO
// as they come: the moment each sound's last sample left the device. The
// driver writes through a stdio buffer, so the FIFO gets 4 KiB at a time
// (every 4 periods, about 40 ms). The buffer goes out when a write no
// longer fits in it: in the write of the period after the last one it
// carries (a period's bytes divide 4 KiB). A sample left with the write
// of its own period, which is timed back from that flush at the device's
// pace.
class AudioTap {
 public:
  AudioTap()
      : path_("/tmp/mirolaz-tap-" + std::to_string(getpid()) + "-" +
              std::to_string(++count_)) {
    if (mkfifo(path_.c_str(), 0600) != 0) {
      throw std::runtime_error("cannot make a FIFO at " + path_);
    }
    fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK);
    thread_ = std::thread([this] { Read(); });
  }
  ~AudioTap() {
    stop_ = true;
    thread_.join();
    close(fd_);
    unlink(path_.c_str());
  }
  const std::string& Path() const { return path_; }
  std::vector<Clock::time_point> Ends() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ends_;
  }

 private:
  // The disk driver's period in samples (every session writes whole ones,
  // so periods line up across the stream), as the program asks for it.
  static constexpr uint64_t Period = 512;

  void Read() {
    std::vector<int16_t> samples(16384);
    bool sounding = false;
    uint64_t total = 0;      // samples read so far
    uint64_t lastSound = 0;  // index of the last sounding sample
    Clock::time_point lastFlush;
    uint64_t lastFlushPeriod = 0;
    // Time between two periods' writes, as measured between flushes.
    std::chrono::duration<double, std::micro> pace(16000);
    Clock::time_point soundFlush;  // the flush that carried lastSound
    uint64_t soundFlushPeriod = 0;
    while (!stop_) {
      pollfd wait = {fd_, POLLIN, 0};
      if (poll(&wait, 1, 50) <= 0) continue;
      const ssize_t got = read(fd_, samples.data(), samples.size() * 2);
      if (got <= 0) continue;
      const auto now = Clock::now();
      const uint64_t count = static_cast<uint64_t>(got) / 2;
      const uint64_t period = (total + count - 1) / Period;
      const auto gap = now - lastFlush;
      if (period > lastFlushPeriod && period - lastFlushPeriod <= 6 &&
          gap < milliseconds(80)) {
        pace = pace * 0.75 +
               0.25 * std::chrono::duration<double, std::micro>(gap) /
                   static_cast<double>(period - lastFlushPeriod);
      }
      lastFlush = now;
      lastFlushPeriod = period;
      bool any = false;
      for (uint64_t i = 0; i < count; ++i) {
        if (samples[i] != 0) {
          any = true;
          lastSound = total + i;
        }
      }
      total += count;
      if (any) {
        sounding = true;
        soundFlush = now;
        soundFlushPeriod = period;
      } else if (sounding) {
        sounding = false;
        const uint64_t soundPeriod = lastSound / Period;  // whole periods
        const auto back = std::chrono::duration_cast<Clock::duration>(
            pace * static_cast<double>(soundFlushPeriod + 1 - soundPeriod));
        std::lock_guard<std::mutex> lock(mutex_);
        ends_.push_back(soundFlush - back);
      }
    }
  }

  static inline int count_ = 0;
  std::string path_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Clock::time_point> ends_;
};

struct RunFigures {
  // The repaint's pixels seen after the sweep's end left the device.
  std::vector<double> offsetMs;
  SoundFigures soundTurn, soundMiss;
  // Every thread's CPU for the sounding clicks and the device's five
  // seconds open after them, by the clock ticks (which count threads
  // gone), per click.
  double soundWholeMs = 0;
  double keyToWindowMs = 0, keyToSceneMs = 0;
  bool sceneInOnePresent = false;
  CpuFigures idle;  // % of the idle seconds
  std::vector<double> latencyMs;
  CpuFigures move;  // ms per move
  MemoryReading memory;
  bool finalPictureMatches = false;
};

class ProgramRun {
 public:
  ProgramRun(const std::string& binary, int scale, bool defaultAudio,
             const Reference& reference,
             const std::vector<std::string>& extraEnv, bool offset)
      : scale_(scale),
        defaultAudio_(defaultAudio),
        reference_(reference),
        server_(e2e::ScreenForScale[scale]),
        x_(server_.Display()),
        reader_(server_.Display()),
        tap_(offset ? std::make_unique<AudioTap>() : nullptr),
        process_(binary, Environment(extraEnv)) {}

  RunFigures Measure() {
    RunFigures figures;
    StartUp(figures);
    ClickAt(known::ClickedCentre[3], 1);
    Pause(SoundSpacing);
    Sounding(figures);
    Pause(AfterSound);
    Idle(figures);
    if (tap_) {
      Latency(figures);
      Offsets(figures);
      ClickAt(SoundButton, 1);
      Pause(milliseconds(600));
    } else {
      ClickAt(SoundButton, 1);
      Pause(milliseconds(600));
      Latency(figures);
    }
    Moves(figures);
    figures.memory = ReadMemory(process_.Pid());
    Pause(milliseconds(500));
    e2e::Picture now;
    figures.finalPictureMatches =
        GrabPicture(now) &&
        e2e::SamePicture(now, reference_.final, {e2e::ElapsedTimeField});
    x_.Key(XK_Escape);
    Expect(WaitUntil([&] { return !process_.Running(); }),
           "the program did not end after ESC");
    return figures;
  }

 private:
  std::vector<std::string> Environment(
      const std::vector<std::string>& extra) const {
    std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin",
                                    "HOME=/tmp", "TERM=xterm", "LANG=C.UTF-8",
                                    "DISPLAY=" + server_.Display()};
    if (tap_) {
      env.push_back("SDL_AUDIODRIVER=disk");
      env.push_back("SDL_DISKAUDIOFILE=" + tap_->Path());
    } else if (!defaultAudio_) {
      env.push_back("SDL_AUDIODRIVER=dummy");
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
  }

  static void Expect(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
  }

  // Takes the terminal's output and answers its questions.
  void Pump(int waitMs) { e2e::TakeOutput(process_, screen_, waitMs); }

  bool WaitUntil(const std::function<bool()>& done) {
    return e2e::TakeOutputUntil(process_, screen_, done, WaitLimit, 1);
  }

  void Pause(milliseconds length) {
    const auto until = Clock::now() + length;
    while (Clock::now() < until) {
      Pump(static_cast<int>(std::max(1.0, MsBetween(Clock::now(), until))));
    }
  }

  bool GrabPicture(e2e::Picture& picture) {
    std::vector<uint32_t> window;
    const int width = e2e::PictureWidth * scale_;
    const int height = e2e::PictureHeight * scale_;
    if (!reader_.Grab(window_, 0, 0, width, height, window)) return false;
    std::vector<uint32_t> rgb(static_cast<size_t>(e2e::PictureWidth) *
                              e2e::PictureHeight);
    for (int y = 0; y < e2e::PictureHeight; ++y) {
      for (int x = 0; x < e2e::PictureWidth; ++x) {
        rgb[static_cast<size_t>(y * e2e::PictureWidth + x)] =
            window[static_cast<size_t>(y * scale_ * width + x * scale_)];
      }
    }
    picture = e2e::PictureFromRgb(rgb, reference_.startUp.palette);
    return true;
  }

  // The window once it is shown at the size of the scale.
  bool FindWindow() {
    if (window_ == 0) window_ = x_.FindWindow("Mirolaz");
    if (window_ == 0) return false;
    if (!x_.GetGeometry(window_, geometry_)) {
      window_ = 0;
      return false;
    }
    return geometry_.viewable &&
           geometry_.width == e2e::PictureWidth * scale_ &&
           geometry_.height == e2e::PictureHeight * scale_;
  }

  void StartUp(RunFigures& figures) {
    const e2e::ConsoleSnapshot frontPage = e2e::FrontPageConsole();
    Expect(WaitUntil([&] {
             return e2e::CompareConsole(screen_, frontPage).empty() &&
                    (process_.ModesNow().c_lflag & (ICANON | ECHO)) == 0;
           }),
           "the front page did not show");
    // Let it settle at the wait for the key, as a user would read it.
    Pause(milliseconds(300));
    const auto key = Clock::now();
    process_.Write(" ");
    // The window shows black until the scene comes in one present: the
    // moment one pixel changes to the scene's colour is taken, and then
    // the whole picture must be the scene (else the moment it is).
    const uint8_t sceneColour =
        reference_.startUp.At(reference_.sceneProbe.x, reference_.sceneProbe.y);
    const auto deadline = key + WaitLimit;
    bool mapped = false, shown = false;
    std::optional<Clock::time_point> probeChanged;
    e2e::Picture now;
    while (!shown && process_.Running() && Clock::now() < deadline) {
      Pump(0);
      if (!mapped) {
        mapped = FindWindow();
        if (mapped) figures.keyToWindowMs = MsBetween(key, Clock::now());
        continue;
      }
      if (!probeChanged) {
        if (ColourAt(reference_.sceneProbe) == sceneColour) {
          probeChanged = Clock::now();
        }
        continue;
      }
      if (GrabPicture(now) &&
          e2e::SamePicture(now, reference_.startUp, {e2e::ElapsedTimeField})) {
        shown = true;
        figures.keyToSceneMs = MsBetween(key, *probeChanged);
        figures.sceneInOnePresent = true;
      } else {
        probeChanged = Clock::now();
        figures.sceneInOnePresent = false;
      }
    }
    Expect(mapped,
           "the window did not show at scale " + std::to_string(scale_));
    Expect(shown, "the window never showed the start-up scene: " +
                      e2e::DescribeDifference(now, reference_.startUp,
                                              {e2e::ElapsedTimeField}));
    x_.Focus(window_);
  }

  CpuReadings ReadBoth() const {
    return {ReadCpu(process_.Pid()), ReadCpu(server_.Pid())};
  }

  void Idle(RunFigures& figures) {
    Pause(milliseconds(1000));
    const CpuReadings before = ReadBoth();
    const auto from = Clock::now();
    Pause(std::chrono::seconds(IdleSeconds));
    const double seconds = MsBetween(from, Clock::now()) / 1000;
    figures.idle = Spent(before, ReadBoth(), 100 / seconds);
  }

  void MoveTo(Point at) {
    x_.MovePointer(geometry_.rootX + at.x * scale_ + scale_ / 2,
                   geometry_.rootY + at.y * scale_ + scale_ / 2);
  }

  // Press and release back to back; buttons: 1 left, 2 right.
  void Press(uint8_t buttons) {
    const unsigned button = buttons == 1 ? 1 : 3;
    x_.Button(button, true);
    x_.Button(button, false);
  }

  void ClickAt(Point at, uint8_t buttons) {
    MoveTo(at);
    Press(buttons);
  }

  // The colour number at a point of the picture now, or NotAColour when
  // it cannot be read.
  uint8_t ColourAt(Point at) {
    std::vector<uint32_t> rgb;
    if (!reader_.Grab(window_, at.x * scale_, at.y * scale_, 1, 1, rgb)) {
      return e2e::NotAColour;
    }
    return reference_.startUp.palette.ColourOf(rgb[0]);
  }

  void Latency(RunFigures& figures) {
    Expect(ColourAt(reference_.probe) == reference_.probeColour[0],
           "the probe does not show the colour before the first click");
    for (int i = 0; i < LatencyClicks; ++i) {
      // The pointer is there first, so that the click is all the program
      // has to handle.
      MoveTo(Face3Centre);
      Pause(milliseconds(30));
      const uint8_t expected = reference_.probeColour[(i + 1) % 2];
      const auto click = Clock::now();
      Press(i % 2 == 0 ? 1 : 2);
      const auto limit = click + milliseconds(2000);
      bool changed = false;
      while (!changed && Clock::now() < limit) {
        changed = ColourAt(reference_.probe) == expected;
      }
      const auto seen = Clock::now();
      Expect(changed,
             "click " + std::to_string(i + 1) + " changed no pixel within 2 s");
      figures.latencyMs.push_back(MsBetween(click, seen));
      clicks_.emplace_back(click, seen);
      // With sound on, the sweep and the wait after the press end first.
      Pause(std::chrono::duration_cast<milliseconds>(
          click + (tap_ ? milliseconds(800) : LatencySpacing) - Clock::now()));
    }
  }

  // The pointer's move before each click wakes the program too; those
  // wake-ups are counted apart and taken off. Each move's count starts just
  // before it, half a second after the last press, once the 250 ms wait
  // after that press has ended: a count begun earlier took that wait's end
  // for the move's and took it off.
  SoundFigures SoundClicks(const std::function<Point(int)>& where) {
    const CpuReadings before = ReadBoth();
    const Wakes wakes = ReadWakes(process_.Pid());
    double moveWakes = 0;
    const auto start = Clock::now();
    for (int i = 0; i < SoundTurns; ++i) {
      const auto due = start + SoundSpacing * i;
      Pause(std::chrono::duration_cast<milliseconds>(due - Clock::now()));
      const Wakes still = ReadWakes(process_.Pid());
      MoveTo(where(i));
      Pause(milliseconds(30));  // the move alone wakes the program
      moveWakes += ReadWakes(process_.Pid()).voluntary - still.voluntary;
      Press(1);
    }
    Pause(std::chrono::duration_cast<milliseconds>(
        start + SoundSpacing * SoundTurns - Clock::now()));
    SoundFigures figures;
    figures.cpu = Spent(before, ReadBoth(), 1000.0 / SoundTurns);
    const Wakes after = ReadWakes(process_.Pid());
    figures.wakes =
        (after.voluntary - wakes.voluntary - moveWakes) / SoundTurns;
    figures.preempted = (after.involuntary - wakes.involuntary) / SoundTurns;
    return figures;
  }

  void Sounding(RunFigures& figures) {
    const double ticks = ReadCpu(process_.Pid()).statSeconds;
    figures.soundTurn =
        SoundClicks([](int i) { return known::ClickedCentre[i % 6]; });
    figures.soundMiss = SoundClicks([](int) { return MissPoint; });
    // The device lets go after 5 s of quiet; its thread is gone then.
    Pause(AfterSound);
    figures.soundWholeMs =
        (ReadCpu(process_.Pid()).statSeconds - ticks) * 1000 / (2 * SoundTurns);
  }

  // Each latency click's repaint against the end of the sweep it made.
  void Offsets(RunFigures& figures) {
    Pause(milliseconds(100));
    const std::vector<Clock::time_point> ends = tap_->Ends();
    for (const auto& pair : clicks_) {
      const Clock::time_point click = pair.first;
      const auto end =
          std::find_if(ends.begin(), ends.end(),
                       [&](Clock::time_point e) { return e > click; });
      if (end != ends.end()) {
        figures.offsetMs.push_back(MsBetween(*end, pair.second));
      }
    }
  }

  std::vector<std::pair<Clock::time_point, Clock::time_point>> clicks_;

  void Moves(RunFigures& figures) {
    const CpuReadings before = ReadBoth();
    const auto start = Clock::now();
    for (int i = 0; i < CountedMoves; ++i) {
      const auto due = start + ClickSpacing * i;
      Pause(std::chrono::duration_cast<milliseconds>(due - Clock::now()));
      ClickAt(known::ClickedCentre[i % 6], (i / 6) % 2 == 0 ? 1 : 2);
    }
    // The last repaint and the wait after the last press.
    Pause(ClickSpacing + milliseconds(200));
    figures.move = Spent(before, ReadBoth(), 1000.0 / CountedMoves);
  }

  int scale_;
  bool defaultAudio_;
  const Reference& reference_;
  e2e::Xvfb server_;
  e2e::XClient x_;
  WindowReader reader_;
  std::unique_ptr<AudioTap> tap_;
  e2e::TerminalEmulator screen_;
  e2e::PtyProcess process_;
  e2e::XClient::WindowId window_ = 0;
  e2e::XClient::Geometry geometry_;
};

// ---------------------------------------------------------------------------
// The report.

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle]
                                : (values[middle - 1] + values[middle]) / 2;
}

double MedianOf(const std::vector<RunFigures>& runs,
                const std::function<double(const RunFigures&)>& figure) {
  std::vector<double> values;
  values.reserve(runs.size());
  for (const RunFigures& run : runs) values.push_back(figure(run));
  return Median(values);
}

std::string Join(const std::vector<RunFigures>& runs,
                 const std::function<double(const RunFigures&)>& figure,
                 int decimals) {
  std::string text;
  for (const RunFigures& run : runs) {
    char value[32];
    std::snprintf(value, sizeof value, "%s%.*f", text.empty() ? "" : " ",
                  decimals, figure(run));
    text += value;
  }
  return text;
}

struct Row {
  const char* figure;
  const char* unit;
  int decimals;
  std::function<double(const RunFigures&)> value;
  double goal;  // negative: no goal, shown for the record
  const char* goalText;
};

void Report(int scale, bool defaultAudio, const std::vector<RunFigures>& runs) {
  const std::vector<Row> rows = {
      {"key at front page -> window mapped", "ms", 1,
       [](const RunFigures& r) { return r.keyToWindowMs; }, -1, ""},
      {"key at front page -> start-up scene shown", "ms", 1,
       [](const RunFigures& r) { return r.keyToSceneMs; }, 80, "<= 80 ms"},
      {"idle CPU, program (ticks)", "%", 2,
       [](const RunFigures& r) { return r.idle.program; }, 0.05, "0.0 %"},
      {"idle CPU, program (run time)", "%", 4,
       [](const RunFigures& r) { return r.idle.programPrecise; }, 0.05,
       "0.0 %"},
      {"idle CPU, busiest thread of the program", "%", 4,
       [](const RunFigures& r) { return r.idle.busiestThread; }, 0.005,
       "0.00 %"},
      {"idle CPU, Xvfb (ticks)", "%", 2,
       [](const RunFigures& r) { return r.idle.server; }, 0.05, "0.0 %"},
      {"idle CPU, Xvfb (run time)", "%", 4,
       [](const RunFigures& r) { return r.idle.serverPrecise; }, 0.05, "0.0 %"},
      {"click -> changed pixels, median", "ms", 2,
       [](const RunFigures& r) { return Median(r.latencyMs); }, 17, "<= 17 ms"},
      {"click -> changed pixels, max", "ms", 2,
       [](const RunFigures& r) {
         return *std::max_element(r.latencyMs.begin(), r.latencyMs.end());
       },
       17, "<= 17 ms"},
      {"sweep's end left the device -> repaint seen, median", "ms", 1,
       [](const RunFigures& r) { return Median(r.offsetMs); }, -1, ""},
      {"sweep's end left the device -> repaint seen, max |.|", "ms", 1,
       [](const RunFigures& r) {
         double most = 0;
         for (double o : r.offsetMs) most = std::max(most, std::abs(o));
         return most;
       },
       17, "<= 17 ms"},
      {"turn with sound: program's wake-ups", "", 2,
       [](const RunFigures& r) { return r.soundTurn.wakes; }, 3, "<= 3"},
      {"turn with sound: CPU, every thread", "ms", 3,
       [](const RunFigures& r) { return r.soundTurn.cpu.programPrecise; }, 2,
       "<= 2 ms"},
      {"turn with sound: CPU, its busiest thread", "ms", 3,
       [](const RunFigures& r) { return r.soundTurn.cpu.busiestThread; }, -1,
       ""},
      {"turn with sound: main thread preempted", "", 1,
       [](const RunFigures& r) { return r.soundTurn.preempted; }, -1, ""},
      {"miss with sound: program's wake-ups", "", 2,
       [](const RunFigures& r) { return r.soundMiss.wakes; }, 3, "<= 3"},
      {"miss with sound: CPU, every thread", "ms", 3,
       [](const RunFigures& r) { return r.soundMiss.cpu.programPrecise; }, -1,
       ""},
      {"click with sound, device's 5 s after incl. (ticks)", "ms", 2,
       [](const RunFigures& r) { return r.soundWholeMs; }, -1, ""},
      {"CPU per move, program (ticks)", "ms", 2,
       [](const RunFigures& r) { return r.move.program; }, 1.0, "<= 1 ms"},
      {"CPU per move, program (run time)", "ms", 3,
       [](const RunFigures& r) { return r.move.programPrecise; }, 1.0,
       "<= 1 ms"},
      {"CPU per move, Xvfb (ticks)", "ms", 2,
       [](const RunFigures& r) { return r.move.server; }, -1, ""},
      {"CPU per move, Xvfb (run time)", "ms", 3,
       [](const RunFigures& r) { return r.move.serverPrecise; }, 1.0,
       "<= 1 ms"},
      {"RSS while playing", "MiB", 1,
       [](const RunFigures& r) { return r.memory.rssMiB; },
       scale == 1   ? 14.0
       : scale == 2 ? 16.0
                    : -1,
       scale == 1   ? "<= 14 MiB"
       : scale == 2 ? "<= 16 MiB"
                    : ""},
      {"peak RSS", "MiB", 1,
       [](const RunFigures& r) { return r.memory.peakRssMiB; }, -1, ""},
      {"PSS while playing", "MiB", 1,
       [](const RunFigures& r) { return r.memory.pssMiB; }, -1, ""},
  };
  std::printf(
      "\nScale %d (Xvfb %dx%d), %s, median of %zu runs\n", scale,
      e2e::ScreenForScale[scale].width, e2e::ScreenForScale[scale].height,
      defaultAudio ? "SDL's default audio driver" : "SDL_AUDIODRIVER=dummy",
      runs.size());
  std::printf("%-44s %12s  %-10s %-4s  %s\n", "figure", "median", "goal", "",
              "each run");
  for (const Row& row : rows) {
    const double median = MedianOf(runs, row.value);
    // Judged as shown: 1.00 ms meets "<= 1 ms".
    const double unit = std::pow(10.0, row.decimals);
    const double shown = std::round(median * unit) / unit;
    const char* verdict =
        row.goal < 0 ? "" : (shown <= row.goal ? "met" : "MISS");
    char value[32];
    std::snprintf(value, sizeof value, "%.*f %s", row.decimals, median,
                  row.unit);
    std::printf("%-44s %12s  %-10s %-4s  %s\n", row.figure, value, row.goalText,
                verdict, Join(runs, row.value, row.decimals).c_str());
  }
  int whole = 0;
  for (const RunFigures& run : runs) whole += run.sceneInOnePresent ? 1 : 0;
  std::printf(
      "start-up scene whole when its first pixel showed: %d of %zu "
      "runs\n",
      whole, runs.size());
  int matched = 0;
  for (const RunFigures& run : runs) matched += run.finalPictureMatches ? 1 : 0;
  std::printf(
      "final picture as in the scripted run (every click one turn): "
      "%d of %zu runs\n",
      matched, runs.size());
}

struct Options {
  int runs = 3;
  std::vector<int> scales = {1, 2, 4};
  bool defaultAudio = true;
  bool offset = false;
  std::string binary = MIROLAZ_BINARY;
  std::vector<std::string> env;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--runs=", 0) == 0) {
      options.runs = std::max(1, std::atoi(arg.c_str() + 7));
    } else if (arg.rfind("--scale=", 0) == 0) {
      options.scales.clear();
      std::istringstream list(arg.substr(8));
      std::string item;
      while (std::getline(list, item, ',')) {
        const int scale = std::atoi(item.c_str());
        if (scale < 1 || scale > 4) {
          throw std::runtime_error("--scale takes scales from 1 to 4");
        }
        options.scales.push_back(scale);
      }
    } else if (arg == "--audio=default" || arg == "--audio=dummy") {
      options.defaultAudio = arg == "--audio=default";
    } else if (arg == "--audio=tap") {
      options.offset = true;
    } else if (arg.rfind("--binary=", 0) == 0) {
      options.binary = arg.substr(9);
    } else if (arg.rfind("--env=", 0) == 0 &&
               arg.find('=', 6) != std::string::npos) {
      options.env.push_back(arg.substr(6));
    } else {
      throw std::runtime_error(
          "usage: measure_program [--runs=N] [--scale=N[,N...]] "
          "[--audio=default|dummy|tap] [--binary=PATH] [--env=NAME=VALUE]...");
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ParseOptions(argc, argv);
    if (!e2e::Xvfb::Installed()) {
      std::fprintf(stderr,
                   "measure_program: no Xvfb on PATH (scripts/setup.sh test "
                   "installs it)\n");
      return 1;
    }
    if (access(options.binary.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "measure_program: no program at %s\n",
                   options.binary.c_str());
      return 1;
    }
    const Reference reference = MakeReference(options.offset);
    std::printf(
        "Program: %s\n"
        "Each run: the key at the front page (start-up: key written to the "
        "terminal -> pixel (%d, %d) shows the scene, then the whole picture "
        "checked), a turn with sound and %d s of quiet, %d s idle, SOUND off, "
        "%d clicks "
        "on face 3 (latency: press sent -> probe pixel at (%d, %d) changed), "
        "%d clicks on face centres %d ms apart (CPU per move: CPU delta / "
        "%d), then memory.\n"
        "Sounding clicks: %d turns and %d misses with sound on, %d ms apart; "
        "wake-ups: voluntary context switches of the main thread from the "
        "press on, the pointer's move before it left out.\n"
        "CPU 'ticks': utime+stime of /proc/<pid>/stat (per move in steps of "
        "%.2f ms); 'run time': the threads' run time in "
        "/proc/<pid>/task/*/schedstat (nanoseconds).\n",
        options.binary.c_str(), reference.sceneProbe.x, reference.sceneProbe.y,
        static_cast<int>(AfterSound.count() / 1000), IdleSeconds, LatencyClicks,
        reference.probe.x, reference.probe.y, CountedMoves,
        static_cast<int>(ClickSpacing.count()), CountedMoves, SoundTurns,
        SoundTurns, static_cast<int>(SoundSpacing.count()),
        1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / CountedMoves);
    for (const std::string& extra : options.env) {
      std::printf("Added to the program's environment: %s\n", extra.c_str());
    }
    bool failed = false;
    for (int scale : options.scales) {
      std::vector<RunFigures> runs;
      for (int i = 0; i < options.runs; ++i) {
        try {
          ProgramRun run(options.binary, scale, options.defaultAudio, reference,
                         options.env, options.offset);
          runs.push_back(run.Measure());
        } catch (const std::exception& error) {
          failed = true;
          std::printf("scale %d, run %d failed: %s\n", scale, i + 1,
                      error.what());
        }
        std::fflush(stdout);
      }
      if (!runs.empty()) Report(scale, options.defaultAudio, runs);
    }
    return failed ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "measure_program: %s\n", error.what());
    return 1;
  }
}
