// Measures the page in headless Chromium: its weight, the time from
// navigation to the front page and from the key to the scene, the
// renderer's CPU while idle in play and for each counted turn, and its
// memory; the median of several runs, each in a fresh browser. Not a test:
// the numbers depend on the machine and its load.
//   measure_page [--runs=N] [--turns=N]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/comparison/e2e_reference.h"
#include "web/web_page.h"

namespace {

using web::Json;

// What the page does, timed in the page itself: each picture put on the
// canvas and each key, in milliseconds since the navigation began.
constexpr const char* Instrument = R"(
  window.__measure = { frames: [], keys: [] };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    put.call(this, image, ...rest);
    if (__measure.frames.length < 4096) {
      // The audio clock against the page's as the picture is put: the
      // context is suspended between cues, and its clock stands still then.
      const audio = window.MirolazSpeaker && MirolazSpeaker.context;
      __measure.frames.push({ at: performance.now(), width: image.width,
                              height: image.height,
                              stamp: audio && audio.getOutputTimestamp
                                         ? audio.getOutputTimestamp() : null });
    }
  };
  window.addEventListener('keydown', (event) => {
    __measure.keys.push(event.timeStamp);
  }, true);
)";

// The CPU time of all of a process's threads, in seconds, to the
// nanosecond (the scheduler's own account; /proc/<pid>/stat counts whole
// clock ticks of 10 ms, too coarse for a turn).
double CpuSeconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  double total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream stat(task.path() / "schedstat");
    double onCpuNs = 0;
    if (stat >> onCpuNs) total += onCpuNs / 1e9;
  }
  return total;
}

// The CPU time of a process, threads that have ended included, in seconds,
// in clock ticks (10 ms): Web Audio's output thread ends when its context
// is suspended, and the live threads' account loses it.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)),
                   std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i >= 14) ticks += std::stod(field);  // utime, stime
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU time of each of a process's threads by name, in milliseconds.
std::map<std::string, double> ThreadsMs(pid_t pid) {
  std::map<std::string, double> byName;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(
           "/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    std::ifstream stat(task.path() / "schedstat");
    double ns = 0;
    stat >> ns;
    byName[name] += ns / 1e6;
  }
  return byName;
}

// A field of /proc/<pid>/smaps_rollup, in MiB.
double RollupMiB(pid_t pid, const std::string& name) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind(name + ":", 0) == 0) {
      return std::stod(line.substr(name.size() + 1)) / 1024.0;
    }
  }
  return 0;
}

long GzipBytes(const std::string& path) {
  const std::string command = "gzip -9c '" + path + "' | wc -c";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  long bytes = -1;
  if (std::fscanf(pipe, "%ld", &bytes) != 1) bytes = -1;
  pclose(pipe);
  return bytes;
}

struct Figures {
  double firstFrameMs = 0;
  double keyToSceneMs = 0;
  double idlePercent = 0;
  double idleGpuPercent = 0;
  double turnMs = 0;
  double soundTurnMs = 0, soundMissMs = 0;            // renderer CPU, sound on
  double soundTurnWakes = 0, soundMissWakes = 0;      // the program's wake-ups
  double soundTurnAudioMs = 0, soundMissAudioMs = 0;  // of it, Web Audio's
                                                      // output thread
  double offsetMs = 0;  // the repaint handed to the canvas after the sweep
                        // left the device (median of the sounding turns)
  double turnGpuMs = 0;
  double inputMs = 0;
  double mainThreadMs = 0;
  double compositorMs = 0;
  double pssMiB = 0;
  double ussMiB = 0;
  double rssMiB = 0;
};

double UssMiB(pid_t pid) {
  return RollupMiB(pid, "Private_Clean") + RollupMiB(pid, "Private_Dirty");
}

// The browser's renderer processes (a spare one and the one of the first,
// blank page among them) and its GPU process.
std::vector<pid_t> Renderers(web::Browser& browser, pid_t* gpu) {
  const Json info =
      browser.Call("SystemInfo.getProcessInfo", Json::object(), false);
  std::vector<pid_t> renderers;
  for (const Json& p : info["processInfo"]) {
    if (p["type"] == "GPU") *gpu = p["id"].get<pid_t>();
    if (p["type"] == "renderer") renderers.push_back(p["id"].get<pid_t>());
  }
  return renderers;
}

