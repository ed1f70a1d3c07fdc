// The terminal key decoder: bytes with their arrival times in, PC key codes
// out.
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::InputEvent;
using platform::TerminalKeyDecoder;

// The decoder's times are in microseconds, so 30 * Ms in a case stands for 30000.
constexpr uint64_t Ms = 1000;

// One chunk as the terminal delivered it. Where the chunks are cut matters as much as their bytes:
// ESC and "a" in one read come out as 0:30, the same two bytes in two reads as 27 97.
struct Read {
  std::string bytes;
  uint64_t at;  // microseconds
};

// Keys as text: "97" for one code, "0:72" for an extended key.
std::string Describe(const std::vector<InputEvent>& keys) {
  std::string text;
  for (const InputEvent& key : keys) {
    if (!text.empty()) text += ' ';
    text += std::to_string(key.codes[0]);
    // A second code is printed only when the event's length is 2, so an extended key shows as a
    // pair and can't be mistaken for two plain keys, which a space separates.
    if (key.length == 2) text += ":" + std::to_string(key.codes[1]);
  }
  return text;
}

// Feeds the reads, then lets the clock run to `until` (0: not at all).
std::string Decode(const std::vector<Read>& reads, uint64_t until) {
  // A new decoder for each call, so bytes left pending by one case can't leak into the next.
  TerminalKeyDecoder decoder;
  std::vector<InputEvent> keys;
  InputEvent key;
  for (const Read& read : reads) {
    // The keys are drained after every read, in the order they come out. A late read can itself
    // release what was pending: ESC at 0 and "x" at 40 ms give 27 120 with no call of Expire.
    decoder.Feed(read.bytes, read.at);
    while (decoder.Next(key)) keys.push_back(key);
  }
  // With `until` at 0 the clock is never moved, so a sequence still waiting for bytes leaves no
  // key in the result. Cases that expect a time-out must give a time at or after their last read.
  if (until != 0) decoder.Expire(until);
  while (decoder.Next(key)) keys.push_back(key);
  return Describe(keys);
}

// An empty `keys` is a real expectation: the input must yield no key at all.
struct Case {
  const char* name;
  std::vector<Read> reads;
  uint64_t until;
  const char* keys;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.reads, c.until), c.keys) << c.name;
  }
}

// CR and LF count as one Enter only when they arrive in the same read; an LF in a later read is a
// key of its own. The NUL byte is built with std::string(1, '\0') because a plain literal would
// end at it and feed nothing.
TEST(TerminalKeys, PlainKeysAreTheirPcCodes) {
  RunCases({
      {"printable ASCII", {{"a Z~1", 0}}, 0, "97 32 90 126 49"},
      {"Enter as CR", {{"\r", 0}}, 0, "13"},
      {"Enter as LF", {{"\n", 0}}, 0, "13"},
      {"CR LF in one read is one Enter", {{"x\r\ny", 0}}, 0, "120 13 121"},
      {"CR and a later LF are two Enters",
       {{"\r", 0}, {"\n", 5 * Ms}},
       0,
       "13 13"},
      {"Backspace as DEL", {{"\x7f", 0}}, 0, "8"},
      {"Backspace as BS", {{"\b", 0}}, 0, "8"},
      {"Tab", {{"\t", 0}}, 0, "9"},
      {"Ctrl-A and Ctrl-Z", {{"\x01\x1a", 0}}, 0, "1 26"},
      {"Ctrl-@ is extended, as on the PC",
       {{std::string(1, '\0'), 0}},
       0,
       "0:3"},
  });
}

// The time-out is 30 ms and includes its end: at 29 ms ESC is still pending, at 30 ms it is a key.
// A two-byte start such as ESC [ falls back to its separate keys, 27 91, but once parameters have
// followed, the whole remainder is discarded.
TEST(TerminalKeys, EscAloneNeedsItsTimeOut) {
  RunCases({
      {"ESC with no time passed yet", {{"\x1b", 0}}, 0, ""},
      {"ESC just before the time-out", {{"\x1b", 0}}, 29 * Ms, ""},
      {"ESC at the time-out", {{"\x1b", 0}}, 30 * Ms, "27"},
      {"ESC long after", {{"\x1b", 0}}, 500 * Ms, "27"},
      {"ESC then a letter quickly is ESC and the letter",
       {{"\x1b", 0}, {"x", 3 * Ms}},
       0,
       "27 120"},
      {"ESC then a letter after the time-out",
       {{"\x1b", 0}, {"x", 40 * Ms}},
       0,
       "27 120"},
      {"two ESCs in one read, then the time-out",
       {{"\x1b\x1b", 0}},
       40 * Ms,
       "27 27"},
      {"ESC then a cursor key after the time-out",
       {{"\x1b", 0}, {"\x1b[A", 31 * Ms}},
       0,
       "27 0:72"},
      {"ESC [ cut off is ESC and [", {{"\x1b[", 0}}, 30 * Ms, "27 91"},
      {"ESC O cut off is ESC and O", {{"\x1bO", 0}}, 30 * Ms, "27 79"},
      {"a longer sequence cut off is dropped", {{"\x1b[1;5", 0}}, 30 * Ms, ""},
  });
}

