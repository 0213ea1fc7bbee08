#include "json/text_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>

#include "base/error.h"
#include "base/hex.h"
#include "base/unicode.h"

namespace tandra::json {

namespace {

constexpr const char* control_character_message =
    "control character (\\u0000-\\u001F) found while parsing a string";

bool is_space(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the well-formed UTF-8 sequence that starts at text[i] (a byte of 0x80 or more),
// or 0 when none starts there (stray continuation, overlong form, surrogate, beyond U+10FFFF).
size_t utf8_length(std::string_view text, size_t i) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    auto follows = [&](size_t j) { return j < n && (s[j] & 0xc0) == 0x80; };
    const unsigned c = s[i];
    if (c >= 0xc2 && c <= 0xdf) {
        return follows(i + 1) ? 2 : 0;
    }
    if (c >= 0xe0 && c <= 0xef) {
        if (!follows(i + 1) || !follows(i + 2)) {
            return 0;
        }
        if ((c == 0xe0 && s[i + 1] < 0xa0) || (c == 0xed && s[i + 1] > 0x9f)) {
            return 0;
        }
        return 3;
    }
    if (c >= 0xf0 && c <= 0xf4) {
        if (!follows(i + 1) || !follows(i + 2) || !follows(i + 3)) {
            return 0;
        }
        if ((c == 0xf0 && s[i + 1] < 0x90) || (c == 0xf4 && s[i + 1] > 0x8f)) {
            return 0;
        }
        return 4;
    }
    return 0;
}

bool ends_plain_run(unsigned char c) {
    return c == '"' || c == '\\' || c < 0x20 || c >= 0x80;
}

// The first index from i on whose byte ends a run of plain string content: a quotation mark,
// a backslash, a control character or a byte of a multi-byte sequence. Eight bytes at a time.
size_t find_string_special(std::string_view text, size_t i) {
    const char* s = text.data();
    const size_t n = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101;
        constexpr uint64_t highs = 0x8080808080808080;
        while (i + 8 <= n) {
            uint64_t x;
            std::memcpy(&x, s + i, 8);
            // Each term flags (in the byte's high bit) the bytes it looks for; a borrow can only
            // flag bytes above a truly flagged one, so the lowest flag is exact.
            const uint64_t control = (x - ones * 0x20) & ~x;
            const uint64_t q = x ^ (ones * '"');
            const uint64_t quote = (q - ones) & ~q;
            const uint64_t b = x ^ (ones * '\\');
            const uint64_t backslash = (b - ones) & ~b;
            const uint64_t found = (control | quote | backslash | x) & highs;
            if (found != 0) {
                return i + static_cast<size_t>(std::countr_zero(found) >> 3);
            }
            i += 8;
        }
    }
    while (i < n && !ends_plain_run(static_cast<unsigned char>(s[i]))) {
        ++i;
    }
    return i;
}

void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

// Whether a number token that the float parser found out of range is too large (rather than too
// small): the decimal exponent of its first significant digit is positive. Out-of-range values lie
// beyond 10^308 or below 10^-324, so a rough exponent decides.
bool overflows(std::string_view number) {
    size_t i = number[0] == '-' ? 1 : 0;
    int64_t magnitude = 0;
    bool significant = false;
    for (; i < number.size() && is_digit(number[i]); ++i) {
        if (number[i] != '0' || significant) {
            significant = true;
            ++magnitude;
        }
    }
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && is_digit(number[i]); ++i) {
            if (number[i] != '0') {
                significant = true;
            } else if (!significant) {
                --magnitude;
            }
        }
    }
    int64_t exponent = 0;
    if (i < number.size()) {  // 'e' or 'E'
        ++i;
        const bool negative = number[i] == '-';
        if (number[i] == '-' || number[i] == '+') {
            ++i;
        }
        for (; i < number.size(); ++i) {
            exponent = std::min<int64_t>(exponent * 10 + (number[i] - '0'), int64_t{1} << 40);
        }
        exponent = negative ? -exponent : exponent;
    }
    return magnitude + exponent > 0;
}

// The reader whose value is being read step by step after the in-place reader gave up on it. The
// values inside that one are read step by step too: tried in place again, every level of a value
// with a fault deep inside would be read once more.
thread_local const TextReader* stepping = nullptr;

