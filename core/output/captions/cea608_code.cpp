#include "output/captions/cea608_code.h"

#include <algorithm>
#include <array>

namespace tandra::output {
namespace {

struct BasicEntry {
    char32_t c;
    uint8_t code;
};

// The characters of the basic set that do not stand for themselves.
constexpr std::array<BasicEntry, 11> basic_others{{
    {U'\u00E1', 0x2A},  // á
    {U'\u00E9', 0x5C},  // é
    {U'\u00ED', 0x5E},  // í
    {U'\u00F3', 0x5F},  // ó
    {U'\u00FA', 0x60},  // ú
    {U'\u00E7', 0x7B},  // ç
    {U'\u00F7', 0x7C},  // ÷
    {U'\u00D1', 0x7D},  // Ñ
    {U'\u00F1', 0x7E},  // ñ
    {U'\u2588', 0x7F},  // full block
    {U'\u2019', 0x27},  // right single quotation mark, sent as the apostrophe
}};

constexpr std::array<BasicEntry, 16> specials{{
    {U'\u00AE', 0x30},  // ®
    {U'\u00B0', 0x31},  // °
    {U'\u00BD', 0x32},  // ½
    {U'\u00BF', 0x33},  // ¿
    {U'\u2122', 0x34},  // ™
    {U'\u00A2', 0x35},  // ¢
    {U'\u00A3', 0x36},  // £
    {U'\u266A', 0x37},  // eighth note
    {U'\u00E0', 0x38},  // à
    {U'\u00A0', 0x39},  // no-break space
    {U'\u00E8', 0x3A},  // è
    {U'\u00E2', 0x3B},  // â
    {U'\u00EA', 0x3C},  // ê
    {U'\u00EE', 0x3D},  // î
    {U'\u00F4', 0x3E},  // ô
    {U'\u00FB', 0x3F},  // û
}};

struct ExtendedEntry {
    char32_t c;
    uint8_t first;
    uint8_t code;
    char fallback;
};

constexpr std::array<ExtendedEntry, 66> extended{{
    {U'*', 0x12, 0x28, '.'},
    {U'\\', 0x13, 0x2B, '/'},
    {U'^', 0x13, 0x2C, ' '},
    {U'_', 0x13, 0x2D, '-'},
    {U'`', 0x12, 0x26, '\''},
    {U'{', 0x13, 0x29, '('},
    {U'|', 0x13, 0x2E, 'I'},
    {U'}', 0x13, 0x2A, ')'},
    {U'~', 0x13, 0x2F, '-'},
    {U'\u00A1', 0x12, 0x27, '!'},  // ¡
    {U'\u00A4', 0x13, 0x36, ' '},  // ¤
    {U'\u00A5', 0x13, 0x35, 'Y'},  // ¥
    {U'\u00A6', 0x13, 0x37, 'I'},  // ¦
    {U'\u00A9', 0x12, 0x2B, 'c'},  // ©
    {U'\u00AB', 0x12, 0x3E, '"'},  // «
    {U'\u00B7', 0x12, 0x2D, '.'},  // middle dot
    {U'\u00BB', 0x12, 0x3F, '"'},  // »
    {U'\u00C0', 0x12, 0x30, 'A'},  // À
    {U'\u00C1', 0x12, 0x20, 'A'},  // Á
    {U'\u00C2', 0x12, 0x31, 'A'},  // Â
    {U'\u00C3', 0x13, 0x20, 'A'},  // Ã
    {U'\u00C4', 0x13, 0x30, 'A'},  // Ä
    {U'\u00C5', 0x13, 0x38, 'A'},  // Å
    {U'\u00C7', 0x12, 0x32, 'C'},  // Ç
    {U'\u00C8', 0x12, 0x33, 'E'},  // È
    {U'\u00C9', 0x12, 0x21, 'E'},  // É
    {U'\u00CA', 0x12, 0x34, 'E'},  // Ê
    {U'\u00CB', 0x12, 0x35, 'E'},  // Ë
    {U'\u00CC', 0x13, 0x23, 'I'},  // Ì
    {U'\u00CD', 0x13, 0x22, 'I'},  // Í
    {U'\u00CE', 0x12, 0x37, 'I'},  // Î
    {U'\u00CF', 0x12, 0x38, 'I'},  // Ï
    {U'\u00D2', 0x13, 0x25, 'O'},  // Ò
    {U'\u00D3', 0x12, 0x22, 'O'},  // Ó
    {U'\u00D4', 0x12, 0x3A, 'O'},  // Ô
    {U'\u00D5', 0x13, 0x27, 'O'},  // Õ
    {U'\u00D6', 0x13, 0x32, 'O'},  // Ö
    {U'\u00D8', 0x13, 0x3A, 'O'},  // Ø
    {U'\u00D9', 0x12, 0x3B, 'U'},  // Ù
    {U'\u00DA', 0x12, 0x23, 'U'},  // Ú
    {U'\u00DB', 0x12, 0x3D, 'U'},  // Û
    {U'\u00DC', 0x12, 0x24, 'U'},  // Ü
    {U'\u00DF', 0x13, 0x34, 's'},  // ß
    {U'\u00E3', 0x13, 0x21, 'a'},  // ã
    {U'\u00E4', 0x13, 0x31, 'a'},  // ä
    {U'\u00E5', 0x13, 0x39, 'a'},  // å
    {U'\u00EB', 0x12, 0x36, 'e'},  // ë
    {U'\u00EC', 0x13, 0x24, 'i'},  // ì
    {U'\u00EF', 0x12, 0x39, 'i'},  // ï
    {U'\u00F2', 0x13, 0x26, 'o'},  // ò
    {U'\u00F5', 0x13, 0x28, 'o'},  // õ
    {U'\u00F6', 0x13, 0x33, 'o'},  // ö
    {U'\u00F8', 0x13, 0x3B, 'o'},  // ø
    {U'\u00F9', 0x12, 0x3C, 'u'},  // ù
    {U'\u00FC', 0x12, 0x25, 'u'},  // ü
    {U'\u2013', 0x12, 0x2A, '-'},  // en dash
    {U'\u2014', 0x12, 0x2A, '-'},  // em dash
    {U'\u2018', 0x12, 0x26, '\''},  // left single quotation mark
    {U'\u201C', 0x12, 0x2E, '"'},  // left double quotation mark
    {U'\u201D', 0x12, 0x2F, '"'},  // right double quotation mark
    {U'\u2022', 0x12, 0x2D, '.'},  // bullet
    {U'\u2120', 0x12, 0x2C, ' '},  // service mark
    {U'\u250C', 0x13, 0x3C, '+'},  // box drawings: down and right
    {U'\u2510', 0x13, 0x3D, '+'},  // down and left
    {U'\u2514', 0x13, 0x3E, '+'},  // up and right
    {U'\u2518', 0x13, 0x3F, '+'},  // up and left
}};

bool sent_as_itself(char32_t c) {
    return (c >= 0x20 && c <= 0x29) || (c >= 0x2B && c <= 0x5B) || c == 0x5D ||
           (c >= 0x61 && c <= 0x7A);
}

}  // namespace

Cea608Code cea608_code(char32_t c) {
    if (sent_as_itself(c)) {
        return BasicCode{static_cast<uint8_t>(c)};
    }
    for (const BasicEntry& entry : basic_others) {
        if (entry.c == c) {
            return BasicCode{entry.code};
        }
    }
    for (const BasicEntry& entry : specials) {
        if (entry.c == c) {
            return SpecialCode{entry.code};
        }
    }
    for (const ExtendedEntry& entry : extended) {
        if (entry.c == c) {
            return ExtendedCode{entry.first, entry.code, static_cast<uint8_t>(entry.fallback)};
        }
    }
    return BasicCode{'?'};
}

}  // namespace tandra::output