// Each byte of an unfinished sequence restarts the 30 ms: ESC at 100 gives 130, and "[" at 110
// moves it to 140. Zero means there is nothing to wait for. Next is not called here, so a finished
// key that nobody has fetched yet doesn't count as pending.
TEST(TerminalKeys, DeadlineFollowsTheLastByteOfAPendingSequence) {
  TerminalKeyDecoder decoder;
  EXPECT_EQ(decoder.Deadline(), 0u) << "nothing pending";
  decoder.Feed("\x1b", 100 * Ms);
  EXPECT_EQ(decoder.Deadline(), 130 * Ms) << "after ESC";
  decoder.Feed("[", 110 * Ms);
  EXPECT_EQ(decoder.Deadline(), 140 * Ms) << "after ESC [";
  decoder.Feed("A", 111 * Ms);
  EXPECT_EQ(decoder.Deadline(), 0u) << "after the whole sequence";
  // A UTF-8 lead byte waits just as ESC does, since its continuation may come in the next read:
  // 200 + 30 = 230.
  decoder.Feed("\xc3", 200 * Ms);
  EXPECT_EQ(decoder.Deadline(), 230 * Ms) << "inside a UTF-8 character";
}

TEST(TerminalKeys, EveryExtendedKeyInXtermAndLinuxForms) {
  struct Form {
    const char* name;
    const char* bytes;
    int scanCode;
  };
  // Several spellings lead to one scan code, and a modifier parameter doesn't change it: ESC [ A
  // and ESC [ 1 ; 5 A are both 72. In the Linux forms the second "[" must not be taken as the end
  // of the sequence, or the letter after it would come out as a key.
  const Form forms[] = {
      {"Up CSI", "\x1b[A", 72},
      {"Down CSI", "\x1b[B", 80},
      {"Right CSI", "\x1b[C", 77},
      {"Left CSI", "\x1b[D", 75},
      {"Up SS3", "\x1bOA", 72},
      {"Down SS3", "\x1bOB", 80},
      {"Right SS3", "\x1bOC", 77},
      {"Left SS3", "\x1bOD", 75},
      {"Home CSI H", "\x1b[H", 71},
      {"End CSI F", "\x1b[F", 79},
      {"Home SS3 H", "\x1bOH", 71},
      {"End SS3 F", "\x1bOF", 79},
      {"Home 1~", "\x1b[1~", 71},
      {"Ins 2~", "\x1b[2~", 82},
      {"Del 3~", "\x1b[3~", 83},
      {"End 4~", "\x1b[4~", 79},
      {"PgUp 5~", "\x1b[5~", 73},
      {"PgDn 6~", "\x1b[6~", 81},
      {"Home 7~ (rxvt)", "\x1b[7~", 71},
      {"End 8~ (rxvt)", "\x1b[8~", 79},
      {"F1 SS3", "\x1bOP", 59},
      {"F2 SS3", "\x1bOQ", 60},
      {"F3 SS3", "\x1bOR", 61},
      {"F4 SS3", "\x1bOS", 62},
      {"F1 11~", "\x1b[11~", 59},
      {"F2 12~", "\x1b[12~", 60},
      {"F3 13~", "\x1b[13~", 61},
      {"F4 14~", "\x1b[14~", 62},
      {"F5 15~", "\x1b[15~", 63},
      {"F6 17~", "\x1b[17~", 64},
      {"F7 18~", "\x1b[18~", 65},
      {"F8 19~", "\x1b[19~", 66},
      {"F9 20~", "\x1b[20~", 67},
      {"F10 21~", "\x1b[21~", 68},
      {"F1 Linux", "\x1b[[A", 59},
      {"F2 Linux", "\x1b[[B", 60},
      {"F3 Linux", "\x1b[[C", 61},
      {"F4 Linux", "\x1b[[D", 62},
      {"F5 Linux", "\x1b[[E", 63},
      {"Shift-Tab", "\x1b[Z", 15},
      {"Ctrl-Up, modifiers ignored", "\x1b[1;5A", 72},
      {"Shift-F1 CSI form", "\x1b[1;2P", 59},
      {"Ctrl-Del", "\x1b[3;5~", 83},
      {"Shift-F3 SS3 with modifier", "\x1bO2R", 61},
  };
  // No time passes in these decodes, so each form must be complete at its last byte without help
  // from the time-out. The letters on both sides show that the sequence takes exactly its own
  // bytes, neither swallowing the "b" nor leaking a parameter.
  for (const Form& form : forms) {
    EXPECT_EQ(Decode({{form.bytes, 0}}, 0),
              "0:" + std::to_string(form.scanCode))
        << form.name;
    // The same key with a letter on each side, all in one read.
    EXPECT_EQ(Decode({{std::string("a") + form.bytes + "b", 0}}, 0),
              "97 0:" + std::to_string(form.scanCode) + " 98")
        << form.name << " between letters";
  }
}