struct SteppingThrough {
    explicit SteppingThrough(const TextReader* reader) : outer(stepping) { stepping = reader; }
    ~SteppingThrough() { stepping = outer; }
    SteppingThrough(const SteppingThrough&) = delete;
    SteppingThrough& operator=(const SteppingThrough&) = delete;
    const TextReader* outer;
};

template <typename T>
std::unexpected<ReadError> fail(T&& error) {
    return std::unexpected(std::forward<T>(error));
}

}  // namespace

TextReader::TextReader(std::string_view text) : text_(text) {}

void TextReader::skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) {
        ++pos_;
    }
}

ReadError TextReader::fault_at(size_t index, std::string message) const {
    const char* s = text_.data();
    size_t line_start = index;
    while (line_start > 0 && s[line_start - 1] != '\n') {
        --line_start;
    }
    const auto line = static_cast<uint64_t>(1 + std::count(s, s + line_start, '\n'));
    return ReadError{std::move(message), line, index - line_start};
}

ReadError TextReader::fault(std::string message) const {
    return fault_at(pos_, std::move(message));
}

ReadError TextReader::peek_fault(std::string message) const {
    return fault_at(std::min(text_.size(), pos_ + 1), std::move(message));
}

ReadError TextReader::error(std::string message) const {
    return fault(std::move(message));
}

ReadError TextReader::locate(ReadError error) const {
    if (error.line != 0) {
        return error;
    }
    const ReadError here = fault({});
    return with_text_position(std::move(error), here.line, here.column);
}

ReadError TextReader::key_error(std::string message) const {
    return fault_at(key_end_, std::move(message));
}

std::unexpected<ReadError> TextReader::unexpected_token(std::string_view expected) {
    auto found = describe_next();
    if (!found) {
        return fail(std::move(found).error());
    }
    return fail(locate(wrong_kind_error(*found, expected)));
}

Next TextReader::peek() {
    skip_space();
    if (pos_ == text_.size()) {
        return Next::end;
    }
    const char c = text_[pos_];
    switch (c) {
        case 'n':
            return Next::null;
        case 't':
        case 'f':
            return Next::boolean;
        case '"':
            return Next::string;
        case '[':
            return Next::array;
        case '{':
            return Next::object;
        default:
            return c == '-' || is_digit(c) ? Next::number : Next::invalid;
    }
}

char TextReader::peek_byte() {
    skip_space();
    return pos_ == text_.size() ? '\0' : text_[pos_];
}

std::expected<void, ReadError> TextReader::read_ident(std::string_view rest) {
    for (const char expected : rest) {
        if (pos_ == text_.size()) {
            return fail(fault("EOF while parsing a value"));
        }
        if (text_[pos_++] != expected) {
            return fail(fault("expected ident"));
        }
    }
    return {};
}

std::expected<void, ReadError> TextReader::read_null() {
    skip_space();
    if (pos_ == text_.size()) {
        return fail(peek_fault("EOF while parsing a value"));
    }
    if (text_[pos_] != 'n') {
        return unexpected_token("unit");
    }
    ++pos_;
    return read_ident("ull");
}

std::expected<bool, ReadError> TextReader::read_bool() {
    skip_space();
    if (pos_ == text_.size()) {
        return fail(peek_fault("EOF while parsing a value"));
    }
    if (text_[pos_] == 't') {
        ++pos_;
        TRY(read_ident("rue"));
        return true;
    }
    if (text_[pos_] == 'f') {
        ++pos_;
        TRY(read_ident("alse"));
        return false;
    }
    return unexpected_token("a boolean");
}

std::expected<Number, ReadError> TextReader::read_number() {
    skip_space();
    if (pos_ == text_.size()) {
        return fail(peek_fault("EOF while parsing a value"));
    }
    if (text_[pos_] != '-' && !is_digit(text_[pos_])) {
        return unexpected_token("a number");
    }
    return scan_number();
}

std::expected<std::string_view, ReadError> TextReader::read_string() {
    skip_space();
    if (pos_ == text_.size()) {
        return fail(peek_fault("EOF while parsing a value"));
    }
    if (text_[pos_] != '"') {
        return unexpected_token("a string");
    }
    ++pos_;
    return scan_string(scratch_);
}