// A renderer of the browser's own interface, not of a page.
bool BrowsersOwn(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
  const std::string command((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
  return command.find("--top-chrome-webui") != std::string::npos;
}

// With MEASURE_TRACE set, a DevTools trace of each counted window goes to
// $MEASURE_TRACE-<window>.json (chrome://tracing's format): where its
// threads' time went, task by task. Tracing costs the renderer too: the
// figures of a traced run are not the page's.
const Json TraceCategories = {"toplevel",
                              "ipc",
                              "mojom",
                              "audio",
                              "webaudio",
                              "media",
                              "blink",
                              "v8",
                              "devtools.timeline",
                              "disabled-by-default-devtools.timeline",
                              "renderer.scheduler",
                              "cc",
                              "sequence_manager",
                              "disabled-by-default-toplevel.flow"};

// step(i) for i from 0 to count - 1, spacingMs apart, the first at once;
// then a spacing more, for the last one's work to end.
void Spaced(int count, int spacingMs, const std::function<void(int)>& step) {
  const auto begin = e2e::Clock::now();
  for (int i = 0; i < count; ++i) {
    const auto due = begin + std::chrono::milliseconds(spacingMs * i);
    while (e2e::Clock::now() < due) usleep(500);
    step(i);
  }
  usleep(static_cast<useconds_t>(spacingMs) * 1000);
}

void StartTrace(web::Browser& browser) {
  if (!std::getenv("MEASURE_TRACE")) return;
  browser.Call("Tracing.start",
               {{"transferMode", "ReturnAsStream"},
                {"traceConfig",
                 {{"recordMode", "recordAsMuchAsPossible"},
                  {"includedCategories", TraceCategories},
                  {"excludedCategories", Json::array({"*"})}}}});
}

void EndTrace(web::Browser& browser, const std::string& window) {
  const char* prefix = std::getenv("MEASURE_TRACE");
  if (prefix == nullptr) return;
  browser.Call("Tracing.end");
  const Json done =
      browser.WaitForEvent("Tracing.tracingComplete", std::chrono::seconds(60));
  const std::string stream = done["params"]["stream"];
  std::ofstream out(std::string(prefix) + "-" + window + ".json");
  for (;;) {
    const Json chunk =
        browser.Call("IO.read", {{"handle", stream}, {"size", 1 << 20}});
    out << chunk["data"].get<std::string>();
    if (chunk["eof"].get<bool>()) break;
  }
  browser.Call("IO.close", {{"handle", stream}});
}

// Which of the renderers is the page's: the one that gets busy while the
// page runs a busy loop, leaving out the browser's own interface's.
size_t PageRenderer(web::Browser& browser,
                    const std::vector<pid_t>& renderers) {
  std::vector<double> busy0;
  busy0.reserve(renderers.size());
  for (pid_t pid : renderers) busy0.push_back(CpuSeconds(pid));
  browser.Evaluate(
      "(() => { const end = performance.now() + 200; "
      "while (performance.now() < end) {} })()");
  size_t page = 0;
  double most = -1;
  for (size_t i = 0; i < renderers.size(); ++i) {
    if (BrowsersOwn(renderers[i])) continue;
    const double busy = CpuSeconds(renderers[i]) - busy0[i];
    if (busy > most) {
      most = busy;
      page = i;
    }
  }
  return page;
}

bool MeasureOnce(int turns, Figures& f, std::string* why) {
  web::PageRun run;
  run.Page().Call("Page.addScriptToEvaluateOnNewDocument",
                  {{"source", Instrument}});
  if (!run.Open(why)) return false;
  f.firstFrameMs = run.Page().Evaluate("__measure.frames[0].at").get<double>();

  e2e::Picture startUp;
  e2e::RunScripted([&](const e2e::Picture& now) -> std::optional<e2e::Input> {
    startUp = now;
    return std::nullopt;
  });
  if (std::getenv("MEASURE_PROFILE")) {
    run.Page().Call("Profiler.enable");
    run.Page().Call("Profiler.setSamplingInterval", {{"interval", 100}});
    run.Page().Call("Profiler.start");
  }
  run.Key(' ');
  // Watched cheaply: reading the canvas would compete with the page.
  run.Page().WaitFor("__measure.frames.some(f => f.height === 480)");
  if (!run.WaitForPicture(startUp, {e2e::ElapsedTimeField}, why, "the key")) {
    return false;
  }
  if (std::getenv("MEASURE_PROFILE")) {
    const Json profile = run.Page().Call("Profiler.stop")["profile"];
    std::ofstream(std::getenv("MEASURE_PROFILE")) << profile.dump();
  }
  f.keyToSceneMs = run.Page()
                       .Evaluate(
                           "__measure.frames.find(f => f.height === 480 && "
                           "f.at > __measure.keys[0]).at - __measure.keys[0]")
                       .get<double>();

  // The turns' inputs, the same on the scripted run for the last picture.
  struct Centre {
    int x, y;
  };
  constexpr Centre centres[6] = {{514, 304}, {476, 212}, {401, 279},
                                 {200, 125}, {87, 137},  {162, 224}};
  // First turns and misses with sound on, far enough apart for each cue
  // and the wait after its press to end.
  constexpr int SoundClicks = 10;
  constexpr int SoundSpacingMs = 600;
  std::vector<e2e::Input> inputs;
  for (int i = 0; i < 2 * SoundClicks; ++i) {
    const Centre c = i < SoundClicks ? centres[i % 6] : Centre{320, 420};
    inputs.push_back(e2e::ClickInput("with sound", c.x, c.y, 1));
  }
  const size_t soundOff = inputs.size();
  inputs.push_back(e2e::ClickInput("SOUND, now off", 385, 11, 1));
  for (int i = 0; i < turns; ++i) {
    const Centre c = centres[i % 6];
    inputs.push_back(e2e::ClickInput("turn", c.x, c.y, (i / 6) % 2 ? 2 : 1));
  }
  // The browser's renderers: the page's, a spare one, the browser's own
  // interface's.
  pid_t gpu = -1;
  const std::vector<pid_t> renderers = Renderers(run.Page(), &gpu);
  auto snapshot = [&] {
    std::vector<double> cpu;
    cpu.reserve(renderers.size() + 1);
    for (pid_t pid : renderers) cpu.push_back(CpuSeconds(pid));
    cpu.push_back(gpu > 0 ? CpuSeconds(gpu) : 0);
    return cpu;
  };
  // The page's renderer is found by making it busy, among those that are
  // not the browser's own interface: by the CPU of the busiest renderer
  // alone, the turns with sound on, soon after start-up, once counted the
  // interface's renderer (its omnibox popup loading) instead of the page.
  const size_t page = PageRenderer(run.Page(), renderers);
  const pid_t renderer = renderers[page];
  auto wakes = [&] {
    return run.Page().Evaluate("MirolazWait.wakes").get<double>();
  };
  // Renderer CPU and wake-ups per click of inputs[first, first + count).
  auto sounding = [&](size_t first, double* cpuMs, double* wakesEach,
                      double* audioMs) {
    StartTrace(run.Page());
    if (std::getenv("MEASURE_PROFILE_SOUND")) {
      run.Page().Call("Profiler.enable");
      run.Page().Call("Profiler.setSamplingInterval", {{"interval", 50}});
      run.Page().Call("Profiler.start");
    }
    const auto threads0 = ThreadsMs(renderer);
    const double cpu0 = ProcessCpuSeconds(renderer);
    const double wakes0 = wakes();
    Spaced(SoundClicks, SoundSpacingMs,
           [&](int i) { run.Send(inputs[first + static_cast<size_t>(i)]); });
    const double wakes1 = wakes();
    *cpuMs = (ProcessCpuSeconds(renderer) - cpu0) / SoundClicks * 1000;
    auto threads1 = ThreadsMs(renderer);
    const auto audio0 = threads0.find("AudioOutputDevi");
    *audioMs = (threads1["AudioOutputDevi"] -
                (audio0 == threads0.end() ? 0 : audio0->second)) /
               SoundClicks;
    *wakesEach = (wakes1 - wakes0) / SoundClicks;
    EndTrace(run.Page(), first == 0 ? "sound-turns" : "sound-misses");
    if (const char* prefix = std::getenv("MEASURE_PROFILE_SOUND")) {
      const Json profile = run.Page().Call("Profiler.stop")["profile"];
      std::ofstream(std::string(prefix) + (first == 0 ? "-turns" : "-misses") +
                    ".cpuprofile")
          << profile.dump();
    }
  };
  sounding(0, &f.soundTurnMs, &f.soundTurnWakes, &f.soundTurnAudioMs);
  sounding(SoundClicks, &f.soundMissMs, &f.soundMissWakes, &f.soundMissAudioMs);
  // Each sweep's end as it leaves the device (the context's output
  // timestamp converts its audio time to the page's clock) against the
  // repaint's putImageData after it.
  const Json offsets = run.Page().Evaluate(R"((() => {
    const s = MirolazSpeaker.schedule;
    const out = [];
    for (let i = 1; i < s.length; ++i) {
      if (s[i].hz !== 0 || s[i - 1].hz !== 100) continue;  // a sweep's end
      const frame = __measure.frames.find(
          f => f.height === 480 && f.at >= s[i].at - 0.5);
      const t = frame && frame.stamp;
      if (!t || !(t.performanceTime > 0)) continue;
      const heard = t.performanceTime + (s[i].when - t.contextTime) * 1000;
      out.push(frame.at - heard);
    }
    return out;
  })())");
  std::vector<double> each;
  for (const Json& o : offsets) each.push_back(o.get<double>());
  if (!each.empty()) {
    std::sort(each.begin(), each.end());
    f.offsetMs = each[each.size() / 2];
  }
  run.Send(inputs[soundOff]);
  usleep(3000000);  // the audio context goes to sleep once the cue is over
  constexpr double IdleSeconds = 10;
  constexpr int SpacingMs = 300;
  const std::vector<double> idle0 = snapshot();
  usleep(static_cast<useconds_t>(IdleSeconds * 1e6));
  const std::vector<double> idle1 = snapshot();

  // Quick clicks 300 ms apart, not watched (watching costs the renderer).
  // The browser's own cost of the input alone: as many rounds of three
  // pointer moves (a click's move, press and release are three events).
  {
    const std::vector<double> moves0 = snapshot();
    const auto begin = e2e::Clock::now();
    double cx = 0, cy = 0;
    run.Page().ScreenToViewport(320, 420, &cx, &cy);
    Spaced(turns, SpacingMs, [&](int) {
      for (int k = 0; k < 3; ++k) run.Page().MouseMove(cx + k % 2, cy);
    });
    const std::vector<double> moves1 = snapshot();
    const double spent =
        std::chrono::duration<double>(e2e::Clock::now() - begin).count();
    f.inputMs = 0;
    for (size_t i = 0; i < renderers.size(); ++i) {
      f.inputMs = std::max(f.inputMs, moves1[i] - moves0[i]);
    }
    f.inputMs = (f.inputMs - 0.0002 * spent) / turns * 1000;
  }
  if (std::getenv("MEASURE_PROFILE_TURNS")) {
    run.Page().Call("Profiler.enable");
    run.Page().Call("Profiler.setSamplingInterval", {{"interval", 100}});
    run.Page().Call("Profiler.start");
  }
  StartTrace(run.Page());
  const auto threads0 = ThreadsMs(renderer);
  const std::vector<double> turns0 = snapshot();
  const auto start = e2e::Clock::now();
  for (size_t i = soundOff + 1; i < inputs.size(); ++i) {
    const auto due =
        start + std::chrono::milliseconds(SpacingMs * (i - soundOff));
    while (e2e::Clock::now() < due) usleep(500);
    run.Send(inputs[i]);
  }
  usleep(SpacingMs * 1000);
  const std::vector<double> turns1 = snapshot();
  EndTrace(run.Page(), "silent-turns");
  if (std::getenv("MEASURE_PROFILE_TURNS")) {
    const Json profile = run.Page().Call("Profiler.stop")["profile"];
    std::ofstream(std::getenv("MEASURE_PROFILE_TURNS")) << profile.dump();
  }
  const double seconds =
      std::chrono::duration<double>(e2e::Clock::now() - start).count();
  // Where a turn's time goes: the main thread (input, script, the
  // program, the canvas) and the compositor.
  for (const auto& [name, ms] : ThreadsMs(renderer)) {
    const auto before = threads0.find(name);
    const double perTurn =
        (ms - (before == threads0.end() ? 0 : before->second)) / turns;
    if (name == "chromium") f.mainThreadMs = perTurn;
    if (name == "Compositor") f.compositorMs = perTurn;
  }
  const size_t g = renderers.size();
  f.idlePercent = (idle1[page] - idle0[page]) / IdleSeconds * 100;
  f.idleGpuPercent = (idle1[g] - idle0[g]) / IdleSeconds * 100;
  f.turnMs = ((turns1[page] - turns0[page]) - f.idlePercent / 100 * seconds) /
             turns * 1000;
  f.turnGpuMs = ((turns1[g] - turns0[g]) - f.idleGpuPercent / 100 * seconds) /
                turns * 1000;
  f.pssMiB = RollupMiB(renderer, "Pss");
  f.ussMiB = UssMiB(renderer);
  f.rssMiB = RollupMiB(renderer, "Rss");

  // Only the order of the inputs matters to the last picture (the
  // elapsed time aside): each is handed over when the program waits.
  e2e::Picture last;
  size_t next = 0;
  e2e::RunScripted([&](const e2e::Picture& now) -> std::optional<e2e::Input> {
    last = now;
    if (next == inputs.size()) return std::nullopt;
    return inputs[next++];
  });
  return run.WaitForPicture(last, {e2e::ElapsedTimeField}, why,
                            "the last turn (all of them counted)");
}

