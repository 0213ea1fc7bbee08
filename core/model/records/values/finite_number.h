#pragma once
// Number fields that timing and drawing code consume directly: read like any float, but a value
// that is not finite is refused. From text only a 32-bit conversion can overflow (1e39 has no
// 32-bit value); a value tree built in code can also hold NaN or an infinity.

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/read_error.h"
#include "json/record.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace tandra {

// Refused as out of range, the way an integer beyond its type is: "invalid value: floating point
// `1e39`, expected f32".
template <typename F>
struct FiniteFloatCodec {
    static_assert(std::is_floating_point_v<F>);
    static constexpr std::string_view name = json::FloatCodec<F>::name;

    template <typename In>
    static json::Read<void> read(In& in, F& out) {
        if (in.shape() != json::Shape::number) {
            return std::unexpected(in.wrong_kind(name));
        }
        json::Number n = TRY(in.read_number());
        F value{};
        switch (n.kind) {
            case json::Number::Kind::unsigned_int:
                value = static_cast<F>(n.unsigned_int);
                break;
            case json::Number::Kind::signed_int:
                value = static_cast<F>(n.signed_int);
                break;
            case json::Number::Kind::floating:
                if constexpr (sizeof(F) == 4) {
                    value = json::nearest_f32(n.floating);
                } else {
                    value = n.floating;
                }
                break;
        }
        if (!std::isfinite(value)) {
            return std::unexpected(
                in.fail(json::bad_value_error(in.found(json::found_number(n)), name)));
        }
        out = value;
        return {};
    }
    static Result<void> write_compact(json::CompactWriter& w, const F& v) {
        return json::Codec<F>::write_compact(w, v);
    }
    static Result<json::Value> write_document(json::DocWriter& w, const F& v) {
        return json::Codec<F>::write_document(w, v);
    }
};

// Exactly N finite numbers ("an array of length N").
template <typename F, size_t N>
struct FiniteArrayCodec {
    using Element = FiniteFloatCodec<F>;
    static inline const std::string expected = "an array of length " + std::to_string(N);

    template <typename In>
    static json::Read<void> read(In& in, std::array<F, N>& out) {
        if (in.shape() != json::Shape::array) {
            return std::unexpected(in.wrong_kind(expected));
        }
        auto elements = TRY(in.begin_array());
        for (size_t i = 0; i < N; ++i) {
            if (!TRY(elements.next())) {
                return std::unexpected(in.fail(json::short_array_error(i, expected)));
            }
            auto element = elements.element();
            TRY(Element::read(element, out[i]));
        }
        if (TRY(elements.next())) {
            return std::unexpected(in.fail(elements.too_long(N)));
        }
        return {};
    }
    static Result<void> write_compact(json::CompactWriter& w, const std::array<F, N>& v) {
        return json::Codec<std::array<F, N>>::write_compact(w, v);
    }
    static Result<json::Value> write_document(json::DocWriter& w, const std::array<F, N>& v) {
        return json::Codec<std::array<F, N>>::write_document(w, v);
    }
};

}  // namespace tandra
