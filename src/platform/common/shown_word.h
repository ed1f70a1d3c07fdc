// A word that came from outside the program (its command line, its
// environment), as a message shows it on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

constexpr size_t ShownWordLength = 60;

// The word with every control character, and every byte that is no part of
// a UTF-8 character, written as \xHH, so that it cannot act on the terminal
// (set its title, clear it, change its colours); a word longer than most
// characters is cut there, "..." after it.
std::string ShownWord(std::string_view word, size_t most = ShownWordLength);

}  // namespace platform
