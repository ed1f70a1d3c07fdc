// Whole sessions of random input, traced event for event on the virtual
// clock: every picture handed on (its time and a hash of its pixels),
// every tone change (its stamp), every show and hide of the cursor, every input
// taken. The traces kept beside this file were made by the program when each
// Delay still slept; the platform may change how it waits, but what the
// program shows, sounds and takes, and when, stays as it was.
//   MIROLAZ_WRITE_TRACES=1 test_interaction --gtest_filter='SessionTrace*'
// writes them anew (only after a change meant to alter them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "interaction/random_input.h"
#include "platform/framebuffer.h"
#include "platform/scripted/scripted_backend.h"
#include "shell/startup.h"
#include "support/scripted/session.h"

namespace {

class TracingBackend : public platform::ScriptedBackend {
 public:
  using ScriptedBackend::ScriptedBackend;

  std::vector<std::string> trace;

  // A cue's changes on one line: the stamp of the first, then each
  // change's frequency and its distance from the one before.
  void SpeakerTone(uint16_t hz, uint64_t at) override {
    if (tones_ == 0 || trace.size() != tonesLine_ + 1) {
      trace.push_back("tones stamped " + std::to_string(at) + ":");
      tonesLine_ = trace.size() - 1;
    } else {
      trace.back() += " +" + std::to_string(at - lastStamp_);
    }
    trace.back() += " " + std::to_string(hz);
    ++tones_;
    lastStamp_ = at;
    ScriptedBackend::SpeakerTone(hz, at);
  }
  void SetCursorVisible(bool visible) override {
    Note(visible ? "cursor shown" : "cursor hidden");
    ScriptedBackend::SetCursorVisible(visible);
  }
  void Present(const uint8_t* pixels, const uint32_t* rgb) override {
    uint64_t hash = 14695981039346656037u;  // FNV-1a over pixels and colours
    auto mix = [&hash](uint64_t value) {
      hash = (hash ^ value) * 1099511628211u;
    };
    for (int i = 0; i < platform::ScreenWidth * platform::ScreenHeight; ++i) {
      mix(pixels[i]);
    }
    for (int c = 0; c < 16; ++c) mix(rgb[c]);
    std::ostringstream line;
    line << "picture " << std::hex << hash;
    Note(line.str());
    ScriptedBackend::Present(pixels, rgb);
  }
  bool PollEvent(platform::InputEvent& event) override {
    if (!ScriptedBackend::PollEvent(event)) return false;
    std::ostringstream line;
    line << "input " << static_cast<int>(event.kind) << " "
         << static_cast<int>(event.codes[0]) << " "
         << static_cast<int>(event.codes[1]) << " "
         << static_cast<int>(event.button) << " " << event.x << " " << event.y;
    Note(line.str());
    return true;
  }

 private:
  size_t tones_ = 0, tonesLine_ = 0;
  uint64_t lastStamp_ = 0;

  void Note(const std::string& what) {
    trace.push_back(std::to_string(Now()) + " " + what);
  }
};

std::string TracePath(uint32_t seed) {
  return std::string(MIROLAZ_TRACE_DIR) + "/session_" + std::to_string(seed) +
         ".txt";
}

class SessionTrace : public testing::TestWithParam<uint32_t> {};

TEST_P(SessionTrace, IsEventForEventTheOneKept) {
  constexpr int Inputs = 300;
  const uint32_t seed = GetParam();
  ResetToFreshProcess();
  TracingBackend backend(TracingBackend::Options{
      .start = {static_cast<uint16_t>(seed % 24), 59, 40, 0}});
  probe::RandomInput input(seed);
  int scripted = 0;
  backend.WhenScriptEnds([&] {
    if (!platform::GraphicsActive() || scripted == Inputs) return false;
    input.ScriptNext(backend);
    ++scripted;
    return true;
  });
  backend.KeyAt(0, ' ');
  EXPECT_EQ(RunSession(backend), -1) << "the session ended early";

  if (std::getenv("MIROLAZ_WRITE_TRACES") != nullptr) {
    std::ofstream out(TracePath(seed));
    for (const std::string& line : backend.trace) out << line << '\n';
    ASSERT_TRUE(out.good()) << "cannot write " << TracePath(seed);
    return;
  }
  std::ifstream in(TracePath(seed));
  ASSERT_TRUE(in.good()) << "no trace kept at " << TracePath(seed);
  std::vector<std::string> kept;
  for (std::string line; std::getline(in, line);) kept.push_back(line);
  ASSERT_GT(kept.size(), 500u) << "a kept trace this short shows little";
  const size_t common = std::min(kept.size(), backend.trace.size());
  for (size_t i = 0; i < common; ++i) {
    ASSERT_EQ(backend.trace[i], kept[i])
        << "event " << i + 1 << " of the session differs (the one before: "
        << (i > 0 ? kept[i - 1] : "none") << ")";
  }
  EXPECT_EQ(backend.trace.size(), kept.size());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SessionTrace, testing::Values(7u, 4242u));

}  // namespace
