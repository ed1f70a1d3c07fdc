// Code page 437, the console's character set, to and from Unicode: the
// table the terminal and the font generator share.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What code page 437 shows for each code, 16 a row, the control codes
// included: on the PC screen they are symbols too. Code 0 shows as a blank.
inline constexpr char16_t Cp437[] =
    u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"        // 00
    u"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"        // 10
    u" !\"#$%&'()*+,-./"       // 20
    u"0123456789:;<=>?"        // 30
    u"@ABCDEFGHIJKLMNO"        // 40
    u"PQRSTUVWXYZ[\\]^_"       // 50
    u"`abcdefghijklmno"        // 60
    u"pqrstuvwxyz{|}~⌂"        // 70
    u"ÇüéâäàåçêëèïîìÄÅ"        // 80
    u"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"        // 90
    u"áíóúñÑªº¿⌐¬½¼¡«»"        // A0
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // B0
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"        // C0
    u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // D0
    u"αßΓπΣσµτΦΘΩδ∞φε∩"        // E0
    u"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // F0
static_assert(sizeof Cp437 / sizeof Cp437[0] == 256 + 1);

// The Unicode character that code page 437 shows for a code.
char32_t Cp437ToUnicode(uint8_t code);
// The code page 437 code that shows a Unicode character; false when none.
bool UnicodeToCp437(char32_t character, uint8_t& code);
// Appends the UTF-8 form of a code page 437 code.
void AppendCp437AsUtf8(std::string& out, uint8_t code);
// The ASCII character that stands in for a code where the terminal's
// character set is not UTF-8: the box lines as '=', '-' and '|', their
// corners and joints as '+', blocks as '#', anything else not ASCII as
// '?'.
char Cp437AsAscii(uint8_t code);

}  // namespace platform
