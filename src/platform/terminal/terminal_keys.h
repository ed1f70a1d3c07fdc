// The terminal's side of the keyboard: the bytes a terminal sends for each
// key, turned into the codes the PC keyboard gave (an extended key as 0 and
// its scan code).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace platform {

// PC scan codes of the extended keys.
namespace scan {
constexpr uint8_t ShiftTab = 15;
constexpr uint8_t F1 = 59;  // F1..F10 are 59..68
constexpr uint8_t Home = 71;
constexpr uint8_t Up = 72;
constexpr uint8_t PgUp = 73;
constexpr uint8_t Left = 75;
constexpr uint8_t Right = 77;
constexpr uint8_t End = 79;
constexpr uint8_t Down = 80;
constexpr uint8_t PgDn = 81;
constexpr uint8_t Ins = 82;
constexpr uint8_t Del = 83;
constexpr uint8_t CtrlAt = 3;  // Ctrl-@ (NUL) is an extended key too
}  // namespace scan

// Feeds on terminal bytes with the time they arrived and gives key events. A
// terminal sends a key like ESC or F1 as a sequence that starts with ESC,
// so a lone ESC is known only when no further byte follows soon enough.
class TerminalKeyDecoder {
 public:
  static constexpr uint64_t EscapeTimeout = 30000;  // microseconds

  void Feed(uint8_t byte, uint64_t at);
  void Feed(std::string_view bytes, uint64_t at);
  // Ends what waits for a further byte when its time-out has passed by now:
  // a lone ESC becomes the ESC key, a sequence cut short is dropped.
  void Expire(uint64_t now);
  // When Expire has something to end, or 0 when nothing waits.
  uint64_t Deadline() const;

  bool Next(InputEvent& key);

 private:
  enum class State : uint8_t {
    Ground,
    Escape,     // ESC seen
    Csi,        // ESC [
    CsiSkip,    // ESC [ too long to be a key: skipped to its end
    LinuxFKey,  // ESC [ [ (the Linux console's F1..F5)
    Ss3,        // ESC O
    Utf8,       // inside a multi-byte character
  };

  void Ground(uint8_t byte, uint64_t at);
  void FinishCsi(uint8_t final);
  void FinishSs3(uint8_t final);
  void Emit(uint8_t code);
  void EmitExtended(uint8_t scanCode);
  void EmitCharacter(char32_t character);
  void EmitLatin1(uint8_t byte);
  void EndBrokenUtf8();
  bool AltKey(uint8_t byte);  // gives Alt and that key; false: no such key

  State state_ = State::Ground;
  uint64_t last_ = 0;   // arrival of the last byte of a pending sequence
  std::string params_;  // parameter and intermediate bytes of a sequence
  char32_t utf8_ = 0;   // the character being assembled
  int utf8Left_ = 0;    // continuation bytes still to come
  int utf8Length_ = 0;
  std::string utf8Bytes_;  // its bytes so far
  bool crAt_ = false;      // the previous byte was a CR ...
  uint64_t crTime_ = 0;    // ... that arrived then
  std::deque<InputEvent> keys_;
};

}  // namespace platform
