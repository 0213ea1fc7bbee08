#include "base/unicode.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utypes.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/fatal.h"

namespace tandra {
namespace {

// The root locale; an empty id, unlike nullptr, which would mean the process's default locale.
constexpr const char* root_locale = "";

struct Decoded {
    char32_t scalar;
    size_t length;  // bytes consumed, at least 1
    bool valid;
};

// Well-formed sequences after the Unicode Standard's table 3-7: the lead byte fixes the length and
// the range allowed for the second byte (which excludes overlongs, surrogates and values above
// U+10FFFF); later bytes are always 80..BF. Stopping at the first byte out of range consumes
// exactly the maximal ill-formed subsequence. Requires pos < text.size().
Decoded decode_one(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {replacement_character, 1, false};
    }
    for (size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size() || byte(pos + i) < low || byte(pos + i) > high) {
            return {replacement_character, i, false};
        }
        value = (value << 6) | (byte(pos + i) & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {value, length, true};
}

// ICU copies ill-formed bytes through in some functions and replaces them in others; replacing
// them first gives every function here the one documented behaviour.
std::string_view well_formed(std::string_view text, std::string& storage) {
    if (is_valid_utf8(text)) {
        return text;
    }
    storage.reserve(text.size() + 8);
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(storage, *c);
    }
    return storage;
}

// ICU fails on well-formed input only when memory or its data are missing; the process cannot
// do without either, and an empty or partial text would silently corrupt names and keys.
[[noreturn]] void fatal_icu(const char* operation, const char* why) {
    fatal(std::string("ICU ") + operation + " failed: " + why);
}

void check_icu(UErrorCode status, const char* operation) {
    if (U_FAILURE(status)) {
        fatal_icu(operation, u_errorName(status));
    }
}

template <typename Map>
std::string map_text(std::string_view text, const char* operation, Map map) {
    std::string storage;
    const std::string_view input = well_formed(text, storage);
    if (input.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        fatal_icu(operation, "text longer than 2 GiB");
    }
    std::string out;
    out.reserve(input.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    map(icu::StringPiece(input.data(), static_cast<int32_t>(input.size())), sink, status);
    check_icu(status, operation);
    return out;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const Decoded d = decode_one(text, pos);
        if (!d.valid) {
            return false;
        }
        pos += d.length;
    }
    return true;
}

std::optional<char32_t> decode_utf8_at(std::string_view text, size_t& pos) {
    if (pos >= text.size()) {
        return std::nullopt;
    }
    const Decoded d = decode_one(text, pos);
    pos += d.length;
    return d.scalar;
}

void append_utf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = replacement_character;
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string with_replacement_characters(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t at = 0;
    while (std::optional<char32_t> c = decode_utf8_at(bytes, at)) {
        append_utf8(out, *c);
    }
    return out;
}

size_t count_scalars(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos += decode_one(text, pos).length) {
        ++count;
    }
    return count;
}

std::string to_nfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    check_icu(status, "NFC data");
    return map_text(text, "NFC", [nfc](icu::StringPiece in, icu::ByteSink& sink, UErrorCode& s) {
        nfc->normalizeUTF8(0, in, sink, nullptr, s);
    });
}

std::string fold_case(std::string_view text) {
    return map_text(text, "case folding",
                    [](icu::StringPiece in, icu::ByteSink& sink, UErrorCode& s) {
                        icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, in, sink, nullptr, s);
                    });
}

std::string to_lower(std::string_view text) {
    return map_text(text, "lower-casing",
                    [](icu::StringPiece in, icu::ByteSink& sink, UErrorCode& s) {
                        icu::CaseMap::utf8ToLower(root_locale, 0, in, sink, nullptr, s);
                    });
}

std::string to_upper(std::string_view text) {
    return map_text(text, "upper-casing",
                    [](icu::StringPiece in, icu::ByteSink& sink, UErrorCode& s) {
                        icu::CaseMap::utf8ToUpper(root_locale, 0, in, sink, nullptr, s);
                    });
}

bool is_white_space(char32_t c) {
    return c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

std::string_view trim_white_space(std::string_view text) {
    size_t start = text.size();
    size_t end = text.size();
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t at = pos;
        const Decoded d = decode_one(text, pos);
        pos += d.length;
        if (!is_white_space(d.scalar)) {
            if (start == text.size()) {
                start = at;
            }
            end = pos;
        }
    }
    return text.substr(start, end - start);
}

bool is_alphabetic(char32_t c) {
    return c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

bool is_number(char32_t c) {
    return c <= 0x10FFFF && (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

void append_lower_case(std::string& out, char32_t c) {
    if (c == U'\u0130') {
        out += "i\u0307";
        return;
    }
    // Values beyond Unicode would turn negative as UChar32; append_utf8 replaces them, and the
    // surrogates that u_tolower leaves alone.
    if (c <= 0x10FFFF) {
        c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
    }
    append_utf8(out, c);
}

}  // namespace tandra
