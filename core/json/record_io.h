#pragma once
// Reading and writing described types (and the built-in field types) as whole values.
//
// Reads: from JSON text (members in text order, positions on every message, only white space
// after the value) or from a parsed value tree (members in byte order, no positions). Writes:
// compact text in declaration order, omission rules applied, the tag first in tagged objects; or a
// document value, whose objects are byte-ordered maps (print it with write.h's printers). Writers
// fail only beyond the nesting limit.

#include <expected>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/error.h"
#include "json/read_error.h"
#include "json/record_cursor.h"
#include "json/record_described.h"
#include "json/record_text_cursor.h"
#include "json/record_value_cursor.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace tandra::json {

// One value from the reader, which then stands just past it (for readers of larger texts).
template <typename T>
std::expected<T, ReadError> read_from(TextReader& reader,
                                      const ReadOptions& options = read_options_for<T>()) {
    ReadContext ctx{options};
    Cursor in{TextCursor(reader, ctx)};
    T out{};
    TRY(Codec<T>::read(in, out));
    return out;
}

// The whole text is one value of type T.
template <typename T>
std::expected<T, ReadError> read_text(std::string_view text,
                                      const ReadOptions& options = read_options_for<T>()) {
    TextReader reader(text);
    T out = TRY(read_from<T>(reader, options));
    TRY(reader.finish());
    return out;
}

template <typename T>
std::expected<T, ReadError> read_value(const Value& value,
                                       const ReadOptions& options = read_options_for<T>()) {
    ReadContext ctx{options};
    Cursor in{ValueCursor(value, ctx)};
    T out{};
    TRY(Codec<T>::read(in, out));
    return out;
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
