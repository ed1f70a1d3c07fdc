// The page's speaker in headless Chromium: the tone changes it hands to Web
// Audio, against the scripted run's speaker for the same inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/common/speaker_queue.h"
#include "platform/scripted/scripted_backend.h"
#include "support/comparison/e2e_reference.h"
#include "web/web_page.h"

namespace web {
namespace {

struct Change {
  double hz;
  double ms;  // from the first change of the cue
};

std::string Describe(const std::vector<Change>& changes) {
  std::ostringstream out;
  for (const Change& c : changes) out << c.hz << " Hz at " << c.ms << " ms; ";
  return out.str();
}

TEST(WebSound, ToneChangesAreScheduledAsTheScriptedSpeakerMakesThem) {
  struct Step {
    e2e::Input input;
    bool sounds;
  };
  const std::vector<Step> steps = {
      {e2e::ClickInput("a turn of face 3 with sound on", 514, 304, 1), true},
      {e2e::ClickInput("a miss with sound on", 320, 420, 1), true},
      {e2e::ClickInput("SOUND, now off", 385, 11, 1), false},
      {e2e::ClickInput("a turn of face 4 with sound off", 200, 125, 2), false},
      {e2e::ClickInput("a miss with sound off", 320, 420, 1), false},
      {e2e::ClickInput("SOUND, now on", 385, 11, 1), true},
      {e2e::ClickInput("a turn of face 5 with sound on", 87, 137, 1), true},
  };
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  run.Key(' ');  // the gesture that starts the page's audio

  size_t handled = 0, scriptedSeen = 0, pageSeen = 0;
  e2e::RunScripted([&](const e2e::Picture& now) -> std::optional<e2e::Input> {
    const std::string name =
        handled == 0 ? "start-up" : steps[handled - 1].input.name;
    auto& scripted =
        dynamic_cast<platform::ScriptedBackend&>(platform::TheBackend());
    const auto& log = scripted.SpeakerLog();
    // The page's cue may still be on its way: wait for its closing silence.
    const size_t expectedCount = log.size() - scriptedSeen;
    run.Page().WaitFor("MirolazSpeaker.schedule.length >= " +
                       std::to_string(pageSeen + expectedCount));
    const std::vector<PageRun::Tone> page = run.Schedule();
    // The picture only then: reading the canvas holds up the page's main
    // thread, and with it the cue's steps.
    if (!run.WaitForPicture(now, {e2e::ElapsedTimeField}, &why, name)) {
      ADD_FAILURE() << why;
      return std::nullopt;
    }
    std::vector<Change> want, got;
    for (size_t i = scriptedSeen; i < log.size(); ++i) {
      want.push_back(
          {static_cast<double>(log[i].hz),
           static_cast<double>(log[i].at - log[scriptedSeen].at) / 1000.0});
    }
    for (size_t i = pageSeen; i < page.size(); ++i) {
      got.push_back({page[i].hz, page[i].atMs - page[pageSeen].atMs});
    }
    if (handled > 0) {
      EXPECT_EQ(!want.empty(), steps[handled - 1].sounds) << name;
    }
    if (got.size() != want.size()) {
      ADD_FAILURE() << name << ": " << got.size() << " tone changes, not "
                    << want.size() << "\npage: " << Describe(got)
                    << "\nscripted: " << Describe(want);
      return std::nullopt;
    }
    SCOPED_TRACE("page: " + Describe(got));
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].hz, want[i].hz) << name << ", change " << i;
      // The page sleeps in real time, a little longer than asked; it never
      // wakes early.
      if (i > 0) {
        EXPECT_GE(got[i].ms - got[i - 1].ms, want[i].ms - want[i - 1].ms - 0.1)
            << name << ", change " << i;
      }
    }
    // A busy machine wakes the page late, but not every time: the step that
    // came closest to its time shows a wait that always ends late (a timer
    // held back to 4 ms would make each of the sweep's 2 ms steps twice as
    // long).
    if (want.size() > 10) {
      double closest = 1e9;
      for (size_t i = 1; i < want.size(); ++i) {
        closest = std::min(closest, (got[i].ms - got[i - 1].ms) -
                                        (want[i].ms - want[i - 1].ms));
      }
      EXPECT_LT(closest, 1.0)
          << name << ": every step is later than the program asked";
    }
    if (!want.empty()) {
      EXPECT_LT(got.back().ms, want.back().ms * 4 + 250)
          << name << ": the cue is far longer than the program's";
    }
    // Heard at the program's own times: the context time of each change
    // lies as far after its program time as the cue's first one does.
    for (size_t i = pageSeen; i < page.size(); ++i) {
      const double lead = page[i].when - page[i].atMs / 1000;
      const double first = page[pageSeen].when - page[pageSeen].atMs / 1000;
      EXPECT_NEAR(lead, first, 1e-6) << name << ", change " << i - pageSeen;
    }
    scriptedSeen = log.size();
    pageSeen = page.size();
    if (handled == steps.size()) return std::nullopt;
    const e2e::Input& input = steps[handled++].input;
    run.Send(input);
    return input;
  });
  EXPECT_EQ(handled, steps.size());
}

