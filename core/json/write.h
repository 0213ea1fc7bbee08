#pragma once
// JSON text output: the value forms shared by every writer of the core, and the printers of
// document values.

#include <cstdint>
#include <string>
#include <string_view>

#include "json/value.h"

namespace tandra::json {

// Numbers. Floats are written in the shortest text that reads back to the same value, laid out
// as the Ryu printers lay it out: decimal notation for decimal exponents from -5 to 15
// (1.0, 0.1, 100.0, 0.00001, 1e15 as 1000000000000000.0), otherwise exponent notation without a
// plus sign (1e16, 1.5e-7); a whole value keeps ".0". Not finite: null.
void append_u64(std::string& out, uint64_t v);
void append_i64(std::string& out, int64_t v);
void append_f64(std::string& out, double v);
// The shortest text of the 32-bit value (one tenth is 0.1), laid out as Ryu's 32-bit printer
// lays it out: decimal notation for decimal exponents from -6 to 12 (0.000001, 1e12 as
// 1000000000000.0), otherwise exponent notation (1e13, 1e-7).
void append_f32(std::string& out, float v);

// A JSON string: quotation mark and backslash escaped; \b \t \n \f \r; other controls below
// U+0020 as \u00xx (lower-case hex); everything else, the slash included, unchanged, except bytes
// that are not UTF-8: each ill-formed part (the longest beginning of a well-formed sequence, or
// one byte) becomes U+FFFD, so the text written is always valid UTF-8.
void append_string(std::string& out, std::string_view text);

// Compact text: no white space; object members in the value's order (ascending byte order).
void append_compact(std::string& out, const Value& value);
std::string to_compact_text(const Value& value);

// Pretty text: two spaces per level, one member or element per line, "key": value, empty
// containers as {} and []. No final line feed (the collection writer adds one).
void append_pretty(std::string& out, const Value& value);
std::string to_pretty_text(const Value& value);

}  // namespace tandra::json