// For comparison: the renderer of a page with nothing but a 640x480
// canvas, in the same browser set-up.
void MeasureEmptyPage(Figures& f) {
  web::Browser browser;
  browser.Navigate(
      "data:text/html,<!DOCTYPE html><canvas width=640 height=480></canvas>");
  browser.WaitFor("document.readyState === 'complete'");
  pid_t gpu = -1;
  const std::vector<pid_t> renderers = Renderers(browser, &gpu);
  const size_t page = PageRenderer(browser, renderers);
  usleep(1000000);
  f.pssMiB = RollupMiB(renderers[page], "Pss");
  f.ussMiB = UssMiB(renderers[page]);
  f.rssMiB = RollupMiB(renderers[page], "Rss");
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The floor under the turns with sound on: a page of one canvas whose
// clicks, 600 ms apart, each do nothing but keep a Web Audio context
// running as the speaker's does (setup: the script that makes the context
// on the first click as `context`), in the page's renderer, per click.
double AudioFloorMs(const std::string& setup, const std::string& each,
                    double* audioMs, double* latencyMs) {
  web::Browser browser;
  const std::string page =
      "<!DOCTYPE html><canvas width=640 height=480></canvas><script>"
      "let context = null; addEventListener('mousedown', () => { if "
      "(!context) {" +
      setup + "} if (context) context.resume(); " + each + "});</script>";
  std::string url = "data:text/html,";
  for (const char c : page) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      url += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      url += hex;
    }
  }
  browser.Navigate(url);
  browser.WaitFor("document.readyState === 'complete'");
  pid_t gpu = -1;
  const std::vector<pid_t> renderers = Renderers(browser, &gpu);
  const pid_t renderer = renderers[PageRenderer(browser, renderers)];
  auto click = [&] {
    browser.MouseMove(100, 100);
    browser.MouseButton(true, 100, 100, "left", 1);
    browser.MouseButton(false, 100, 100, "left", 0);
  };
  auto audioThread = [&] { return ThreadsMs(renderer)["AudioOutputDevi"]; };
  click();  // the first makes the context
  usleep(1000000);
  constexpr int Clicks = 20;
  constexpr int SpacingMs = 600;
  const double cpu0 = ProcessCpuSeconds(renderer);
  const double audio0 = audioThread();
  Spaced(Clicks, SpacingMs, [&](int) { click(); });
  *audioMs = (audioThread() - audio0) / Clicks;
  // How far behind the context's time its output is heard: what a change
  // scheduled at currentTime waits beyond the lead.
  click();
  usleep(100000);
  *latencyMs =
      browser
          .Evaluate(
              "(() => { if (!context || !context.getOutputTimestamp) return "
              "0; const s = context.getOutputTimestamp(); return "
              "(context.currentTime - s.contextTime) * 1000 - "
              "(performance.now() - s.performanceTime); })()")
          .get<double>();
  return (ProcessCpuSeconds(renderer) - cpu0) / Clicks * 1000;
}

