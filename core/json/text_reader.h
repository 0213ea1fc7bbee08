#pragma once
// A pull reader over JSON text: the one tokenizer behind parse_json_value and the record readers
// that read straight from text. Every error it returns carries the position where it stopped.
//
// Positions: the line counts from 1; the column counts the bytes of that line up to and including
// the byte at which the reader stopped. A fault noticed on a byte the reader looked at but did not
// take ("expected value", "trailing characters", a missing comma) points at that byte, so "x" gives
// column 1; a fault noticed after taking bytes (a misspelt literal, a bad escape, an error a record
// reader raises after a value) points at the last byte taken. At the end of the text the column is
// the length of the last line: "" gives "EOF while parsing a value at line 1 column 0" and "["
// "EOF while parsing a list at line 1 column 1". These are serde_json's positions.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/read_error.h"
#include "json/value.h"

namespace tandra::json {

// Each read starts with this nesting allowance; entering a bracket when one is left fails with
// "recursion limit exceeded", so at most 127 levels of arrays and objects nest.
inline constexpr int max_nesting = 128;

// What the next token begins, after white space.
enum class Next : uint8_t { end, null, boolean, number, string, array, object, invalid };

// A number token, typed as the value tree types it.
struct Number {
    enum class Kind : uint8_t { unsigned_int, signed_int, floating };
    Kind kind = Kind::unsigned_int;
    uint64_t unsigned_int = 0;
    int64_t signed_int = 0;  // always below 0
    double floating = 0;
};

class TextReader {
public:
    // The text must outlive the reader. Invalid UTF-8 inside a string is refused with
    // "invalid unicode code point" at the string's closing quote (a fault met earlier in the
    // string wins). An escaped trailing surrogate with no leading one before it is refused with
    // "lone leading surrogate in hex escape", the message serde_json gives it.
    explicit TextReader(std::string_view text);

    // Skips white space (space, tab, line feed, carriage return) and tells what comes next.
    Next peek();
    // The byte at the reading position after white space (0 at the end).
    char peek_byte();

    // Scalars. Each skips white space first and fails with the reader's syntax messages
    // ("expected ident", "invalid number", "number out of range", "EOF while parsing a value"...).
    // A well-formed token of another kind gives the invalid-type message expecting "unit",
    // "a boolean", "a number" or "a string".
    std::expected<void, ReadError> read_null();
    std::expected<bool, ReadError> read_bool();
    std::expected<Number, ReadError> read_number();
    // Decodes escapes; the result stays valid until the next call on this reader.
    std::expected<std::string_view, ReadError> read_string();

    // Arrays: begin_array consumes "[" and takes one level of the allowance. Then, before every
    // element, array_has_next tells whether one follows (false once "]" is consumed, which gives
    // the level back); it reports "expected `,` or `]`", "trailing comma" and
    // "EOF while parsing a list".
    // A token other than "[" gives the invalid-type message expecting "a sequence".
    std::expected<void, ReadError> begin_array();
    std::expected<bool, ReadError> array_has_next();
    // Closes an array whose reader wants no further element: consumes "]" and gives the level
    // back; another element is refused with "trailing characters", "," before "]" with
    // "trailing comma" (the array form of a record that has read all its fields).
    std::expected<void, ReadError> end_array();

    // Objects: begin_object consumes "{" and takes one level. next_key reads the next member's key
    // and its ":" (nothing once "}" is consumed, which gives the level back); it reports
    // "key must be a string", "expected `:`", "expected `,` or `}`", "trailing comma" and
    // "EOF while parsing an object". The key stays valid until the next call on this reader.
    // A token other than "{" gives the invalid-type message expecting "a map".
    std::expected<void, ReadError> begin_object();
    std::expected<std::optional<std::string_view>, ReadError> next_key();

    // Checks the next value for well-formedness and drops it. It takes nothing from the nesting
    // allowance and does not recurse (open brackets are kept in a byte stack), so a skipped value
    // may nest without limit. Like serde_json's skipper it does not pair surrogate escapes, and a
    // comma before a closing bracket reads as "expected value" ("]") or "key must be a string"
    // ("}"), and "1." or "1e" at the end of the text as "invalid number".
    std::expected<void, ReadError> skip_value();
    // Reads the next value into a tree, counting its nesting against the allowance.
    std::expected<Value, ReadError> read_value();
    // Describes the next value for an invalid-type message (scalars are consumed, "[" and "{"
    // are not: "sequence" and "map"); an ill-formed scalar gives its syntax error instead.
    std::expected<Found, ReadError> describe_next();

    // After the top-level value: only white space may follow, else "trailing characters".
    std::expected<void, ReadError> finish();

    // An error at the current position (for messages of the record readers).
    ReadError error(std::string message) const;
    // Gives a positionless error the current position.
    ReadError locate(ReadError error) const;
    // An error just after the closing quote of the key that next_key read last, before its ":":
    // where serde_json reports a repeated or unknown key.
    ReadError key_error(std::string message) const;

    // Nesting allowance for brackets a caller enters itself (e.g. the object form of a unit
    // enumeration): enter fails with "recursion limit exceeded".
    std::expected<void, ReadError> enter();
    void leave();

    size_t offset() const { return pos_; }

private:
    void skip_space();
    // serde_json's two positions: after the last byte taken, and at the byte looked at.
    ReadError fault(std::string message) const;
    ReadError peek_fault(std::string message) const;
    ReadError fault_at(size_t index, std::string message) const;
    std::unexpected<ReadError> unexpected_token(std::string_view expected);
    std::expected<void, ReadError> take_level();
    std::expected<void, ReadError> read_ident(std::string_view rest);
    std::expected<Number, ReadError> scan_number();
    std::expected<void, ReadError> skip_number();
    // After the opening quote; decodes into out unless the string has no escape (then the view
    // points into the text).
    std::expected<std::string_view, ReadError> scan_string(std::string& out);
    std::expected<void, ReadError> skip_string();
    std::expected<void, ReadError> scan_escape(std::string& out);
    std::expected<uint16_t, ReadError> scan_hex4();
    std::expected<Value, ReadError> read_array_value();
    std::expected<Value, ReadError> read_object_value();

    std::string_view text_;
    size_t pos_ = 0;
    int remaining_depth_ = max_nesting;
    bool just_opened_ = false;  // "[" or "{" was the last token taken: no comma is due yet
    size_t key_end_ = 0;
    std::string scratch_;
    std::string key_;
};

// The generic readers of a whole text: one value, then only white space.
std::expected<Value, ReadError> parse_json_value(std::string_view text);
std::expected<Value, ReadError> parse_json_bytes(const uint8_t* data, size_t size);

}  // namespace tandra::json
