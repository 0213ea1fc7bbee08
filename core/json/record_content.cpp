#include "json/record_content.h"

#include <algorithm>

#include "base/error.h"

namespace tandra::json {

std::expected<Content, ReadError> buffer_text_value(TextReader& reader) {
    switch (reader.peek()) {
        case Next::null:
            TRY(reader.read_null());
            return Content{nullptr};
        case Next::boolean:
            return Content{TRY(reader.read_bool())};
        case Next::number: {
            Number n = TRY(reader.read_number());
            switch (n.kind) {
                case Number::Kind::unsigned_int:
                    return Content{n.unsigned_int};
                case Number::Kind::signed_int:
                    return Content{n.signed_int};
                case Number::Kind::floating:
                    break;
            }
            return Content{n.floating};
        }
        case Next::string:
            return Content{std::string(TRY(reader.read_string()))};
        case Next::array: {
            TRY(reader.begin_array());
            Content::Array elements;
            while (TRY(reader.array_has_next())) {
                elements.push_back(TRY(buffer_text_value(reader)));
            }
            return Content{std::move(elements)};
        }
        case Next::object: {
            TRY(reader.begin_object());
            Content::Object members;
            while (auto key = TRY(reader.next_key())) {
                std::string name(*key);
                // Never TRY inside a braced list: leaving it early would skip name's destructor.
                Content value = TRY(buffer_text_value(reader));
                members.push_back(ContentMember{std::move(name), std::move(value)});
            }
            return Content{std::move(members)};
        }
        case Next::end:
        case Next::invalid:
            break;
    }
    // Gives the reader's own syntax message for what stands there.
    TRY(reader.skip_value());
    return std::unexpected(reader.error("expected value"));
}

Found found_of(const Content& content) {
    Found f;
    std::visit(
        [&f]<typename T>(const T& v) {
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                f.kind = Found::Kind::null;
            } else if constexpr (std::is_same_v<T, bool>) {
                f.kind = Found::Kind::boolean;
                f.boolean = v;
            } else if constexpr (std::is_same_v<T, uint64_t>) {
                f = found_unsigned(v);
            } else if constexpr (std::is_same_v<T, int64_t>) {
                f = found_signed(v);
            } else if constexpr (std::is_same_v<T, double>) {
                f = found_float(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                f.kind = Found::Kind::string;
                f.string = v;
            } else if constexpr (std::is_same_v<T, Content::Array>) {
                f.kind = Found::Kind::sequence;
            } else {
                f.kind = Found::Kind::map;
            }
        },
        content.data);
    return f;
}

namespace {

template <typename Data>
Shape shape_of_data(const Data& data) {
    switch (data.index()) {
        case 0:
            return Shape::null;
        case 1:
            return Shape::boolean;
        case 2:
        case 3:
        case 4:
            return Shape::number;
        case 5:
            return Shape::string;
        case 6:
            return Shape::array;
        case 7:
            return Shape::object;
    }
    return Shape::other;
}

template <typename Data>
Number number_of_data(const Data& data) {
    Number n;
    if (const auto* u = std::get_if<uint64_t>(&data)) {
        n.kind = Number::Kind::unsigned_int;
        n.unsigned_int = *u;
    } else if (const auto* i = std::get_if<int64_t>(&data)) {
        n.kind = Number::Kind::signed_int;
        n.signed_int = *i;
    } else {
        n.kind = Number::Kind::floating;
        n.floating = std::get<double>(data);
    }
    return n;
}

}  // namespace

// Both variants list their kinds in the same order.
Shape shape_of(const Content& content) {
    return shape_of_data(content.data);
}
Shape shape_of(const Value& value) {
    return shape_of_data(value.data);
}
Number number_of(const Content& content) {
    return number_of_data(content.data);
}
Number number_of(const Value& value) {
    return number_of_data(value.data);
}

std::expected<Value, ReadError> content_to_value(const Content& content, ReadContext& ctx) {
    if (const auto* elements = std::get_if<Content::Array>(&content.data)) {
        TRY(ctx.enter());
        Array out;
        out.reserve(std::min(elements->size(), max_reserved_elements));
        for (const Content& e : *elements) {
            out.push_back(TRY(content_to_value(e, ctx)));
        }
        ctx.leave();
        return Value(std::move(out));
    }
    if (const auto* members = std::get_if<Content::Object>(&content.data)) {
        TRY(ctx.enter());
        Object out;
        for (const ContentMember& m : *members) {
            out.insert_or_assign(m.key, TRY(content_to_value(m.value, ctx)));
        }
        ctx.leave();
        return Value(std::move(out));
    }
    return std::visit(
        []<typename T>(const T& v) -> Value {
            if constexpr (std::is_same_v<T, Content::Array> || std::is_same_v<T, Content::Object>) {
                return Value();
            } else {
                return Value(v);
            }
        },
        content.data);
}

std::expected<Value, ReadError> copy_value(const Value& value, ReadContext& ctx) {
    if (const Array* elements = value.if_array()) {
        TRY(ctx.enter());
        Array out;
        out.reserve(std::min(elements->size(), max_reserved_elements));
        for (const Value& e : *elements) {
            out.push_back(TRY(copy_value(e, ctx)));
        }
        ctx.leave();
        return Value(std::move(out));
    }
    if (const Object* members = value.if_object()) {
        TRY(ctx.enter());
        Object out;
        for (const auto& [key, v] : *members) {
            out.emplace_hint(out.end(), key, TRY(copy_value(v, ctx)));
        }
        ctx.leave();
        return Value(std::move(out));
    }
    return value;
}

}  // namespace tandra::json