// At "-" or a digit. Integers keep exact 64-bit values; everything else is parsed by
// std::from_chars, which rounds correctly and ignores the locale.
std::expected<Number, ReadError> TextReader::scan_number() {
    const char* s = text_.data();
    const size_t n = text_.size();
    const size_t start = pos_;
    const bool negative = s[pos_] == '-';
    if (negative) {
        ++pos_;
    }
    if (pos_ == n) {
        return fail(fault("EOF while parsing a value"));
    }
    const char first = s[pos_++];
    uint64_t significand = 0;
    bool nonzero = false;
    bool is_float = false;
    if (first == '0') {
        if (pos_ < n && is_digit(s[pos_])) {
            return fail(peek_fault("invalid number"));
        }
    } else if (is_digit(first)) {
        significand = static_cast<uint64_t>(first - '0');
        nonzero = true;
        constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
        for (; pos_ < n && is_digit(s[pos_]); ++pos_) {
            const auto digit = static_cast<uint64_t>(s[pos_] - '0');
            if (!is_float && significand > (max - digit) / 10) {
                is_float = true;  // beyond 64 bits: a float
            }
            significand = significand * 10 + digit;
        }
    } else {
        return fail(fault("invalid number"));
    }

    if (pos_ < n && s[pos_] == '.') {
        is_float = true;
        const size_t digits = ++pos_;
        for (; pos_ < n && is_digit(s[pos_]); ++pos_) {
            nonzero = nonzero || s[pos_] != '0';
        }
        if (pos_ == digits) {
            return fail(peek_fault(pos_ < n ? "invalid number" : "EOF while parsing a value"));
        }
    }
    if (pos_ < n && (s[pos_] == 'e' || s[pos_] == 'E')) {
        is_float = true;
        ++pos_;
        bool negative_exponent = false;
        if (pos_ < n && (s[pos_] == '+' || s[pos_] == '-')) {
            negative_exponent = s[pos_] == '-';
            ++pos_;
        }
        if (pos_ == n) {
            return fail(fault("EOF while parsing a value"));
        }
        if (!is_digit(s[pos_++])) {
            return fail(fault("invalid number"));
        }
        int32_t exponent = s[pos_ - 1] - '0';
        constexpr int32_t max = std::numeric_limits<int32_t>::max();
        while (pos_ < n && is_digit(s[pos_])) {
            const int32_t digit = s[pos_++] - '0';
            if (exponent >= max / 10 && (exponent > max / 10 || digit > max % 10)) {
                // An exponent beyond 32 bits: the value is infinite unless it is zero or shrinks.
                if (nonzero && !negative_exponent) {
                    return fail(fault("number out of range"));
                }
                while (pos_ < n && is_digit(s[pos_])) {
                    ++pos_;
                }
                Number zero;
                zero.kind = Number::Kind::floating;
                zero.floating = negative ? -0.0 : 0.0;
                return zero;
            }
            exponent = exponent * 10 + digit;
        }
    }

    Number number;
    if (!is_float) {
        constexpr uint64_t min_magnitude = uint64_t{1} << 63;
        if (!negative) {
            number.kind = Number::Kind::unsigned_int;
            number.unsigned_int = significand;
        } else if (significand != 0 && significand <= min_magnitude) {
            number.kind = Number::Kind::signed_int;
            number.signed_int = significand == min_magnitude ? std::numeric_limits<int64_t>::min()
                                                             : -static_cast<int64_t>(significand);
        } else {
            // "-0" and negatives below the 64-bit range are floats.
            number.kind = Number::Kind::floating;
            number.floating = -static_cast<double>(significand);
        }
        return number;
    }
    double value = 0;
    const std::from_chars_result parsed = std::from_chars(s + start, s + pos_, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        if (overflows(text_.substr(start, pos_ - start))) {
            return fail(fault("number out of range"));
        }
        value = negative ? -0.0 : 0.0;
    }
    number.kind = Number::Kind::floating;
    number.floating = value;
    return number;
}

