#pragma once
// Enumerations written with an outer name: a variant without data is its name as a bare string
// ("main"), a variant with data is an object of one member named after the variant and holding
// the data ({"custom": 3}). Declare the names next to the std::variant and give it this codec:
//
//     struct Main {}; struct Custom { uint8_t number = 0; };  // Custom described transparent
//     using Role = std::variant<Main, Custom>;
//     template <> struct OuterNames<Role> {
//         static constexpr auto names = outer_name_table("main", "custom");
//     };
//     template <> struct json::Codec<Role> : OuterNamedCodec<Role> {};
//
// An empty alternative is a variant without data; any other is read and written by its own codec.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "json/write.h"

namespace tandra {

template <typename... W>
constexpr auto outer_name_table(W... names) {
    return std::array<std::string_view, sizeof...(W)>{std::string_view(names)...};
}

// The names of a variant's alternatives, in the variant's order: specialize with a member `names`.
template <typename V>
struct OuterNames;

template <typename V>
struct OuterNamedCodec {
    static constexpr auto names = OuterNames<V>::names;
    static constexpr size_t count = std::variant_size_v<V>;
    static_assert(names.size() == count, "one name per alternative, in the variant's order");

    template <size_t I>
    using Alternative = std::variant_alternative_t<I, V>;
    template <size_t I>
    static constexpr bool carries_data = !std::is_empty_v<Alternative<I>>;

    template <typename In>
    static json::Read<void> read(In& in, V& out) {
        switch (in.shape()) {
            case json::Shape::string: {
                std::string_view name = TRY(in.read_string());
                const size_t index = TRY(json::match_word(in, name, names));
                return read_bare(in, index, out);
            }
            case json::Shape::object:
                return read_object(in, out);
            default:
                break;
        }
        return std::unexpected(in.not_unit_name());
    }

    static Result<void> write_compact(json::CompactWriter& w, const V& v) {
        Result<void> result;
        json::for_each_index<count>([&]<size_t I>(std::integral_constant<size_t, I>) {
            if (v.index() != I) {
                return true;
            }
            if constexpr (!carries_data<I>) {
                json::append_string(w.out(), names[I]);
            } else {
                result = [&]() -> Result<void> {
                    TRY(w.enter());
                    w.out() += '{';
                    json::append_string(w.out(), names[I]);
                    w.out() += ':';
                    TRY(json::Codec<Alternative<I>>::write_compact(w, std::get<I>(v)));
                    w.out() += '}';
                    w.leave();
                    return {};
                }();
            }
            return false;
        });
        return result;
    }

    static Result<json::Value> write_document(json::DocWriter& w, const V& v) {
        Result<json::Value> result;
        json::for_each_index<count>([&]<size_t I>(std::integral_constant<size_t, I>) {
            if (v.index() != I) {
                return true;
            }
            if constexpr (!carries_data<I>) {
                result = json::Value(names[I]);
            } else {
                result = [&]() -> Result<json::Value> {
                    TRY(w.enter());
                    json::Object out;
                    out.emplace(
                        std::string(names[I]),
                        TRY(json::Codec<Alternative<I>>::write_document(w, std::get<I>(v))));
                    w.leave();
                    return json::Value(std::move(out));
                }();
            }
            return false;
        });
        return result;
    }

  private:
    // A bare name: complete for a variant without data, a fault for one that needs its data.
    template <typename In>
    static json::Read<void> read_bare(In& in, size_t index, V& out) {
        json::Read<void> result;
        json::for_each_index<count>([&]<size_t I>(std::integral_constant<size_t, I>) {
            if (I != index) {
                return true;
            }
            if constexpr (carries_data<I>) {
                // The found part names the form given, which no JSON value kind describes.
                result = std::unexpected(in.fail(
                    json::ReadError{"invalid type: unit variant, expected newtype variant"}));
            } else {
                out.template emplace<I>();
            }
            return false;
        });
        return result;
    }

    // A variant without data holds null (a buffered body may also hold an empty object, as the
    // unit enumerations of buffered bodies do).
    template <typename In>
    static json::Read<void> read_unit_data(In& value) {
        if (value.shape() == json::Shape::null) {
            return value.read_null();
        }
        if (json::reads_buffered(value)) {
            if (value.shape() == json::Shape::object) {
                auto members = TRY(value.begin_object());
                if (!TRY(members.next())) {
                    return {};
                }
            }
        }
        return std::unexpected(value.wrong_kind("unit"));
    }

    template <typename In>
    static json::Read<void> read_data(size_t index, In& value, V& out) {
        json::Read<void> result;
        json::for_each_index<count>([&]<size_t I>(std::integral_constant<size_t, I>) {
            if (I != index) {
                return true;
            }
            if constexpr (carries_data<I>) {
                result = json::Codec<Alternative<I>>::read(value, out.template emplace<I>());
            } else {
                result = read_unit_data(value);
                if (result) {
                    out.template emplace<I>();
                }
            }
            return false;
        });
        return result;
    }

    static json::ReadError not_single_key() {
        json::Found map;
        map.kind = json::Found::Kind::map;
        return json::bad_value_error(map, "map with a single key");
    }

    template <typename In>
    static json::Read<void> read_object(In& in, V& out) {
        auto members = TRY(in.begin_object());
        if (!TRY(members.next())) {
            return std::unexpected(in.fail(not_single_key()));
        }
        if (json::reads_text(in)) {
            // Text is read in order: the member's name is valid only until its value is read.
            const size_t index = TRY(json::match_word(in, members.key(), names));
            auto value = members.value();
            TRY(read_data(index, value, out));
            if (TRY(members.next())) {
                return std::unexpected(in.fail(not_single_key()));
            }
            return {};
        } else {
            // A tree shows its whole object first: the count is refused before the name.
            const std::string_view name = members.key();
            auto value = members.value();
            if (TRY(members.next())) {
                return std::unexpected(in.fail(not_single_key()));
            }
            const size_t index = TRY(json::match_word(in, name, names));
            return read_data(index, value, out);
        }
    }
};

}  // namespace tandra