int MeasureAudioFloor(int runs) {
  struct Setup {
    const char* name;
    std::string script;
    std::string each;
  };
  const std::string graph =
      "const o = context.createOscillator(); o.type = 'square'; "
      "const g = context.createGain(); g.gain.value = 0; "
      "o.connect(g).connect(context.destination); o.start();";
  const std::vector<Setup> setups = {
      {"no audio context", "", ""},
      {"a running context, nothing connected", "context = new AudioContext();",
       ""},
      {"a running context, the speaker's silent oscillator",
       "context = new AudioContext();" + graph, ""},
      {"the same, latencyHint 'balanced'",
       "context = new AudioContext({latencyHint: 'balanced'});" + graph, ""},
      {"the same, latencyHint 'playback'",
       "context = new AudioContext({latencyHint: 'playback'});" + graph, ""},
      {"the same, latencyHint 0.02 s",
       "context = new AudioContext({latencyHint: 0.02});" + graph, ""},
      {"a context suspended after its first click",
       "context = new AudioContext(); setTimeout(() => { context.suspend(); "
       "context = { resume() {} }; }, 300);",
       ""},
      {"a context resumed at each click, suspended 300 ms later",
       "context = new AudioContext();",
       "clearTimeout(window.t); window.t = setTimeout(() => "
       "context.suspend(), 300);"},
      {"the same with the speaker's silent oscillator",
       "context = new AudioContext();" + graph,
       "clearTimeout(window.t); window.t = setTimeout(() => "
       "context.suspend(), 300);"},
      {"a running context, a 200 ms oscillator a click",
       "context = new AudioContext();",
       "const o = context.createOscillator(); o.type = 'square'; "
       "const g = context.createGain(); g.gain.value = 0.1; "
       "o.connect(g).connect(context.destination); "
       "o.start(context.currentTime + 0.02); "
       "o.stop(context.currentTime + 0.22);"},
      {"the speaker's oscillator heard 200 ms a click",
       "context = new AudioContext();" + graph + "window.g = g;",
       "const t = context.currentTime; "
       "g.gain.setValueAtTime(0.1, t + 0.02); "
       "g.gain.setValueAtTime(0, t + 0.22);"},
      {"the same, a sweep of 82 steps",
       "context = new AudioContext();" + graph + "window.g = g; window.o = o;",
       "const t = context.currentTime + 0.02; "
       "for (let i = 0; i < 82; ++i) { "
       "o.frequency.setValueAtTime(1000 - 10 * i, t + 0.002 * i); "
       "g.gain.setValueAtTime(0.1, t + 0.002 * i); } "
       "g.gain.setValueAtTime(0, t + 0.182);"},
      {"the same sweep, the gain set at its start and end only",
       "context = new AudioContext();" + graph + "window.g = g; window.o = o;",
       "const t = context.currentTime + 0.02; "
       "g.gain.setValueAtTime(0.1, t); "
       "for (let i = 0; i < 82; ++i) { "
       "o.frequency.setValueAtTime(1000 - 10 * i, t + 0.002 * i); } "
       "g.gain.setValueAtTime(0, t + 0.182);"},
      {"a running context, a 200 ms buffer a click",
       "context = new AudioContext();",
       "const b = context.createBuffer(1, context.sampleRate / 5, "
       "context.sampleRate); const d = b.getChannelData(0); "
       "for (let i = 0; i < d.length; ++i) d[i] = (i & 64) ? 0.1 : -0.1; "
       "const s = context.createBufferSource(); s.buffer = b; "
       "s.connect(context.destination); s.start(context.currentTime + 0.02);"},
  };
  for (const Setup& s : setups) {
    const char* only = std::getenv("MEASURE_FLOOR_ONLY");
    if (only && std::string(s.name).find(only) == std::string::npos) continue;
    std::vector<double> cpu, audio, latency;
    for (int r = 0; r < runs; ++r) {
      double a = 0, l = 0;
      cpu.push_back(AudioFloorMs(s.script, s.each, &a, &l));
      audio.push_back(a);
      latency.push_back(l);
    }
    std::printf(
        "%-56s renderer %5.1f ms a click (audio thread %4.1f ms; heard "
        "%4.1f ms after the context's time)\n",
        s.name, Median(cpu), Median(audio), Median(latency));
  }
  return 0;
}