std::expected<void, ReadError> TextReader::skip_number() {
    const char* s = text_.data();
    const size_t n = text_.size();
    if (s[pos_] == '-') {
        ++pos_;
    }
    if (pos_ == n) {
        return fail(fault("invalid number"));
    }
    const char first = s[pos_++];
    if (first == '0') {
        if (pos_ < n && is_digit(s[pos_])) {
            return fail(peek_fault("invalid number"));
        }
    } else if (is_digit(first)) {
        while (pos_ < n && is_digit(s[pos_])) {
            ++pos_;
        }
    } else {
        return fail(fault("invalid number"));
    }
    if (pos_ < n && s[pos_] == '.') {
        const size_t digits = ++pos_;
        while (pos_ < n && is_digit(s[pos_])) {
            ++pos_;
        }
        if (pos_ == digits) {
            return fail(peek_fault("invalid number"));
        }
    }
    if (pos_ < n && (s[pos_] == 'e' || s[pos_] == 'E')) {
        ++pos_;
        if (pos_ < n && (s[pos_] == '+' || s[pos_] == '-')) {
            ++pos_;
        }
        if (pos_ == n) {
            return fail(fault("invalid number"));
        }
        if (!is_digit(s[pos_++])) {
            return fail(fault("invalid number"));
        }
        while (pos_ < n && is_digit(s[pos_])) {
            ++pos_;
        }
    }
    return {};
}

std::expected<uint16_t, ReadError> TextReader::scan_hex4() {
    if (pos_ + 4 > text_.size()) {
        pos_ = text_.size();
        return fail(fault("EOF while parsing a string"));
    }
    uint16_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hex_digit_value(text_[pos_++]);
        if (digit < 0) {
            return fail(fault("invalid escape"));
        }
        v = static_cast<uint16_t>(v * 16 + digit);
    }
    return v;
}

// After the backslash.
std::expected<void, ReadError> TextReader::scan_escape(std::string& out) {
    const size_t n = text_.size();
    if (pos_ == n) {
        return fail(fault("EOF while parsing a string"));
    }
    switch (text_[pos_++]) {
        case '"':
            out.push_back('"');
            return {};
        case '\\':
            out.push_back('\\');
            return {};
        case '/':
            out.push_back('/');
            return {};
        case 'b':
            out.push_back('\b');
            return {};
        case 'f':
            out.push_back('\f');
            return {};
        case 'n':
            out.push_back('\n');
            return {};
        case 'r':
            out.push_back('\r');
            return {};
        case 't':
            out.push_back('\t');
            return {};
        case 'u':
            break;
        default:
            return fail(fault("invalid escape"));
    }
    const uint16_t unit = TRY(scan_hex4());
    if (unit >= 0xdc00 && unit <= 0xdfff) {
        return fail(fault("lone leading surrogate in hex escape"));
    }
    if (unit < 0xd800 || unit > 0xdbff) {
        append_utf8(out, unit);
        return {};
    }
    // A leading surrogate must be followed by the escape of a trailing one.
    for (const char expected : {'\\', 'u'}) {
        if (pos_ == n) {
            return fail(fault("EOF while parsing a string"));
        }
        if (text_[pos_++] != expected) {
            return fail(fault("unexpected end of hex escape"));
        }
    }
    const uint16_t trailing = TRY(scan_hex4());
    if (trailing < 0xdc00 || trailing > 0xdfff) {
        return fail(fault("lone leading surrogate in hex escape"));
    }
    append_utf8(out, 0x10000 + ((uint32_t{unit} - 0xd800) << 10 | (uint32_t{trailing} - 0xdc00)));
    return {};
}

std::expected<std::string_view, ReadError> TextReader::scan_string(std::string& out) {
    const char* s = text_.data();
    const size_t n = text_.size();
    size_t start = pos_;  // first byte not yet copied
    bool copied = false;
    bool bad_utf8 = false;  // reported once the string is complete, as the other faults come first
    for (;;) {
        pos_ = find_string_special(text_, pos_);
        if (pos_ == n) {
            return fail(fault("EOF while parsing a string"));
        }
        const auto c = static_cast<unsigned char>(s[pos_]);
        if (c == '"') {
            std::string_view result = text_.substr(start, pos_ - start);
            if (copied) {
                out.append(result);
                result = out;
            }
            ++pos_;
            if (bad_utf8) {
                return fail(fault("invalid unicode code point"));
            }
            return result;
        }
        if (c == '\\') {
            if (!copied) {
                out.clear();
                copied = true;
            }
            out.append(s + start, pos_ - start);
            ++pos_;
            TRY(scan_escape(out));
            start = pos_;
        } else if (c < 0x20) {
            ++pos_;
            return fail(fault(control_character_message));
        } else {
            const size_t length = utf8_length(text_, pos_);
            bad_utf8 = bad_utf8 || length == 0;
            pos_ += std::max<size_t>(length, 1);
        }
    }
}