// What Web Audio is told, replayed: at each change's context time the
// oscillator's frequency with the gain on, or the gain off, is the tone the
// page scheduled, and the wave goes to the output. The gain is set only
// where a tone goes on or off, and the wave leaves the output between
// cues: a cue whose first change found the gain off or the wave
// disconnected would stay silent, a disconnection before a cue's end was
// rendered would cut it.
TEST(WebSound, TheGraphPlaysTheScheduledTones) {
  PageRun run;
  run.Page().Call("Page.addScriptToEvaluateOnNewDocument", {{"source", R"(
    window.__automation = [];
    const set = AudioParam.prototype.setValueAtTime;
    AudioParam.prototype.setValueAtTime = function (value, when) {
      __automation.push({ param: this, value: value, when: when });
      return set.call(this, value, when);
    };
    window.__wiring = [];
    for (const [name, on] of [['connect', true], ['disconnect', false]]) {
      const wire = AudioNode.prototype[name];
      AudioNode.prototype[name] = function (...args) {
        __wiring.push({ node: this, on: on, at: this.context.currentTime,
                        handed: MirolazSpeaker.schedule.length });
        return wire.apply(this, args);
      };
    }
  )"}});
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  ASSERT_TRUE(KeyOpensTheScene(run, &why)) << why;
  // A cue is over once the last change handed over is a silence.
  const std::string over =
      "MirolazSpeaker.schedule.length > %d && "
      "MirolazSpeaker.schedule[MirolazSpeaker.schedule.length - 1].hz === 0";
  auto cueOver = [&](size_t after) {
    std::string expression = over;
    expression.replace(expression.find("%d"), 2, std::to_string(after));
    return run.Page().WaitFor(expression);
  };
  for (const e2e::Input& input :
       {e2e::ClickInput("a turn with sound on", 514, 304, 1),
        e2e::ClickInput("a miss with sound on", 320, 420, 1),
        e2e::ClickInput("another turn", 476, 212, 1)}) {
    const size_t before = run.Schedule().size();
    run.Send(input);
    ASSERT_TRUE(cueOver(before)) << input.name << ": no cue";
    // The next cue finds the wave off the output.
    ASSERT_TRUE(run.Page().WaitFor("!MirolazSpeaker.connected"))
        << input.name << ": the wave stays on the output";
  }
  const Json wrong = run.Page().Evaluate(R"((() => {
    const gain = MirolazSpeaker.gain.gain;
    const frequency = MirolazSpeaker.oscillator.frequency;
    const events = __automation.filter(
        e => e.param === gain || e.param === frequency);
    const wrong = [];
    const schedule = MirolazSpeaker.schedule;
    for (let i = 0; i < schedule.length; ++i) {
      const s = schedule[i];
      let level = 0, hz = 0;
      for (const e of events) {
        if (e.when > s.when) continue;
        if (e.param === gain) level = e.value; else hz = e.value;
      }
      const wired = __wiring.filter(
          w => w.node === MirolazSpeaker.gain && w.handed <= i);
      const on = wired.length > 0 && wired[wired.length - 1].on;
      const heard = level > 0 && on ? hz : 0;
      if ((heard !== s.hz || (level !== 0 && level !== MirolazSpeaker.Level)) &&
          wrong.length < 10) {
        wrong.push({ scheduled: s.hz, heard: heard, level: level,
                     when: s.when });
      }
    }
    // Taken off only once what was handed over before has been rendered.
    const cut = __wiring.filter(w => w.node === MirolazSpeaker.gain && !w.on)
        .filter(w => schedule.slice(0, w.handed).some(s => s.when > w.at));
    return { count: schedule.length, wrong: wrong, cut: cut.length };
  })())");
  EXPECT_GT(wrong["count"].get<int>(), 100) << "the sweeps were not scheduled";
  EXPECT_TRUE(wrong["wrong"].empty()) << wrong["wrong"].dump();
  EXPECT_EQ(wrong["cut"].get<int>(), 0)
      << "the wave left the output before a cue's end was rendered";
}

// The lead and the level are the desktop speaker's, which the page has
// from the program: the same wave, heard as far ahead.
TEST(WebSound, TheLeadAndTheLevelAreTheDesktopSpeakers) {
  PageRun run;
  std::string why;
  ASSERT_TRUE(run.Open(&why)) << why;
  const auto got =
      run.Page().Evaluate("[MirolazSpeaker.LeadSeconds, MirolazSpeaker.Level]");
  ASSERT_TRUE(got.is_array() && got.size() == 2) << got.dump();
  using platform::SpeakerQueue;
  EXPECT_DOUBLE_EQ(got[0].get<double>(),
                   static_cast<double>(SpeakerQueue::Lead) / 1e6);
  EXPECT_DOUBLE_EQ(got[1].get<double>(), SpeakerQueue::Amplitude / 32768.0);
}

}  // namespace
}  // namespace web