// The classic keyboard read gives no F11 or F12.
TEST(TerminalKeys, F11AndF12GiveNothing) {
  // The letters around the sequence prove that it was consumed and not left pending: 97 98 with
  // nothing between.
  RunCases({
      {"F11 23~", {{"a\x1b[23~b", 0}}, 0, "97 98"},
      {"F12 24~ with Shift", {{"a\x1b[24;2~b", 0}}, 0, "97 98"},
  });
}

// The time-out runs from the latest piece, not from the ESC. The three-piece F5 takes 40 ms in
// all, more than the 30 ms allowed, but no gap is over 20 ms, so it is still one key.
TEST(TerminalKeys, SequencesSplitOverReads) {
  RunCases({
      {"ESC | [A", {{"\x1b", 0}, {"[A", 1 * Ms}}, 0, "0:72"},
      {"ESC [ | A", {{"\x1b[", 0}, {"A", 1 * Ms}}, 0, "0:72"},
      {"ESC [ 2 | 1 ~", {{"\x1b[2", 0}, {"1~", 2 * Ms}}, 0, "0:68"},
      {"ESC O | P", {{"\x1bO", 0}, {"P", 29 * Ms}}, 0, "0:59"},
      {"three pieces, each within the time-out of the last",
       {{"\x1b", 0}, {"[1", 20 * Ms}, {"5~", 40 * Ms}},
       0,
       "0:63"},
      {"UTF-8 split", {{"\xc3", 0}, {"\xa9", 1 * Ms}}, 0, "130"},
  });
}

// Dropping covers the sequence alone: of the two paste markers nothing remains, while the "x"
// between them is typed as 120. A control byte or a new ESC ends an unfinished sequence and is
// then handled itself, and a tail that arrives after the time-out is plain text, so "A" is 65.
TEST(TerminalKeys, UnknownSequencesAreDroppedWhole) {
  RunCases({
      {"unknown tilde number", {{"a\x1b[99~b", 0}}, 0, "97 98"},
      {"bracketed paste markers", {{"\x1b[200~x\x1b[201~", 0}}, 0, "120"},
      {"private parameters", {{"\x1b[?1;2c", 0}}, 0, ""},
      {"unknown CSI final", {{"\x1b[5q", 0}}, 0, ""},
      {"unknown SS3 final", {{"\x1bOz", 0}}, 0, ""},
      {"keypad 5 (CSI E)", {{"\x1b[E", 0}}, 0, ""},
      {"Linux form beyond F5", {{"\x1b[[Fz", 0}}, 0, "122"},
      {"a very long sequence",
       {{"\x1b[" + std::string(200, '1') + "~x", 0}},
       0,
       "120"},
      {"a control byte breaks a sequence", {{"\x1b[1\rx", 0}}, 0, "13 120"},
      {"ESC restarts a sequence", {{"\x1b[1\x1b[B", 0}}, 0, "0:80"},
      {"a sequence resumed after the time-out is not one",
       {{"\x1b[1;5", 0}, {"A", 50 * Ms}},
       0,
       "65"},
  });
}

// A character without a code page 437 form becomes 63, the question mark, so a keystroke still
// counts as one. The heart and the left arrow sit at codes 3 and 27 in that page; passing those on
// would act as Ctrl-C and ESC, so they give 63 too.
TEST(TerminalKeys, Utf8InputMapsToCodePage437) {
  RunCases({
      {"e acute", {{"\xc3\xa9", 0}}, 0, "130"},
      {"German sharp s", {{"\xc3\x9f", 0}}, 0, "225"},
      {"pound sign", {{"\xc2\xa3", 0}}, 0, "156"},
      {"double box corner", {{"\xe2\x95\x94", 0}}, 0, "201"},
      {"no such character (euro) is still a key",
       {{"a\xe2\x82\xac"
         "b",
         0}},
       0,
       "97 63 98"},
      {"Cyrillic, Greek, Hungarian, Polish, Chinese",
       {{"\xd0\xb6\xce\xbb\xc5\x91\xc5\x82\xe4\xb8\xad", 0}},
       0,
       "63 63 63 63 63"},
      {"four-byte character (emoji)", {{"\xf0\x9f\x98\x80z", 0}}, 0, "63 122"},
      {"symbol of a control code is a key but no control key",
       {{"\xe2\x99\xa5\xe2\x86\x90", 0}},
       0,
       "63 63"},
      {"stray C1 byte", {{"\x80x", 0}}, 0, "120"},
      {"overlong form of a slash is no slash",
       {{"\xc0\xaf\xe0\x80\xaf", 0}},
       0,
       "63 63"},
      {"surrogate half", {{"\xed\xa0\x80", 0}}, 0, ""},
      {"beyond Unicode", {{"\xf4\x90\x80\x80", 0}}, 0, ""},
  });
}