// As scan_string without keeping anything; escapes are checked for their form only.
std::expected<void, ReadError> TextReader::skip_string() {
    const size_t n = text_.size();
    bool bad_utf8 = false;
    for (;;) {
        pos_ = find_string_special(text_, pos_);
        if (pos_ == n) {
            return fail(fault("EOF while parsing a string"));
        }
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') {
            ++pos_;
            if (bad_utf8) {
                return fail(fault("invalid unicode code point"));
            }
            return {};
        }
        if (c == '\\') {
            ++pos_;
            if (pos_ == n) {
                return fail(fault("EOF while parsing a string"));
            }
            const char e = text_[pos_++];
            if (e == 'u') {
                TRY(scan_hex4());
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return fail(fault("invalid escape"));
            }
        } else if (c < 0x20) {
            // Reported at the byte before the control character, as serde_json's skipper does.
            return fail(fault(control_character_message));
        } else {
            const size_t length = utf8_length(text_, pos_);
            bad_utf8 = bad_utf8 || length == 0;
            pos_ += std::max<size_t>(length, 1);
        }
    }
}

std::expected<void, ReadError> TextReader::take_level() {
    if (remaining_depth_ <= 1) {
        return fail(peek_fault("recursion limit exceeded"));
    }
    --remaining_depth_;
    return {};
}

std::expected<void, ReadError> TextReader::enter() {
    skip_space();
    return take_level();
}

void TextReader::leave() {
    ++remaining_depth_;
}

std::expected<void, ReadError> TextReader::begin_array() {
    skip_space();
    if (pos_ == text_.size()) {
        return fail(peek_fault("EOF while parsing a value"));
    }
    if (text_[pos_] != '[') {
        return unexpected_token("a sequence");
    }
    TRY(take_level());
    ++pos_;
    just_opened_ = true;
    return {};
}

std::expected<bool, ReadError> TextReader::array_has_next() {
    skip_space();
    const size_t n = text_.size();
    if (pos_ == n) {
        return fail(peek_fault("EOF while parsing a list"));
    }
    const bool first = just_opened_;
    just_opened_ = false;
    if (text_[pos_] == ']') {
        ++pos_;
        ++remaining_depth_;
        return false;
    }
    if (first) {
        return true;
    }
    if (text_[pos_] != ',') {
        return fail(peek_fault("expected `,` or `]`"));
    }
    ++pos_;
    skip_space();
    if (pos_ == n) {
        return fail(peek_fault("EOF while parsing a value"));
    }
    if (text_[pos_] == ']') {
        return fail(peek_fault("trailing comma"));
    }
    return true;
}

std::expected<void, ReadError> TextReader::end_array() {
    skip_space();
    const size_t n = text_.size();
    if (pos_ == n) {
        return fail(peek_fault("EOF while parsing a list"));
    }
    if (text_[pos_] == ']') {
        ++pos_;
        ++remaining_depth_;
        just_opened_ = false;
        return {};
    }
    if (text_[pos_] == ',') {
        ++pos_;
        skip_space();
        if (pos_ < n && text_[pos_] == ']') {
            return fail(peek_fault("trailing comma"));
        }
    }
    return fail(peek_fault("trailing characters"));
}

std::expected<void, ReadError> TextReader::begin_object() {
    skip_space();
    if (pos_ == text_.size()) {
        return fail(peek_fault("EOF while parsing a value"));
    }
    if (text_[pos_] != '{') {
        return unexpected_token("a map");
    }
    TRY(take_level());
    ++pos_;
    just_opened_ = true;
    return {};
}

