#include "json/write.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace tandra::json {

namespace {

// Lays out the shortest round-trip digits as the Ryu printers do. With value = 0.d1..dn * 10^kk:
// decimal notation for 0 < kk <= upper (a whole value keeps ".0"), "0.000ddd" for
// lower < kk <= 0, otherwise d.ddd followed by "e" and the exponent kk - 1.
template <typename F>
void append_float(std::string& out, F v, int upper, int lower) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0) {
        out += std::signbit(v) ? "-0.0" : "0.0";
        return;
    }
    // Without a precision, scientific to_chars gives the shortest digits: "-d.ddde+xx".
    char sci[48];
    const char* const sci_end =
        std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
    const char* p = sci;
    char text[64];
    char* o = text;
    if (*p == '-') {
        *o++ = '-';
        ++p;
    }
    char digits[24];
    int length = 0;
    digits[length++] = *p++;
    if (*p == '.') {
        ++p;
        while (*p != 'e') {
            digits[length++] = *p++;
        }
    }
    ++p;  // 'e'
    const bool negative_exponent = *p == '-';
    ++p;
    int exponent = 0;
    while (p < sci_end) {
        exponent = exponent * 10 + (*p++ - '0');
    }
    const int kk = (negative_exponent ? -exponent : exponent) + 1;

    if (length <= kk && kk <= upper) {
        o = std::copy(digits, digits + length, o);
        o = std::fill_n(o, kk - length, '0');
        *o++ = '.';
        *o++ = '0';
    } else if (0 < kk && kk <= upper) {
        o = std::copy(digits, digits + kk, o);
        *o++ = '.';
        o = std::copy(digits + kk, digits + length, o);
    } else if (lower < kk && kk <= 0) {
        *o++ = '0';
        *o++ = '.';
        o = std::fill_n(o, -kk, '0');
        o = std::copy(digits, digits + length, o);
    } else {
        *o++ = digits[0];
        if (length > 1) {
            *o++ = '.';
            o = std::copy(digits + 1, digits + length, o);
        }
        *o++ = 'e';
        o = std::to_chars(o, text + sizeof text, kk - 1).ptr;
    }
    out.append(text, o);
}

// 0: copied as it is; 'u': \u00xx; otherwise the letter after the backslash.
constexpr std::array<char, 256> escapes = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) {
        table[c] = 'u';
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

void indent(std::string& out, size_t depth) {
    out.push_back('\n');
    out.append(2 * depth, ' ');
}

struct Frame {
    const Array* array;  // nullptr for an object
    size_t index;
    const Object* object;
    Object::const_iterator member;
};

void append_key(std::string& out, const std::string& key, bool pretty) {
    append_string(out, key);
    out.push_back(':');
    if (pretty) {
        out.push_back(' ');
    }
}

void append_scalar(std::string& out, const Value& v) {
    switch (v.data.index()) {
        case 0:
            out += "null";
            break;
        case 1:
            out += std::get<bool>(v.data) ? "true" : "false";
            break;
        case 2:
            append_u64(out, std::get<uint64_t>(v.data));
            break;
        case 3:
            append_i64(out, std::get<int64_t>(v.data));
            break;
        case 4:
            append_f64(out, std::get<double>(v.data));
            break;
        case 5:
            append_string(out, std::get<std::string>(v.data));
            break;
        default:
            break;
    }
}

// One walk for both layouts, with an explicit stack of open containers so that the depth of the
// tree never reaches the call stack.
void append_tree(std::string& out, const Value& root, bool pretty) {
    std::vector<Frame> open;
    const Value* v = &root;
    for (;;) {
        if (const Array* a = v->if_array(); a != nullptr && !a->empty()) {
            out.push_back('[');
            open.push_back(Frame{a, 0, nullptr, {}});
            if (pretty) {
                indent(out, open.size());
            }
            v = &a->front();
            continue;
        }
        if (const Object* o = v->if_object(); o != nullptr && !o->empty()) {
            out.push_back('{');
            open.push_back(Frame{nullptr, 0, o, o->begin()});
            if (pretty) {
                indent(out, open.size());
            }
            append_key(out, o->begin()->first, pretty);
            v = &o->begin()->second;
            continue;
        }
        if (v->is_array()) {
            out += "[]";
        } else if (v->is_object()) {
            out += "{}";
        } else {
            append_scalar(out, *v);
        }

        // v is written: close the containers it ends and move on to the next element or member.
        for (;;) {
            if (open.empty()) {
                return;
            }
            Frame& f = open.back();
            if (f.array != nullptr) {
                if (++f.index < f.array->size()) {
                    out.push_back(',');
                    if (pretty) {
                        indent(out, open.size());
                    }
                    v = &(*f.array)[f.index];
                    break;
                }
            } else if (++f.member != f.object->end()) {
                out.push_back(',');
                if (pretty) {
                    indent(out, open.size());
                }
                append_key(out, f.member->first, pretty);
                v = &f.member->second;
                break;
            }
            const char close = f.array != nullptr ? ']' : '}';
            open.pop_back();
            if (pretty) {
                indent(out, open.size());
            }
            out.push_back(close);
        }
    }
}

}  // namespace

void append_u64(std::string& out, uint64_t v) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void append_i64(std::string& out, int64_t v) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void append_f64(std::string& out, double v) {
    append_float(out, v, 16, -5);
}

// Ryu's 32-bit printer keeps decimal notation over a narrower range than the 64-bit one.
void append_f32(std::string& out, float v) {
    append_float(out, v, 13, -6);
}

void append_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    size_t run = 0;  // start of the bytes not yet copied
    for (size_t i = 0; i < text.size(); ++i) {
        const char e = escapes[static_cast<unsigned char>(text[i])];
        if (e == 0) {
            continue;
        }
        out.append(text, run, i - run);
        run = i + 1;
        out.push_back('\\');
        out.push_back(e);
        if (e == 'u') {
            const auto c = static_cast<unsigned char>(text[i]);
            out += "00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xf]);
        }
    }
    out.append(text, run, text.size() - run);
    out.push_back('"');
}

void append_compact(std::string& out, const Value& value) {
    append_tree(out, value, false);
}

std::string to_compact_text(const Value& value) {
    std::string out;
    out.reserve(128);
    append_compact(out, value);
    return out;
}

void append_pretty(std::string& out, const Value& value) {
    append_tree(out, value, true);
}

std::string to_pretty_text(const Value& value) {
    std::string out;
    out.reserve(128);
    append_pretty(out, value);
    return out;
}

}  // namespace tandra::json
