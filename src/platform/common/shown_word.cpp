/*
 * Walks a byte string one UTF-8 character at a time, copying what can be shown and writing the
 * rest as \xHH. A failed decode consumes a single byte and the walk tries again at the next, so
 * the loop ends and a good character after a bad byte survives. The limit counts characters taken
 * from the input, so an escaped one counts once however long its output.
 */
#include "platform/common/shown_word.h"

#include <cstdint>

namespace platform {

namespace {

// The length of the UTF-8 character at the start of text, 0 when it is
// none (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
size_t Utf8Length(std::string_view text, char32_t& character) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t first = byte(0);
  size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
  if (first < 0x80) {
    character = first;
    return 1;
  }
  // The size test comes before any later byte is read; a character cut off by the end of the text
  // gives 0.
  if (length == 0 || first > 0xF4 || text.size() < length) return 0;
  character = first & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    character = (character << 6) | (byte(i) & 0x3F);
  }
  // Smallest character that needs each length, indexed by length: C0 80 decodes to 0, below 0x80,
  // and is refused.
  constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (character < Smallest[length] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return 0;
  }
  return length;
}

bool IsControl(char32_t character) {
  return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr char Hex[] = "0123456789abcdef";
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    out += "\\x";
    out += Hex[b >> 4];
    out += Hex[b & 0xF];
  }
}

}  // namespace

std::string ShownWord(std::string_view word, size_t most) {
  std::string shown;
  size_t characters = 0;
  while (!word.empty()) {
    if (characters == most) {
      shown += "...";
      break;
    }
    char32_t character = 0;
    size_t length = Utf8Length(word, character);
    if (length == 0 || IsControl(character)) {
      length = length == 0 ? 1 : length;
      AppendEscaped(shown, word.substr(0, length));
    } else {
      shown.append(word.substr(0, length));
    }
    word.remove_prefix(length);
    ++characters;
  }
  return shown;
}

}  // namespace platform