std::expected<std::optional<std::string_view>, ReadError> TextReader::next_key() {
    skip_space();
    const size_t n = text_.size();
    if (pos_ == n) {
        return fail(peek_fault("EOF while parsing an object"));
    }
    const bool first = just_opened_;
    just_opened_ = false;
    if (text_[pos_] == '}') {
        ++pos_;
        ++remaining_depth_;
        return std::nullopt;
    }
    if (!first) {
        if (text_[pos_] != ',') {
            return fail(peek_fault("expected `,` or `}`"));
        }
        ++pos_;
        skip_space();
        if (pos_ == n) {
            return fail(peek_fault("EOF while parsing a value"));
        }
        if (text_[pos_] == '}') {
            return fail(peek_fault("trailing comma"));
        }
    }
    if (text_[pos_] != '"') {
        return fail(peek_fault("key must be a string"));
    }
    ++pos_;
    const std::string_view key = TRY(scan_string(key_));
    key_end_ = pos_;
    skip_space();
    if (pos_ == n) {
        return fail(peek_fault("EOF while parsing an object"));
    }
    if (text_[pos_] != ':') {
        return fail(peek_fault("expected `:`"));
    }
    ++pos_;
    return key;
}

// The bracket stack lives in a string, so nesting depth costs one byte each and no call frames.
std::expected<void, ReadError> TextReader::skip_value() {
    const size_t n = text_.size();
    std::string open;
    for (;;) {
        // A value is due.
        skip_space();
        if (pos_ == n) {
            return fail(peek_fault("EOF while parsing a value"));
        }
        const char c = text_[pos_];
        bool opened = false;
        switch (c) {
            case 'n':
                ++pos_;
                TRY(read_ident("ull"));
                break;
            case 't':
                ++pos_;
                TRY(read_ident("rue"));
                break;
            case 'f':
                ++pos_;
                TRY(read_ident("alse"));
                break;
            case '"':
                ++pos_;
                TRY(skip_string());
                break;
            case '[':
            case '{':
                open.push_back(c);
                ++pos_;
                opened = true;
                break;
            default:
                if (c != '-' && !is_digit(c)) {
                    return fail(peek_fault("expected value"));
                }
                TRY(skip_number());
                break;
        }
        if (open.empty()) {
            return {};
        }

        // After a value or an opening bracket: close what ends here, then find the next value.
        bool comma_due = !opened;
        for (;;) {
            const char frame = open.back();
            skip_space();
            if (pos_ == n) {
                return fail(peek_fault(frame == '[' ? "EOF while parsing a list"
                                                    : "EOF while parsing an object"));
            }
            const char d = text_[pos_];
            if (d == ',' && comma_due) {
                ++pos_;
                break;
            }
            if (d == (frame == '[' ? ']' : '}')) {
                ++pos_;
                open.pop_back();
                if (open.empty()) {
                    return {};
                }
                comma_due = true;
                continue;
            }
            if (comma_due) {
                return fail(
                    peek_fault(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`"));
            }
            break;
        }
        if (open.back() == '{') {
            skip_space();
            if (pos_ == n) {
                return fail(peek_fault("EOF while parsing an object"));
            }
            if (text_[pos_] != '"') {
                return fail(peek_fault("key must be a string"));
            }
            ++pos_;
            TRY(skip_string());
            skip_space();
            if (pos_ == n) {
                return fail(peek_fault("EOF while parsing an object"));
            }
            if (text_[pos_] != ':') {
                return fail(peek_fault("expected `:`"));
            }
            ++pos_;
        }
    }
}

std::expected<Value, ReadError> TextReader::read_array_value() {
    TRY(begin_array());
    Array items;
    while (TRY(array_has_next())) {
        items.push_back(TRY(read_value()));
    }
    return Value(std::move(items));
}

std::expected<Value, ReadError> TextReader::read_object_value() {
    TRY(begin_object());
    Object members;
    for (;;) {
        const std::optional<std::string_view> key = TRY(next_key());
        if (!key) {
            break;
        }
        std::string name(*key);
        Value value = TRY(read_value());
        // Text written by this core lists keys in ascending order: append without a search.
        if (members.empty() || members.rbegin()->first < name) {
            members.emplace_hint(members.end(), std::move(name), std::move(value));
        } else {
            members.insert_or_assign(std::move(name), std::move(value));  // the last one counts
        }
    }
    return Value(std::move(members));
}

std::expected<Value, ReadError> TextReader::read_value() {
    // First a reader that builds the tree in place and only accepts: it gives up at the first
    // thing it does not take (a fault, or nesting beyond the allowance). The reader then starts
    // again where the value began, the way below, which reports what went wrong where; so a value
    // read either way is the same value, and a fault the same fault.
    struct InPlace {
        TextReader& r;

        // Pretty text indents by runs of spaces: eight at a time, then byte by byte.
        void skip_space() {
            const char* s = r.text_.data();
            const size_t n = r.text_.size();
            size_t i = r.pos_;
            for (;;) {
                if (i + 8 <= n) {
                    uint64_t x;
                    std::memcpy(&x, s + i, 8);
                    if (x == 0x2020202020202020) {
                        i += 8;
                        continue;
                    }
                }
                if (i < n && static_cast<unsigned char>(s[i]) <= ' ' && is_space(s[i])) {
                    ++i;
                    continue;
                }
                break;
            }
            r.pos_ = i;
        }
        bool at(char c) const { return r.pos_ < r.text_.size() && r.text_[r.pos_] == c; }
        bool literal(std::string_view word) {
            if (r.text_.substr(r.pos_, word.size()) != word) {
                return false;
            }
            r.pos_ += word.size();
            return true;
        }
        bool value(Value& out) {
            skip_space();
            if (r.pos_ == r.text_.size()) {
                return false;
            }
            const char c = r.text_[r.pos_];
            switch (c) {
                case 'n':
                    return literal("null");
                case 't':
                    if (!literal("true")) {
                        return false;
                    }
                    out.data.emplace<bool>(true);
                    return true;
                case 'f':
                    if (!literal("false")) {
                        return false;
                    }
                    out.data.emplace<bool>(false);
                    return true;
                case '"': {
                    ++r.pos_;
                    auto text = r.scan_string(r.scratch_);
                    if (!text) {
                        return false;
                    }
                    out.data.emplace<std::string>(*text);
                    return true;
                }
                case '[':
                    return array(out.data.emplace<Array>());
                case '{':
                    return object(out.data.emplace<Object>());
                default:
                    break;
            }
            if (c != '-' && !is_digit(c)) {
                return false;
            }
            auto number = r.scan_number();
            if (!number) {
                return false;
            }
            switch (number->kind) {
                case Number::Kind::unsigned_int:
                    out.data.emplace<uint64_t>(number->unsigned_int);
                    break;
                case Number::Kind::signed_int:
                    out.data.emplace<int64_t>(number->signed_int);
                    break;
                case Number::Kind::floating:
                    out.data.emplace<double>(number->floating);
                    break;
            }
            return true;
        }
        // At "[" or "{": one level of the allowance.
        bool open() {
            if (r.remaining_depth_ <= 1) {
                return false;
            }
            --r.remaining_depth_;
            ++r.pos_;
            skip_space();
            return true;
        }
        bool close() {
            ++r.pos_;
            ++r.remaining_depth_;
            r.just_opened_ = false;
            return true;
        }
        bool array(Array& items) {
            if (!open()) {
                return false;
            }
            if (at(']')) {
                return close();
            }
            for (;;) {
                items.emplace_back();
                if (!value(items.back())) {
                    return false;
                }
                skip_space();
                if (at(']')) {
                    return close();
                }
                if (!at(',')) {
                    return false;
                }
                ++r.pos_;
            }
        }
        bool object(Object& members) {
            if (!open()) {
                return false;
            }
            if (at('}')) {
                return close();
            }
            for (;;) {
                skip_space();
                if (!at('"')) {
                    return false;
                }
                ++r.pos_;
                auto key = r.scan_string(r.key_);
                if (!key) {
                    return false;
                }
                r.key_end_ = r.pos_;
                skip_space();
                if (!at(':')) {
                    return false;
                }
                ++r.pos_;
                // Text written by this core lists keys in ascending order: append without a
                // search; otherwise the member read last counts.
                if (members.empty() || members.rbegin()->first < *key) {
                    auto member = members.emplace_hint(members.end(), std::piecewise_construct,
                                                       std::forward_as_tuple(*key),
                                                       std::forward_as_tuple());
                    if (!value(member->second)) {
                        return false;
                    }
                } else {
                    std::string name(*key);
                    Value v;
                    if (!value(v)) {
                        return false;
                    }
                    members.insert_or_assign(std::move(name), std::move(v));
                }
                skip_space();
                if (at('}')) {
                    return close();
                }
                if (!at(',')) {
                    return false;
                }
                ++r.pos_;
            }
        }
    };
    if (stepping != this) {
        const size_t start = pos_;
        const int depth = remaining_depth_;
        const bool opened = just_opened_;
        {
            std::expected<Value, ReadError> out;
            if (InPlace{*this}.value(*out)) {
                return out;
            }
        }
        pos_ = start;
        remaining_depth_ = depth;
        just_opened_ = opened;
    }
    const SteppingThrough step(this);

    skip_space();
    if (pos_ == text_.size()) {
        return fail(peek_fault("EOF while parsing a value"));
    }
    const char c = text_[pos_];
    switch (c) {
        case 'n':
            ++pos_;
            TRY(read_ident("ull"));
            return Value(nullptr);
        case 't':
            ++pos_;
            TRY(read_ident("rue"));
            return Value(true);
        case 'f':
            ++pos_;
            TRY(read_ident("alse"));
            return Value(false);
        case '"': {
            ++pos_;
            const std::string_view text = TRY(scan_string(scratch_));
            return Value(text);
        }
        case '[':
            return read_array_value();
        case '{':
            return read_object_value();
        default:
            break;
    }
    if (c != '-' && !is_digit(c)) {
        return fail(peek_fault("expected value"));
    }
    const Number number = TRY(scan_number());
    switch (number.kind) {
        case Number::Kind::unsigned_int:
            return Value(number.unsigned_int);
        case Number::Kind::signed_int:
            return Value(number.signed_int);
        case Number::Kind::floating:
            break;
    }
    return Value(number.floating);
}

std::expected<Found, ReadError> TextReader::describe_next() {
    skip_space();
    if (pos_ == text_.size()) {
        return fail(peek_fault("EOF while parsing a value"));
    }
    Found found;
    const char c = text_[pos_];
    switch (c) {
        case 'n':
            ++pos_;
            TRY(read_ident("ull"));
            found.kind = Found::Kind::null;
            return found;
        case 't':
        case 'f':
            ++pos_;
            TRY(read_ident(c == 't' ? "rue" : "alse"));
            found.kind = Found::Kind::boolean;
            found.boolean = c == 't';
            return found;
        case '"':
            ++pos_;
            found.string = TRY(scan_string(scratch_));
            found.kind = Found::Kind::string;
            return found;
        case '[':
            found.kind = Found::Kind::sequence;
            return found;
        case '{':
            found.kind = Found::Kind::map;
            return found;
        default:
            break;
    }
    if (c != '-' && !is_digit(c)) {
        return fail(peek_fault("expected value"));
    }
    const Number number = TRY(scan_number());
    switch (number.kind) {
        case Number::Kind::unsigned_int:
            found.kind = Found::Kind::unsigned_int;
            found.unsigned_int = number.unsigned_int;
            break;
        case Number::Kind::signed_int:
            found.kind = Found::Kind::signed_int;
            found.signed_int = number.signed_int;
            break;
        case Number::Kind::floating:
            found.kind = Found::Kind::floating;
            found.floating = number.floating;
            break;
    }
    return found;
}

std::expected<void, ReadError> TextReader::finish() {
    skip_space();
    if (pos_ < text_.size()) {
        return fail(peek_fault("trailing characters"));
    }
    return {};
}

std::expected<Value, ReadError> parse_json_value(std::string_view text) {
    TextReader reader(text);
    Value value = TRY(reader.read_value());
    TRY(reader.finish());
    return value;
}

std::expected<Value, ReadError> parse_json_bytes(const uint8_t* data, size_t size) {
    if (size == 0) {
        return parse_json_value({});
    }
    return parse_json_value(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace tandra::json
