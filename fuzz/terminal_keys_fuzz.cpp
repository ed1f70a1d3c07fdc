// The terminal key decoder on any byte stream, cut into reads anywhere and
// at any pace. Every key it gives is well formed, its deadline always
// belongs to the last byte it was fed, and a stream read in pieces close
// enough together gives the same keys as the stream read at once, but
// where a read boundary means something.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"

namespace {

using platform::InputEvent;
using platform::TerminalKeyDecoder;

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "terminal keys: %s\n", what);
  std::abort();
}

struct Read {
  std::string bytes;
  uint64_t gap;  // microseconds since the read before
};

void Collect(TerminalKeyDecoder& decoder, std::vector<InputEvent>& keys) {
  InputEvent key;
  while (decoder.Next(key)) {
    if (key.kind != InputEvent::Kind::Key) Broken("an event that is no key");
    if (key.length == 1) {
      if (key.codes[0] == 0) Broken("a plain key of code 0");
    } else if (key.length == 2) {
      if (key.codes[0] != 0 || key.codes[1] == 0) {
        Broken("an extended key without its 0 or its scan code");
      }
    } else {
      Broken("a key of neither one nor two codes");
    }
    keys.push_back(key);
  }
}

bool Same(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].length != b[i].length || a[i].codes[0] != b[i].codes[0] ||
        a[i].codes[1] != b[i].codes[1]) {
      return false;
    }
  }
  return true;
}

// Plays the reads with their gaps; ends by letting every time-out pass.
std::vector<InputEvent> Play(const std::vector<Read>& reads) {
  TerminalKeyDecoder decoder;
  std::vector<InputEvent> keys;
  uint64_t now = 1;
  for (const Read& read : reads) {
    now += read.gap;
    // Nothing expires before its deadline.
    const uint64_t deadline = decoder.Deadline();
    if (deadline != 0 && now < deadline) {
      decoder.Expire(now);
      if (decoder.Deadline() != deadline) Broken("a deadline moved early");
      InputEvent key;
      if (decoder.Next(key)) Broken("a key came before its deadline");
    }
    decoder.Feed(read.bytes, now);
    Collect(decoder, keys);
    const uint64_t next = decoder.Deadline();
    if (next != 0 && next != now + TerminalKeyDecoder::EscapeTimeout) {
      Broken("the deadline does not follow the last byte");
    }
  }
  const uint64_t deadline = decoder.Deadline();
  if (deadline != 0) {
    decoder.Expire(deadline);
    if (decoder.Deadline() != 0) Broken("something waits past its deadline");
  }
  Collect(decoder, keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<Read> reads;
  while (input.remaining_bytes() > 0) {
    Read read;
    // Mostly quick reads, some slower than the time-out, a few long waits.
    switch (input.ConsumeIntegralInRange(0, 7)) {
      case 0:
        read.gap = input.ConsumeIntegralInRange<uint64_t>(
            0, 3 * TerminalKeyDecoder::EscapeTimeout);
        break;
      case 1:
        read.gap = input.ConsumeIntegral<uint32_t>();
        break;
      default:
        read.gap = input.ConsumeIntegralInRange<uint64_t>(0, 2000);
        break;
    }
    read.bytes =
        input.ConsumeBytesAsString(input.ConsumeIntegralInRange(1, 24));
    if (!read.bytes.empty()) reads.push_back(read);
  }
  Play(reads);

  // The same bytes in the same pieces, each within the time-out of the one
  // before, give what they give in one read, but where a read boundary
  // means something: after a CR (CR LF in one read is one line end) and
  // after an ESC (ESC and a key in one read is Alt and that key).
  std::vector<Read> quick = reads;
  std::string whole;
  bool meaningfulSplit = false;
  for (Read& read : quick) {
    read.gap =
        std::min<uint64_t>(read.gap, TerminalKeyDecoder::EscapeTimeout - 1);
    if (!whole.empty() && (whole.back() == '\r' || whole.back() == '\x1b')) {
      meaningfulSplit = true;
    }
    whole += read.bytes;
  }
  if (!meaningfulSplit && !Same(Play(quick), Play({{whole, 0}}))) {
    Broken("reads in pieces give other keys than one read");
  }
  return 0;
}
