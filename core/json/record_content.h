#pragma once
// Buffered content: a JSON value held back while a tagged object's tag is looked for, or while an
// owner collects the members it spreads into a member of its own. Unlike an Object of the value
// tree, it keeps an object's members in the order met, repeats included, so a body buffered from
// text can still refuse a repeated key.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <variant>
#include <vector>

#include "json/read_error.h"
#include "json/record_context.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace tandra::json {

struct ContentMember;

struct Content {
    using Array = std::vector<Content>;
    using Object = std::vector<ContentMember>;
    using Data =
        std::variant<std::nullptr_t, bool, uint64_t, int64_t, double, std::string, Array, Object>;
    Data data;
};

struct ContentMember {
    std::string key;
    Content value;
};

// Reads the next value of the text; its brackets count against the reader's nesting allowance,
// so buffered content nests at most as deep as the text may.
std::expected<Content, ReadError> buffer_text_value(TextReader& reader);

Found found_of(const Content& content);
Shape shape_of(const Content& content);
Shape shape_of(const Value& value);
// The number a node holds (its shape is a number).
Number number_of(const Content& content);
Number number_of(const Value& value);

// Room reserved ahead for the elements of a copied array, at most, whatever length the input
// gives: a longer one still grows and is taken whole. (Objects are maps and reserve nothing.)
inline constexpr size_t max_reserved_elements = 32768;

// A value-tree copy of buffered content (a repeated key keeps its last value) or of a value, each
// container taking one level of the read's allowance.
std::expected<Value, ReadError> content_to_value(const Content& content, ReadContext& ctx);
std::expected<Value, ReadError> copy_value(const Value& value, ReadContext& ctx);

}  // namespace tandra::json
