#pragma once
// Reading and writing described types (and the built-in field types) as whole values.
//
// Reads: from JSON text (members in text order, positions on every message, only white space
// after the value) or from a parsed value tree (members in byte order, no positions). Writes:
// compact text in declaration order, omission rules applied, the tag first in tagged objects; or a
// document value, whose objects are byte-ordered maps (print it with write.h's printers). Writers
// fail only beyond the nesting limit.

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/error.h"
#include "json/read_error.h"
#include "json/record_cursor.h"
#include "json/record_described.h"
#include "json/record_text_cursor.h"
#include "json/record_value_cursor.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace tandra::json {

// The value is read into the result in place, and every way out returns that one result: a
// value moved into a result would compile a move of every alternative of a large variant (each
// alternative's move is as long as its place in the variant) into every file that reads it.
template <typename T>
void read_in_place(Cursor& in, std::expected<T, ReadError>& out) {
    if (Read<void> read = Codec<T>::read(in, *out); !read) {
        out = std::unexpected(std::move(read).error());
    }
}

// One value from the reader, which then stands just past it (for readers of larger texts).
template <typename T>
std::expected<T, ReadError> read_from(TextReader& reader,
                                      const ReadOptions& options = read_options_for<T>()) {
    ReadContext ctx{options};
    Cursor in{TextCursor(reader, ctx)};
    std::expected<T, ReadError> out;
    read_in_place(in, out);
    return out;
}

// The whole text is one value of type T.
template <typename T>
std::expected<T, ReadError> read_text(std::string_view text,
                                      const ReadOptions& options = read_options_for<T>()) {
    TextReader reader(text);
    std::expected<T, ReadError> out = read_from<T>(reader, options);
    if (out) {
        if (std::expected<void, ReadError> finished = reader.finish(); !finished) {
            out = std::unexpected(std::move(finished).error());
        }
    }
    return out;
}

template <typename T>
std::expected<T, ReadError> read_value(const Value& value,
                                       const ReadOptions& options = read_options_for<T>()) {
    ReadContext ctx{options};
    Cursor in{ValueCursor(value, ctx)};
    std::expected<T, ReadError> out;
    read_in_place(in, out);
    return out;
}

// A read nested in another read of the same message, of a value that read gave (an entry read
// again from its value, as rules read their steps, tests and triggers): it takes its levels from
// the `allowance` the enclosing read had left where the value stands (Cursor::allowance), never a
// fresh one, so one message nests at most 127 levels however many reads it passes through and
// wherever its value came from. max_nesting is the whole allowance of a read of its own.
template <typename T>
std::expected<T, ReadError> read_nested_value(const Value& value, int allowance,
                                              const ReadOptions& options = read_options_for<T>()) {
    ReadContext ctx{options, allowance};
    Cursor in{ValueCursor(value, ctx)};
    std::expected<T, ReadError> out;
    read_in_place(in, out);
    return out;
}

// A value read as the member of a tagged value's body is read: by the buffered rules (a too long
// array is "invalid length L, expected N elements in sequence", a unit enumeration also takes
// {"name": {}}, a tag may be an index where the options allow one in buffered content).
template <typename T>
std::expected<T, ReadError> read_buffered_value(const Value& value,
                                                const ReadOptions& options = read_options_for<T>()) {
    ReadContext ctx{options};
    Cursor in{BufferedCursor(value, ctx)};
    std::expected<T, ReadError> out;
    read_in_place(in, out);
    return out;
}

// A value of the tagged family V read straight into `out`, a wider variant whose first
// alternatives are V's (tagged_table in record_described.h): as read_value<V> reads it, without
// a V made and then moved across. On an error `out` holds what the read had made by then.
template <typename V, typename Into>
Read<void> read_value_into(const Value& value, Into& out,
                           const ReadOptions& options = read_options_for<V>()) {
    static_assert(DescribedTagged<V>, "a tagged family is read into a wider variant");
    ReadContext ctx{options};
    Cursor in{ValueCursor(value, ctx)};
    return read_tagged(in, std::addressof(out), tagged_table<V, Into>);
}

// read_value_into as a nested read: the levels come from `allowance`, as in read_nested_value.
template <typename V, typename Into>
Read<void> read_nested_value_into(const Value& value, Into& out, int allowance,
                                  const ReadOptions& options = read_options_for<V>()) {
    static_assert(DescribedTagged<V>, "a tagged family is read into a wider variant");
    ReadContext ctx{options, allowance};
    Cursor in{ValueCursor(value, ctx)};
    return read_tagged(in, std::addressof(out), tagged_table<V, Into>);
}

template <typename T>
requires(!std::is_same_v<T, Value>) Result<void> append_compact(std::string& out, const T& v) {
    CompactWriter w(out);
    return Codec<T>::write_compact(w, v);
}

template <typename T>
requires(!std::is_same_v<T, Value>) Result<std::string> to_compact(const T& v) {
    std::string out;
    TRY(append_compact(out, v));
    return out;
}

template <typename T>
Result<Value> to_document(const T& v) {
    DocWriter w;
    return Codec<T>::write_document(w, v);
}

}  // namespace tandra::json
