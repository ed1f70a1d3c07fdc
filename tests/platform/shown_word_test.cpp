// Words from outside the program as its messages show them.
#include "platform/common/shown_word.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A byte that is not part of a well-formed character is escaped by itself, so a broken sequence of
// three bytes gives three escapes.
TEST(ShownWord, ControlsAndBrokenUtf8AreEscapedLongWordsCut) {
  const struct {
    const char* name;
    // A std::string and not a plain pointer, because one case holds a zero byte and must give its
    // length, 9, to keep what follows it.
    std::string word;
    // Counted in characters of the word, without the dots: 5 leaves "abcde" and adds "...", eight
    // in all.
    size_t most;
    std::string shown;
  } cases[] = {
      {"plain", "cube", 60, "cube"},
      {"empty", "", 60, ""},
      {"UTF-8 letters stay", "W\xc3\xbcrfel \xe2\x96\xa0", 60,
       "W\xc3\xbcrfel \xe2\x96\xa0"},
      {"C0 controls and DEL", std::string("a\x1b[2J\x07\x7f\0b", 9), 60,
       "a\\x1b[2J\\x07\\x7f\\x00b"},
      {"a C1 control in UTF-8 (CSI)",
       "\xc2\x9b"
       "31m",
       60, "\\xc2\\x9b31m"},
      {"a byte that starts no character", "\xff\x80z", 60, "\\xff\\x80z"},
      {"an overlong form", "\xc0\xaf", 60, "\\xc0\\xaf"},
      {"a surrogate", "\xed\xa0\x80", 60, "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf5\x80\x80\x80", 60, "\\xf5\\x80\\x80\\x80"},
      {"a character cut short", "\xe2\x96", 60, "\\xe2\\x96"},
      {"cut at most characters", "abcdefgh", 5, "abcde..."},
      {"exactly most characters is not cut", "abcde", 5, "abcde"},
      {"a cut counts characters, not bytes", "\xc3\xbc\xc3\xbc\xc3\xbc", 2,
       "\xc3\xbc\xc3\xbc..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ShownWord(c.word, c.most), c.shown) << c.name;
  }
}

}  // namespace
