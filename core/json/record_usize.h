#pragma once
// Counts, indexes and positions: unsigned integers that messages call "usize" whatever width the
// member has ("invalid value: integer `-1`, expected usize"). A field takes it with
// with_codec<json::Usize<I>>(), or with_codec<json::OptionalUsize<I>>() when it may be absent.

#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>

#include "json/record_codecs.h"

namespace tandra::json {

template <std::unsigned_integral I>
struct Usize {
    template <typename In>
    static Read<void> read(In& in, I& out) {
        constexpr std::string_view name = "usize";
        if (in.shape() != Shape::number) {
            return std::unexpected(in.wrong_kind(name));
        }
        Number n = TRY(in.read_number());
        switch (n.kind) {
            case Number::Kind::unsigned_int:
                if (n.unsigned_int <= static_cast<uint64_t>(std::numeric_limits<I>::max())) {
                    out = static_cast<I>(n.unsigned_int);
                    return {};
                }
                return std::unexpected(
                    in.fail(bad_value_error(found_unsigned(n.unsigned_int), name)));
            case Number::Kind::signed_int:
                return std::unexpected(in.fail(bad_value_error(found_signed(n.signed_int), name)));
            case Number::Kind::floating:
                break;
        }
        return std::unexpected(in.fail(wrong_kind_error(in.found(found_float(n.floating)), name)));
    }
    static Result<void> write_compact(CompactWriter& w, const I& v) {
        append_u64(w.out(), v);
        return {};
    }
    static Result<Value> write_document(DocWriter&, const I& v) { return Value(v); }
};

template <std::unsigned_integral I>
using OptionalUsize = OptionalCodec<I, Usize<I>>;

}  // namespace tandra::json