// A terminal that sends one byte a character (ISO-8859-1): each byte that
// is not UTF-8 is a key of its own.
TEST(TerminalKeys, OneByteCharacterSetsGiveOneKeyACharacter) {
  // Byte E9 could begin a three-byte UTF-8 character, so alone it waits for the time-out, but a
  // following "x" can't continue it and settles it at once. A3 can't begin a character and needs
  // no wait. For E2 95 cut off, E2 gives 131 and 95, a C1 control, gives nothing.
  RunCases({
      {"e acute alone, at the time-out", {{"\xe9", 0}}, 30 * Ms, "130"},
      {"e acute alone, before the time-out", {{"\xe9", 0}}, 29 * Ms, ""},
      {"e acute then a letter", {{"\xe9x", 0}}, 0, "130 120"},
      {"a lead byte then the next key later",
       {{"\xe9", 0}, {"\xe8", 40 * Ms}},
       80 * Ms,
       "130 138"},
      {"pound sign", {{"\xa3", 0}}, 0, "156"},
      {"no code page 437 form", {{"\xc3x", 0}}, 0, "63 120"},
      {"truncated UTF-8 at the time-out", {{"\xe2\x95", 0}}, 30 * Ms, "131"},
  });
}

// Alt and a key: ESC and the key in one read, as terminals send it; the
// PC gave 0 and a second code.
TEST(TerminalKeys, AltAndAKeyIsThePcsAltCode) {
  // Only the shared read marks Alt, as the case with the two bytes 1 ms apart shows. Literals such
  // as "\x1b" "a" are split because a hex escape takes in every hex digit after it, and "\x1ba"
  // would be a single escape.
  RunCases({
      {"Alt-a",
       {{"\x1b"
         "a",
         0}},
       0,
       "0:30"},
      {"Alt-Shift-A",
       {{"\x1b"
         "A",
         0}},
       0,
       "0:30"},
      {"Alt-1",
       {{"\x1b"
         "1",
         0}},
       0,
       "0:120"},
      {"Alt-0",
       {{"\x1b"
         "0",
         0}},
       0,
       "0:129"},
      {"Alt-=", {{"\x1b=", 0}}, 0, "0:131"},
      // What only the enhanced keyboard gave is one keystroke of nothing.
      {"Alt-Backspace", {{"\x1b\x7f", 0}}, 0, ""},
      {"Alt-Enter", {{"\x1b\r", 0}}, 0, ""},
      {"Alt-Tab", {{"\x1b\t", 0}}, 0, ""},
      {"Alt-] is not ESC and ]", {{"\x1b]", 0}}, 0, ""},
      {"Alt-; between letters", {{"a\x1b;b", 0}}, 0, "97 98"},
      {"Alt-space is a space", {{"\x1b ", 0}}, 0, "32"},
      {"two Alt letters", {{"\x1bq\x1bz", 0}}, 0, "0:16 0:44"},
      {"ESC and a key read apart are two keys",
       {{"\x1b", 0}, {"a", 1 * Ms}},
       0,
       "27 97"},
      {"Alt and a control key is ESC and the key",
       {{"\x1b\x01", 0}},
       0,
       "27 1"},
      {"Alt and a letter of another script is ESC and the letter",
       {{"\x1b\xd0\xb6", 0}},
       0,
       "27 63"},
  });
}

// Ctrl and the punctuation keys: the terminal sends their control codes.
TEST(TerminalKeys, CtrlAndPunctuationGiveTheirControlCodes) {
  // These control bytes pass through with their own values, 1C to 1F as 28 to 31. Two differ: 1B
  // is also the start of sequences and needs the time-out, and NUL becomes the extended pair 0:3.
  RunCases({
      {"Ctrl-[ is ESC", {{"\x1b", 0}}, 30 * Ms, "27"},
      {"Ctrl-\\", {{"\x1c", 0}}, 0, "28"},
      {"Ctrl-]", {{"\x1d", 0}}, 0, "29"},
      {"Ctrl-6 (Ctrl-^)", {{"\x1e", 0}}, 0, "30"},
      {"Ctrl-- (Ctrl-_)", {{"\x1f", 0}}, 0, "31"},
      {"Ctrl-2 (Ctrl-@)", {{std::string(1, '\0'), 0}}, 0, "0:3"},
  });
}

}  // namespace
