#pragma once
// The reading rules and the printer of every package document. A document is parsed into a value
// tree, its header looked at by its caller, and then read with these rules: a null is worded
// "unit value", a refused id counts its groups from 0 ("group 4" for the last), and of two
// spellings of one id as map keys the later replaces the earlier. Every other
// rule is the collection file's, and every record keeps its one codec. Written documents list
// each object's members in ascending byte order, two spaces per level, with one final line feed.

#include <expected>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/record_io.h"
#include "json/value.h"

namespace tandra::bundle {

inline constexpr json::ReadOptions bundle_read_options{
    .null_word = json::NullWord::unit_value,
    .uuid_count = json::UuidCount::from_zero,
    .key_spellings = json::KeySpellings::later_wins,
};

// A record of a package document, read from its parsed value under the package rules.
template <typename T>
std::expected<T, json::ReadError> read_record(const json::Value& value) {
    return json::read_value<T>(value, bundle_read_options);
}

// A package entry's text as a value tree (strict JSON, at most 127 nested levels), its errors
// with line and column.
std::expected<json::Value, json::ReadError> parse_document(std::string_view text);

// A value tree as a package entry's text: members in byte order, two-space indent, "\n" last.
std::string print_document(const json::Value& value);

// A record as a package entry's text, through its value tree.
template <typename T>
Result<std::string> write_document_text(const T& record) {
    json::Value value = TRY(json::to_document(record));
    return print_document(value);
}

}  // namespace tandra::bundle