// What a first visit fetches, gzipped as a host would send it: every file
// the server answered in full until the service worker keeps the page for
// offline (its checks of the files the page has just fetched cost a 304).
bool MeasureWeight() {
  web::PageRun run;
  std::string why;
  if (!run.Open(&why)) {
    std::fprintf(stderr, "the first visit: %s\n", why.c_str());
    return false;
  }
  const auto deadline = e2e::Clock::now() + std::chrono::seconds(20);
  while (!run.Page()
              .Evaluate("navigator.serviceWorker.getRegistration().then(r => "
                        "!!(r && r.active && r.active.state === 'activated'))")
              .get<bool>()) {
    if (e2e::Clock::now() >= deadline) {
      std::fprintf(stderr, "the service worker never became active\n");
      return false;
    }
    usleep(20000);
  }
  long weight = 0;
  int revalidated = 0;
  for (const web::PageServer::Served& s : run.Server().Log()) {
    if (s.status == 304) {
      ++revalidated;
      continue;
    }
    const long bytes = s.status == 200 ? GzipBytes(web::PageDir() + s.target)
                                       : static_cast<long>(s.bytes);
    std::printf("%-24s %3d %8ld bytes gzipped\n", s.target.c_str(), s.status,
                bytes);
    weight += bytes;
  }
  std::printf("%-24s %3d %8d answers without a body\n", "(checked again)", 304,
              revalidated);
  std::printf(
      "page weight, a first visit %8ld bytes gzipped (goal <= 100 KB)\n\n",
      weight);
  return true;
}

