/*
 * Converts by way of the Cp437 table: a code is an index into it, and a character is searched for
 * in it.
 */
#include "platform/common/cp437.h"

namespace platform {

char32_t Cp437ToUnicode(uint8_t code) {
  return Cp437[code];
}

bool UnicodeToCp437(char32_t character, uint8_t& code) {
  // ASCII bypasses the table, so control characters keep their codes: U+0007 gives 7, where the
  // table has a bullet.
  if (character < 0x80) {
    code = static_cast<uint8_t>(character);
    return true;
  }
  for (int i = 1; i < 256; ++i) {
    if (Cp437[static_cast<size_t>(i)] == character) {
      code = static_cast<uint8_t>(i);
      return true;
    }
  }
  return false;
}

void AppendCp437AsUtf8(std::string& out, uint8_t code) {
  char32_t c = Cp437[code];
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Code 0x82 is U+00E9 and becomes the bytes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Three bytes are enough, as the table's entries are 16-bit.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

char Cp437AsAscii(uint8_t code) {
  char32_t c = Cp437[code];
  if (c == 0x00A0 || code == 0) return ' ';
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(c);
  if (c == U'═') return '=';
  if (c == U'─') return '-';
  if (c == U'│' || c == U'║') return '|';
  // Comes after the straight lines, which lie in this range too.
  if (c >= 0x2500 && c <= 0x257F) return '+';  // the other box pieces
  if ((c >= 0x2580 && c <= 0x259F) || c == U'■') return '#';
  return '?';
}

}  // namespace platform
