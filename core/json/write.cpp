#include "json/write.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "json/write_sink.h"

namespace tandra::json {

namespace {

// The longest number text: a sign, "0.0000" and 17 digits, or a sign, 17 digits, '.', 'e' and
// "-324".
constexpr size_t max_number_chars = 32;

// Lays out the shortest round-trip digits as the Ryu printers do. With value = 0.d1..dn * 10^kk:
// decimal notation for 0 < kk <= upper (a whole value keeps ".0"), "0.000ddd" for
// lower < kk <= 0, otherwise d.ddd followed by "e" and the exponent kk - 1. Writes at most
// max_number_chars characters at `o`.
template <typename F>
char* write_float(char* o, F v, int upper, int lower) {
    if (!std::isfinite(v)) {
        return std::copy_n("null", 4, o);
    }
    if (v == 0) {
        return std::signbit(v) ? std::copy_n("-0.0", 4, o) : std::copy_n("0.0", 3, o);
    }
    // Without a precision, scientific to_chars gives the shortest digits: "-d.ddde+xx".
    char sci[48];
    const char* const sci_end =
        std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
    const char* p = sci;
    if (*p == '-') {
        *o++ = '-';
        ++p;
    }
    // The digits are sci[first], then sci[first + 2 ..] up to the 'e' when there is a '.'.
    const char first = *p++;
    const char* rest = p;
    const char* rest_end = p;
    if (*p == '.') {
        rest = p + 1;
        rest_end = static_cast<const char*>(std::memchr(rest, 'e', sci_end - rest));
    }
    p = rest_end + 1;  // past 'e'
    const bool negative_exponent = *p == '-';
    ++p;
    int exponent = 0;
    while (p < sci_end) {
        exponent = exponent * 10 + (*p++ - '0');
    }
    const int kk = (negative_exponent ? -exponent : exponent) + 1;
    const int length = 1 + static_cast<int>(rest_end - rest);

    if (length <= kk && kk <= upper) {
        *o++ = first;
        o = std::copy(rest, rest_end, o);
        o = std::fill_n(o, kk - length, '0');
        *o++ = '.';
        *o++ = '0';
    } else if (0 < kk && kk <= upper) {
        *o++ = first;
        o = std::copy(rest, rest + (kk - 1), o);
        *o++ = '.';
        o = std::copy(rest + (kk - 1), rest_end, o);
    } else if (lower < kk && kk <= 0) {
        *o++ = '0';
        *o++ = '.';
        o = std::fill_n(o, -kk, '0');
        *o++ = first;
        o = std::copy(rest, rest_end, o);
    } else {
        *o++ = first;
        if (length > 1) {
            *o++ = '.';
            o = std::copy(rest, rest_end, o);
        }
        *o++ = 'e';
        o = std::to_chars(o, o + 8, kk - 1).ptr;
    }
    return o;
}

char* write_f64(char* o, double v) {
    return write_float(o, v, 16, -5);
}

// Ryu's 32-bit printer keeps decimal notation over a narrower range than the 64-bit one.
char* write_f32(char* o, float v) {
    return write_float(o, v, 13, -6);
}

// 0: copied as it is; 'u': \u00xx; '8': the first byte of a UTF-8 sequence to check; otherwise
// the letter after the backslash.
constexpr std::array<char, 256> escapes = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[c] = 'u';
    }
    for (int c = 0x80; c < 0x100; ++c) {
        table[c] = '8';
    }
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

// Whether any of eight bytes is a control character, a quotation mark, a backslash or a byte of
// a multi-byte character. Each test sets a byte's high bit when that byte is below the bound (is
// zero, after the XOR); a borrow may mark more bytes than the ones that qualify, but only when
// one does.
bool needs_escape(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t highs = 0x8080808080808080;
    const uint64_t quote = w ^ (ones * '"');
    const uint64_t backslash = w ^ (ones * '\\');
    return (((w - ones * 0x20) & ~w) | ((quote - ones) & ~quote) |
            ((backslash - ones) & ~backslash) | w) &
           highs;
}

// The bytes of the UTF-8 sequence that starts at `in` (its first byte is 0x80 or above): its
// length when it is well formed (no overlong form, no surrogate, nothing above U+10FFFF), else
// the length of its longest well-formed beginning, at least 1, negated: the part one U+FFFD
// stands for, as the Unicode Standard recommends.
ptrdiff_t utf8_sequence(const unsigned char* in, const unsigned char* end) {
    const unsigned char lead = in[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (in + i >= end || in[i] < low || in[i] > high) {
            return -i;
        }
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

void write_string(WriteSink& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    const char* in = text.data();
    const char* const end = in + text.size();
    // Room for the text unchanged; each escape asks for its own.
    char* o = out.room(text.size() + 2);
    *o++ = '"';
    for (;;) {
        // Copy the run of bytes that need no escape, eight at a time while they last.
        while (end - in >= 8) {
            uint64_t w;
            std::memcpy(&w, in, 8);
            if (needs_escape(w)) {
                break;
            }
            std::memcpy(o, in, 8);
            o += 8;
            in += 8;
        }
        while (in != end && escapes[static_cast<unsigned char>(*in)] == 0) {
            *o++ = *in++;
        }
        if (in == end) {
            break;
        }
        const auto c = static_cast<unsigned char>(*in);
        const char e = escapes[c];
        if (e == '8') {
            const ptrdiff_t length =
                utf8_sequence(reinterpret_cast<const unsigned char*>(in),
                              reinterpret_cast<const unsigned char*>(end));
            if (length > 0) {
                o = std::copy_n(in, length, o);
                in += length;
                continue;
            }
            // Text from outside (a file, a server, a device's name) that is not UTF-8: each bad
            // part becomes U+FFFD, so that no reply is ever invalid UTF-8.
            in += -length;
            out.commit(o);
            // Three for the mark, then the rest unchanged and the closing mark.
            o = out.room(3 + static_cast<size_t>(end - in) + 1);
            *o++ = '\xEF';
            *o++ = '\xBF';
            *o++ = '\xBD';
            continue;
        }
        ++in;
        out.commit(o);
        // Six for the escape, then the rest unchanged and the closing mark.
        o = out.room(6 + static_cast<size_t>(end - in) + 1);
        *o++ = '\\';
        *o++ = e;
        if (e == 'u') {
            *o++ = '0';
            *o++ = '0';
            *o++ = hex[c >> 4];
            *o++ = hex[c & 0xf];
        }
    }
    *o++ = '"';
    out.commit(o);
}

template <typename I>
void write_integer(WriteSink& out, I v) {
    char* const o = out.room(max_number_chars);
    out.commit(std::to_chars(o, o + max_number_chars, v).ptr);
}

void write_literal(WriteSink& out, std::string_view text) {
    char* o = out.room(text.size());
    out.commit(std::copy(text.begin(), text.end(), o));
}

// A mark that opens a container or parts its entries, and in pretty text the line feed and two
// spaces per level that follow it. Short indents copy a fixed block of spaces (the part past the
// indent is overwritten by what follows).
template <bool pretty>
void write_mark(WriteSink& out, char mark, size_t depth) {
    static constexpr size_t block = 64;
    static constexpr auto spaces = [] {
        std::array<char, block> s{};
        s.fill(' ');
        return s;
    }();
    if constexpr (!pretty) {
        char* const o = out.room(1);
        *o = mark;
        out.commit(o + 1);
    } else {
        const size_t width = 2 * depth;
        char* o = out.room(2 + std::max(width, block));
        *o++ = mark;
        *o++ = '\n';
        if (width <= block) {
            std::memcpy(o, spaces.data(), block);
        } else {
            std::memset(o, ' ', width);
        }
        out.commit(o + width);
    }
}

// The mark that closes a container, on a line of its own in pretty text.
template <bool pretty>
void write_close(WriteSink& out, char mark, size_t depth) {
    if constexpr (!pretty) {
        char* const o = out.room(1);
        *o = mark;
        out.commit(o + 1);
    } else {
        const size_t width = 2 * depth;
        char* o = out.room(2 + width);
        *o++ = '\n';
        o = std::fill_n(o, width, ' ');
        *o++ = mark;
        out.commit(o);
    }
}

template <bool pretty>
void write_key(WriteSink& out, const std::string& key) {
    write_string(out, key);
    char* o = out.room(2);
    *o++ = ':';
    if constexpr (pretty) {
        *o++ = ' ';
    }
    out.commit(o);
}

// The alternatives of Value::Data, in order.
enum Kind : size_t {
    null_kind,
    bool_kind,
    u64_kind,
    i64_kind,
    f64_kind,
    string_kind,
    array_kind,
    object_kind,
};
template <Kind k, typename T>
constexpr bool kind_of = std::is_same_v<std::variant_alternative_t<k, Value::Data>, T>;
static_assert(kind_of<null_kind, std::nullptr_t> && kind_of<bool_kind, bool> &&
              kind_of<u64_kind, uint64_t> && kind_of<i64_kind, int64_t> &&
              kind_of<f64_kind, double> && kind_of<string_kind, std::string> &&
              kind_of<array_kind, Array> && kind_of<object_kind, Object> &&
              std::variant_size_v<Value::Data> == object_kind + 1);

// An open container: the elements of an array still to write, or the members of an object.
struct Open {
    const Value* element;  // nullptr for an object
    const Value* elements_end;
    Object::const_iterator member;
    Object::const_iterator members_end;
};

// Starts loading a member (its key and its value) that the walk reaches soon, so that the wait
// overlaps the writing of what comes before it: an object's members lie scattered in memory, in
// no order the processor could guess.
void prefetch_member(Object::const_iterator member) {
    const char* const p = reinterpret_cast<const char*>(&*member);
    for (size_t at = 0; at < sizeof *member; at += 64) {
        __builtin_prefetch(p + at);
    }
    __builtin_prefetch(p + sizeof *member - 1);
}

// Starts loading what a value holds outside itself: a long string's bytes, an array's first
// elements, an object's first member.
void prefetch_contents(const Value& v) {
    switch (v.data.index()) {
        case string_kind:
            __builtin_prefetch(std::get_if<std::string>(&v.data)->data());
            break;
        case array_kind:
            __builtin_prefetch(std::get_if<Array>(&v.data)->data());
            break;
        case object_kind:
            if (const Object& o = *std::get_if<Object>(&v.data); !o.empty()) {
                prefetch_member(o.begin());
            }
            break;
        default:
            break;
    }
}

// One walk for both layouts, with an explicit stack of open containers so that the depth of the
// tree never reaches the call stack.
template <bool pretty>
void write_tree(WriteSink& out, const Value& root) {
    std::vector<Open> open;
    open.reserve(16);
    const Value* v = &root;
    for (;;) {
        switch (v->data.index()) {
            case null_kind:
                write_literal(out, "null");
                break;
            case bool_kind:
                write_literal(out, *std::get_if<bool>(&v->data) ? "true" : "false");
                break;
            case u64_kind:
                write_integer(out, *std::get_if<uint64_t>(&v->data));
                break;
            case i64_kind:
                write_integer(out, *std::get_if<int64_t>(&v->data));
                break;
            case f64_kind:
                out.commit(write_f64(out.room(max_number_chars), *std::get_if<double>(&v->data)));
                break;
            case string_kind:
                write_string(out, *std::get_if<std::string>(&v->data));
                break;
            case array_kind: {
                const Array& a = *std::get_if<Array>(&v->data);
                if (a.empty()) {
                    write_literal(out, "[]");
                    break;
                }
                open.push_back(Open{a.data() + 1, a.data() + a.size(), {}, {}});
                if (a.size() > 1) {
                    prefetch_contents(a[1]);
                }
                write_mark<pretty>(out, '[', open.size());
                v = a.data();
                continue;
            }
            case object_kind: {
                const Object& o = *std::get_if<Object>(&v->data);
                if (o.empty()) {
                    write_literal(out, "{}");
                    break;
                }
                const auto first = o.begin();
                prefetch_member(first);
                prefetch_contents(first->second);
                write_mark<pretty>(out, '{', open.size() + 1);
                write_key<pretty>(out, first->first);
                v = &first->second;
                open.push_back(Open{nullptr, nullptr, std::next(first), o.end()});
                if (open.back().member != o.end()) {
                    prefetch_member(open.back().member);
                }
                continue;
            }
            default:
                break;
        }

        // v is written: close the containers it ends and move on to the next element or member.
        for (;;) {
            if (open.empty()) {
                return;
            }
            Open& f = open.back();
            if (f.element != nullptr) {
                if (f.element != f.elements_end) {
                    write_mark<pretty>(out, ',', open.size());
                    v = f.element++;
                    if (f.element != f.elements_end) {
                        prefetch_contents(*f.element);
                    }
                    break;
                }
            } else if (f.member != f.members_end) {
                prefetch_contents(f.member->second);
                write_mark<pretty>(out, ',', open.size());
                write_key<pretty>(out, f.member->first);
                v = &f.member->second;
                if (++f.member != f.members_end) {
                    prefetch_member(f.member);
                }
                break;
            }
            const char close = f.element != nullptr ? ']' : '}';
            open.pop_back();
            write_close<pretty>(out, close, open.size());
        }
    }
}

// The tree printers write into a buffer of the thread's that keeps its capacity from one text to
// the next, and copy the text out in one piece. A long text then costs one allocation of its exact
// size, instead of a chain of doublings whose freed blocks the allocator may hand back to the
// system, to fault them in page by page on the next print.
template <bool pretty>
void append_tree(std::string& out, const Value& value) {
    // Larger buffers are let go after use rather than held by the thread.
    constexpr size_t kept_capacity = size_t{16} << 20;
    thread_local std::string buffer;
    buffer.clear();
    {
        WriteSink sink(buffer);
        write_tree<pretty>(sink, value);
    }
    out.append(buffer);
    if (buffer.capacity() > kept_capacity) {
        std::string().swap(buffer);
    }
}

}  // namespace

void append_u64(std::string& out, uint64_t v) {
    char buf[max_number_chars];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void append_i64(std::string& out, int64_t v) {
    char buf[max_number_chars];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void append_f64(std::string& out, double v) {
    char buf[max_number_chars];
    out.append(buf, write_f64(buf, v));
}

void append_f32(std::string& out, float v) {
    char buf[max_number_chars];
    out.append(buf, write_f32(buf, v));
}

void append_string(std::string& out, std::string_view text) {
    WriteSink sink(out);
    write_string(sink, text);
}

void append_compact(std::string& out, const Value& value) {
    append_tree<false>(out, value);
}

std::string to_compact_text(const Value& value) {
    std::string out;
    append_compact(out, value);
    return out;
}

void append_pretty(std::string& out, const Value& value) {
    append_tree<true>(out, value);
}

std::string to_pretty_text(const Value& value) {
    std::string out;
    append_pretty(out, value);
    return out;
}

}  // namespace tandra::json