int Measure(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int runs = 3, turns = 40;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--runs=", 0) == 0) {
      runs = std::max(1, std::atoi(arg.c_str() + 7));
    } else if (arg == "--audio-floor") {
      return MeasureAudioFloor(runs);
    } else if (arg.rfind("--turns=", 0) == 0) {
      turns = std::max(1, std::atoi(arg.c_str() + 8));
    } else {
      std::fprintf(stderr, "usage: measure_page [--runs=N] [--turns=N]\n");
      return 2;
    }
  }
  if (!MeasureWeight()) return 1;

  std::vector<Figures> all;
  for (int r = 0; r < runs; ++r) {
    Figures f;
    std::string why;
    try {
      if (!MeasureOnce(turns, f, &why)) {
        std::fprintf(stderr, "run %d: %s\n", r + 1, why.c_str());
        return 1;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "run %d: %s\n", r + 1, e.what());
      return 1;
    }
    std::printf(
        "run %d: front page %.0f ms, key to scene %.1f ms, idle %.3f %% "
        "(GPU process %.3f %%), a turn %.2f ms (GPU process %.2f ms; "
        "three pointer moves alone %.2f ms), with sound on a turn %.2f ms "
        "(audio thread %.2f ms) and %.1f wake-ups, a miss %.2f ms (audio "
        "thread %.2f ms) and %.1f wake-ups, the repaint "
        "%.1f ms after the sweep left the device, "
        "PSS %.1f MiB, USS %.1f MiB, RSS %.1f MiB\n",
        r + 1, f.firstFrameMs, f.keyToSceneMs, f.idlePercent, f.idleGpuPercent,
        f.turnMs, f.turnGpuMs, f.inputMs, f.soundTurnMs, f.soundTurnAudioMs,
        f.soundTurnWakes, f.soundMissMs, f.soundMissAudioMs, f.soundMissWakes,
        f.offsetMs, f.pssMiB, f.ussMiB, f.rssMiB);
    all.push_back(f);
  }
  auto median = [&](double Figures::*field) {
    std::vector<double> v;
    v.reserve(all.size());
    for (const Figures& f : all) v.push_back(f.*field);
    return Median(v);
  };
  std::printf("\nmedian of %d runs (the page's renderer process):\n", runs);
  std::printf(
      "  navigation to the front page drawn  %6.0f ms   (goal <= 300)\n",
      median(&Figures::firstFrameMs));
  std::printf("  key to the scene drawn              %6.1f ms   (goal <= 50)\n",
              median(&Figures::keyToSceneMs));
  std::printf(
      "  idle in play, 10 s                  %6.3f %%    (goal <= 0.1)\n",
      median(&Figures::idlePercent));
  std::printf("  a counted turn, sound off           %6.2f ms   (goal <= 5)\n",
              median(&Figures::turnMs));
  std::printf("  a turn, sound on: renderer CPU      %6.2f ms   (goal <= 10)\n",
              median(&Figures::soundTurnMs));
  std::printf("  a turn, sound on: wake-ups          %6.1f      (goal <= 3)\n",
              median(&Figures::soundTurnWakes));
  std::printf("  a miss, sound on: wake-ups          %6.1f      (goal <= 3)\n",
              median(&Figures::soundMissWakes));
  std::printf("  a miss, sound on: renderer CPU      %6.2f ms\n",
              median(&Figures::soundMissMs));
  std::printf(
      "  of these, Web Audio's output thread: a turn %.2f ms, a miss "
      "%.2f ms\n",
      median(&Figures::soundTurnAudioMs), median(&Figures::soundMissAudioMs));
  std::printf(
      "  sweep's end leaving the device -> repaint put on the canvas "
      "%+.1f ms (goal within 17)\n",
      median(&Figures::offsetMs));
  std::printf("  memory (PSS)                        %6.1f MiB  (goal <= 64)\n",
              median(&Figures::pssMiB));
  std::printf("  of a turn, the input's own three events  %6.2f ms\n",
              median(&Figures::inputMs));
  std::printf("  of a turn, the main thread %.2f ms, the compositor %.2f ms\n",
              median(&Figures::mainThreadMs), median(&Figures::compositorMs));
  std::printf("  memory (USS, the process's own pages)  %6.1f MiB\n",
              median(&Figures::ussMiB));
  std::printf(
      "  GPU process: idle %.3f %%, a turn %.2f ms; renderer RSS %.1f MiB\n",
      median(&Figures::idleGpuPercent), median(&Figures::turnGpuMs),
      median(&Figures::rssMiB));
  std::vector<Figures> empty(static_cast<size_t>(runs));
  try {
    for (Figures& e : empty) MeasureEmptyPage(e);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the empty page: %s\n", e.what());
    return 1;
  }
  std::vector<double> pss, uss, rss;
  for (const Figures& e : empty) {
    pss.push_back(e.pssMiB);
    uss.push_back(e.ussMiB);
    rss.push_back(e.rssMiB);
  }
  std::printf(
      "  for comparison, a page of one empty canvas: PSS %.1f MiB, "
      "USS %.1f MiB, RSS %.1f MiB\n",
      Median(pss), Median(uss), Median(rss));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A fault outside the runs (the page's weight, the summary) is said, not
  // left to end the program uncaught.
  try {
    return Measure(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "measure_page: %s\n", e.what());
    return 1;
  }
}
