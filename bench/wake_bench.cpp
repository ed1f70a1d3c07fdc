// How late the program wakes from a short sleep to an absolute deadline,
// as its real waits do. Delays cost no sleep (program time), so a cue's
// steps no longer wait on this; a wait past program time's bound leaves the
// program half the bound ahead, which must exceed the latest wake-up for
// the speaker to keep its queue. The counters are the lateness's
// percentiles in microseconds.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

uint64_t NowNs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u +
         static_cast<uint64_t>(now.tv_nsec);
}

void BM_WakeFromTwoMsStep(benchmark::State& state) {
  constexpr uint64_t Step = 2000000;  // ns
  std::vector<double> late;
  for (auto _ : state) {
    const uint64_t until = NowNs() + Step;
    timespec when = {static_cast<time_t>(until / 1000000000u),
                     static_cast<long>(until % 1000000000u)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) !=
           0) {
    }
    late.push_back(static_cast<double>(NowNs() - until) / 1000.0);
  }
  std::sort(late.begin(), late.end());
  auto at = [&](double q) {
    return late[std::min(
        late.size() - 1,
        static_cast<size_t>(q * static_cast<double>(late.size())))];
  };
  state.counters["late_p50_us"] = at(0.5);
  state.counters["late_p99_us"] = at(0.99);
  state.counters["late_p999_us"] = at(0.999);
  state.counters["late_max_us"] = late.back();
}
BENCHMARK(BM_WakeFromTwoMsStep)
    ->Iterations(5000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
