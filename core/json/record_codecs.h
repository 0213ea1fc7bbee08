#pragma once
// The codecs of the built-in field types. A codec C of a type T has
//
//     template <typename In> static Read<void> read(In& in, T& out);   // In: one of the cursors
//     static Result<void> write_compact(CompactWriter& w, const T& v);
//     static Result<Value> write_document(DocWriter& w, const T& v);
//     static constexpr bool accepts_absent = ...;                        // optional, default false
//
// and may be given to one field with Field::with_codec<C>(). The cursors (record_text_cursor.h,
// record_value_cursor.h, record_buffered_cursor.h) share one interface: shape(), wrong_kind(),
// fail(), the scalar reads, begin_array()/begin_object() and the few reads whose messages differ
// per source.

#include <algorithm>
#include <array>
#include <functional>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/read_error.h"
#include "json/record_buffered_cursor.h"
#include "json/record_context.h"
#include "json/record_describe.h"
#include "json/record_errors.h"
#include "json/record_writer.h"
#include "json/value.h"
#include "json/uuid_refusal.h"
#include "json/write.h"

namespace tandra::json {

template <typename C>
inline constexpr bool accepts_absent = [] {
    if constexpr (requires { C::accepts_absent; }) {
        return C::accepts_absent;
    } else {
        return false;
    }
}();

// Whether a codec writes the document order of CompactOrder itself. One that does not is
// written in that order through its document value, which is then printed compactly: the same
// text, at the cost of the value.
template <typename C>
inline constexpr bool writes_document_order = [] {
    if constexpr (requires { C::writes_document_order; }) {
        return C::writes_document_order;
    } else {
        return false;
    }
}();

// How every codec writes a value of another codec in the compact forms.
template <typename C, typename T>
Result<void> write_compact_with(CompactWriter& w, const T& v) {
    if constexpr (!writes_document_order<C>) {
        if (w.document_order()) {
            DocWriter doc;
            static_cast<NestingBudget&>(doc) = w;
            const Value value = TRY(C::write_document(doc, v));
            return write_raw_compact(w, value);
        }
    }
    return C::write_compact(w, v);
}

// ---- Scalars ----

template <>
struct Codec<bool> {
    static constexpr bool writes_document_order = true;
    template <typename In>
    static Read<void> read(In& in, bool& out) {
        if (in.shape() != Shape::boolean) {
            return std::unexpected(in.wrong_kind("a boolean"));
        }
        out = TRY(in.read_bool());
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const bool& v) {
        w.out() += v ? "true" : "false";
        return {};
    }
    static Result<Value> write_document(DocWriter&, const bool& v) { return Value(v); }
};

template <typename I>
inline constexpr std::string_view integer_name = [] {
    constexpr bool s = std::is_signed_v<I>;
    switch (sizeof(I)) {
        case 1:
            return s ? "i8" : "u8";
        case 2:
            return s ? "i16" : "u16";
        case 4:
            return s ? "i32" : "u32";
        default:
            return s ? "i64" : "u64";
    }
}();

template <typename I>
struct IntegerCodec {
    static constexpr bool writes_document_order = true;
    template <typename In>
    static Read<void> read(In& in, I& out) {
        constexpr std::string_view name = integer_name<I>;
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
                if constexpr (std::is_signed_v<I>) {
                    if (n.signed_int >= static_cast<int64_t>(std::numeric_limits<I>::min())) {
                        out = static_cast<I>(n.signed_int);
                        return {};
                    }
                }
                return std::unexpected(in.fail(bad_value_error(found_signed(n.signed_int), name)));
            case Number::Kind::floating:
                break;
        }
        return std::unexpected(in.fail(wrong_kind_error(in.found(found_float(n.floating)), name)));
    }
    static Result<void> write_compact(CompactWriter& w, const I& v) {
        if constexpr (std::is_signed_v<I>) {
            append_i64(w.out(), v);
        } else {
            append_u64(w.out(), v);
        }
        return {};
    }
    static Result<Value> write_document(DocWriter&, const I& v) { return Value(v); }
};

template <>
struct Codec<uint8_t> : IntegerCodec<uint8_t> {};
template <>
struct Codec<uint16_t> : IntegerCodec<uint16_t> {};
template <>
struct Codec<uint32_t> : IntegerCodec<uint32_t> {};
template <>
struct Codec<uint64_t> : IntegerCodec<uint64_t> {};
template <>
struct Codec<int8_t> : IntegerCodec<int8_t> {};
template <>
struct Codec<int16_t> : IntegerCodec<int16_t> {};
template <>
struct Codec<int32_t> : IntegerCodec<int32_t> {};
template <>
struct Codec<int64_t> : IntegerCodec<int64_t> {};

// The nearest 32-bit float, an infinity beyond the 32-bit range (a cast would be undefined there).
inline float nearest_f32(double d) {
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) {
        // Half a unit in the last place above the largest float rounds to infinity.
        const bool to_infinity = std::fabs(d) >= 0x1.ffffffp127;
        const float magnitude = to_infinity ? std::numeric_limits<float>::infinity() : FLT_MAX;
        return d < 0 ? -magnitude : magnitude;
    }
    return static_cast<float>(d);
}

template <typename F>
struct FloatCodec {
    static constexpr bool writes_document_order = true;
    static constexpr std::string_view name = sizeof(F) == 4 ? "f32" : "f64";

    template <typename In>
    static Read<void> read(In& in, F& out) {
        if (in.shape() != Shape::number) {
            return std::unexpected(in.wrong_kind(name));
        }
        Number n = TRY(in.read_number());
        switch (n.kind) {
            // Straight from the integer: going through double could round twice.
            case Number::Kind::unsigned_int:
                out = static_cast<F>(n.unsigned_int);
                return {};
            case Number::Kind::signed_int:
                out = static_cast<F>(n.signed_int);
                return {};
            case Number::Kind::floating:
                break;
        }
        if constexpr (sizeof(F) == 4) {
            // A number past the 32-bit range would be held as an infinity, which is written as
            // null and so could never be read back: refused like an integer beyond its type.
            const float narrowed = nearest_f32(n.floating);
            if (!std::isfinite(narrowed)) {
                return std::unexpected(in.fail(bad_value_error(in.found(found_number(n)), name)));
            }
            out = narrowed;
        } else {
            out = n.floating;
        }
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const F& v) {
        if (!std::isfinite(v)) {
            w.out() += "null";
        } else if constexpr (sizeof(F) == 4) {
            if (w.document_order()) {
                append_f64(w.out(), static_cast<double>(v));
            } else {
                append_f32(w.out(), v);
            }
        } else {
            append_f64(w.out(), v);
        }
        return {};
    }
    // A document holds 64-bit floats: a 32-bit value is widened, so it prints as widened.
    static Result<Value> write_document(DocWriter&, const F& v) {
        if (!std::isfinite(v)) {
            return Value();
        }
        return Value(static_cast<double>(v));
    }
};

template <>
struct Codec<float> : FloatCodec<float> {};
template <>
struct Codec<double> : FloatCodec<double> {};

template <>
struct Codec<std::string> {
    static constexpr bool writes_document_order = true;
    template <typename In>
    static Read<void> read(In& in, std::string& out) {
        if (in.shape() != Shape::string) {
            return std::unexpected(in.wrong_kind("a string"));
        }
        out = TRY(in.read_string());
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const std::string& v) {
        append_string(w.out(), v);
        return {};
    }
    static Result<Value> write_document(DocWriter&, const std::string& v) { return Value(v); }
};

// Any JSON value, kept as it is ("any valid JSON value"); never refused.
template <>
struct Codec<Value> {
    static constexpr bool writes_document_order = true;
    template <typename In>
    static Read<void> read(In& in, Value& out) {
        out = TRY(in.read_raw());
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const Value& v) {
        return write_raw_compact(w, v);
    }
    static Result<Value> write_document(DocWriter& w, const Value& v) {
        return write_raw_document(w, v);
    }
};

// ---- A string read, then normalised and checked ----

// Check: Result<T>(T) gives the value kept or an Error whose message is the read's error, e.g.
//     using NameCodec = Checked<std::string, normalise_name>;
template <typename T, auto Check, typename C = Codec<T>>
struct Checked {
    static constexpr bool writes_document_order = true;
    template <typename In>
    static Read<void> read(In& in, T& out) {
        T raw{};
        TRY(C::read(in, raw));
        auto checked = Check(std::move(raw));
        if (!checked) {
            return std::unexpected(in.fail(ReadError{std::move(checked).error().message}));
        }
        out = std::move(*checked);
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const T& v) {
        return write_compact_with<C>(w, v);
    }
    static Result<Value> write_document(DocWriter& w, const T& v) {
        return C::write_document(w, v);
    }
};

// ---- Containers ----

template <typename T, typename C = Codec<T>>
struct OptionalCodec {
    static constexpr bool accepts_absent = true;
    static constexpr bool writes_document_order = true;

    template <typename In>
    static Read<void> read(In& in, std::optional<T>& out) {
        if (in.shape() == Shape::null) {
            TRY(in.read_null());
            out.reset();
            return {};
        }
        out.emplace();
        return C::read(in, *out);
    }
    static Result<void> write_compact(CompactWriter& w, const std::optional<T>& v) {
        if (!v) {
            w.out() += "null";
            return {};
        }
        return write_compact_with<C>(w, *v);
    }
    static Result<Value> write_document(DocWriter& w, const std::optional<T>& v) {
        if (!v) {
            return Value();
        }
        return C::write_document(w, *v);
    }
};

template <typename T>
struct Codec<std::optional<T>> : OptionalCodec<T> {};

template <typename T, typename C = Codec<T>>
struct ListCodec {
    static constexpr bool writes_document_order = true;
    template <typename In>
    static Read<void> read(In& in, std::vector<T>& out) {
        if (in.shape() != Shape::array) {
            return std::unexpected(in.wrong_kind("a sequence"));
        }
        auto elements = TRY(in.begin_array());
        out.clear();
        while (TRY(elements.next())) {
            auto element = elements.element();
            // Through a local: a std::vector<bool> has no element to bind to.
            T value{};
            TRY(C::read(element, value));
            out.push_back(std::move(value));
        }
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const std::vector<T>& v) {
        TRY(w.enter());
        w.out() += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i > 0) {
                w.out() += ',';
            }
            TRY(write_compact_with<C>(w, v[i]));
        }
        w.out() += ']';
        w.leave();
        return {};
    }
    static Result<Value> write_document(DocWriter& w, const std::vector<T>& v) {
        TRY(w.enter());
        Array out;
        out.reserve(v.size());
        for (const T& e : v) {
            out.push_back(TRY(C::write_document(w, e)));
        }
        w.leave();
        return Value(std::move(out));
    }
};

template <typename T, typename A>
struct Codec<std::vector<T, A>> : ListCodec<T> {};

// Fixed-length arrays ("an array of length N") and pairs: two numbers are a point or a size,
// "an array of length 2"; two values of other kinds are "a tuple of size 2".
template <typename T, size_t N>
struct Codec<std::array<T, N>> {
    static constexpr bool writes_document_order = true;
    static inline const std::string expected = "an array of length " + std::to_string(N);

    template <typename In>
    static Read<void> read(In& in, std::array<T, N>& out) {
        if (in.shape() != Shape::array) {
            return std::unexpected(in.wrong_kind(expected));
        }
        auto elements = TRY(in.begin_array());
        for (size_t i = 0; i < N; ++i) {
            if (!TRY(elements.next())) {
                return std::unexpected(in.fail(short_array_error(i, expected)));
            }
            auto element = elements.element();
            TRY(Codec<T>::read(element, out[i]));
        }
        if (TRY(elements.next())) {
            return std::unexpected(in.fail(elements.too_long(N)));
        }
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const std::array<T, N>& v) {
        TRY(w.enter());
        w.out() += '[';
        for (size_t i = 0; i < N; ++i) {
            if (i > 0) {
                w.out() += ',';
            }
            TRY(write_compact_with<Codec<T>>(w, v[i]));
        }
        w.out() += ']';
        w.leave();
        return {};
    }
    static Result<Value> write_document(DocWriter& w, const std::array<T, N>& v) {
        TRY(w.enter());
        Array out;
        for (const T& e : v) {
            out.push_back(TRY(Codec<T>::write_document(w, e)));
        }
        w.leave();
        return Value(std::move(out));
    }
};

template <typename A, typename B>
struct Codec<std::pair<A, B>> {
    static constexpr bool writes_document_order = true;
    template <typename In>
    static Read<void> read(In& in, std::pair<A, B>& out) {
        static constexpr std::string_view expected =
            std::is_floating_point_v<A> && std::is_floating_point_v<B> ? "an array of length 2"
                                                                       : "a tuple of size 2";
        if (in.shape() != Shape::array) {
            return std::unexpected(in.wrong_kind(expected));
        }
        auto elements = TRY(in.begin_array());
        if (!TRY(elements.next())) {
            return std::unexpected(in.fail(short_array_error(0, expected)));
        }
        auto first = elements.element();
        TRY(Codec<A>::read(first, out.first));
        if (!TRY(elements.next())) {
            return std::unexpected(in.fail(short_array_error(1, expected)));
        }
        auto second = elements.element();
        TRY(Codec<B>::read(second, out.second));
        if (TRY(elements.next())) {
            return std::unexpected(in.fail(elements.too_long(2)));
        }
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const std::pair<A, B>& v) {
        TRY(w.enter());
        w.out() += '[';
        TRY(write_compact_with<Codec<A>>(w, v.first));
        w.out() += ',';
        TRY(write_compact_with<Codec<B>>(w, v.second));
        w.out() += ']';
        w.leave();
        return {};
    }
    static Result<Value> write_document(DocWriter& w, const std::pair<A, B>& v) {
        TRY(w.enter());
        Array out;
        out.push_back(TRY(Codec<A>::write_document(w, v.first)));
        out.push_back(TRY(Codec<B>::write_document(w, v.second)));
        w.leave();
        return Value(std::move(out));
    }
};

// Map keys: how a member name becomes a key and back. Specialize for other key types.
template <typename K>
struct KeyCodec;

template <>
struct KeyCodec<std::string> {
    template <typename In>
    static Read<std::string> read(In&, std::string_view name) {
        return std::string(name);
    }
    static std::string text(const std::string& key) { return key; }
};

// A map ("a map"): members in the order the source gives them; a member name given twice keeps
// the value met last. Two different names that read as one key (two spellings of one id) are
// refused: which one was meant can't be told, and keeping either would lose the other's value
// (unless the read's options let the later one win).
template <typename K, typename T, typename Cmp, typename A>
struct Codec<std::map<K, T, Cmp, A>> {
    using Map = std::map<K, T, Cmp, A>;
    static constexpr bool writes_document_order = true;
    // Whether the map's own order is the byte order of the member names.
    static constexpr bool in_name_order =
        std::is_same_v<K, std::string> &&
        (std::is_same_v<Cmp, std::less<>> || std::is_same_v<Cmp, std::less<std::string>>);

    template <typename In>
    static Read<void> read(In& in, Map& out) {
        if (in.shape() != Shape::object) {
            return std::unexpected(in.wrong_kind("a map"));
        }
        auto members = TRY(in.begin_object());
        out.clear();
        [[maybe_unused]] std::map<K, std::string, Cmp> spellings;
        while (TRY(members.next())) {
            K key = TRY(KeyCodec<K>::read(in, members.key()));
            if constexpr (!std::is_same_v<K, std::string>) {
                if (in.options().key_spellings == KeySpellings::refused) {
                    auto [at, fresh] = spellings.try_emplace(key, members.key());
                    if (!fresh && at->second != members.key()) {
                        return std::unexpected(in.fail(ReadError{
                            "the members `" + at->second + "` and `" +
                            std::string(members.key()) + "` name one key `" +
                            KeyCodec<K>::text(key) + "`"}));
                    }
                }
            }
            auto value_in = members.value();
            T value{};
            TRY(Codec<T>::read(value_in, value));
            out.insert_or_assign(std::move(key), std::move(value));
        }
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const Map& v) {
        if constexpr (!in_name_order) {
            if (w.document_order()) {
                return write_in_name_order(w, v);
            }
        }
        TRY(w.enter());
        w.out() += '{';
        bool first = true;
        for (const auto& [key, value] : v) {
            if (!first) {
                w.out() += ',';
            }
            first = false;
            append_string(w.out(), KeyCodec<K>::text(key));
            w.out() += ':';
            TRY(write_compact_with<Codec<T>>(w, value));
        }
        w.out() += '}';
        w.leave();
        return {};
    }
    // The members sorted by name; of two keys with one name the later one counts, as in the
    // document.
    static Result<void> write_in_name_order(CompactWriter& w, const Map& v) {
        TRY(w.enter());
        std::vector<std::pair<std::string, const T*>> members;
        members.reserve(v.size());
        for (const auto& [key, value] : v) {
            members.emplace_back(KeyCodec<K>::text(key), &value);
        }
        std::ranges::stable_sort(members, {}, &std::pair<std::string, const T*>::first);
        w.out() += '{';
        bool first = true;
        for (size_t i = 0; i < members.size(); ++i) {
            if (i + 1 < members.size() && members[i + 1].first == members[i].first) {
                continue;
            }
            if (!first) {
                w.out() += ',';
            }
            first = false;
            append_string(w.out(), members[i].first);
            w.out() += ':';
            TRY(write_compact_with<Codec<T>>(w, *members[i].second));
        }
        w.out() += '}';
        w.leave();
        return {};
    }
    static Result<Value> write_document(DocWriter& w, const Map& v) {
        TRY(w.enter());
        Object out;
        for (const auto& [key, value] : v) {
            Value v = TRY(Codec<T>::write_document(w, value));
            out.insert_or_assign(KeyCodec<K>::text(key), std::move(v));
        }
        w.leave();
        return Value(std::move(out));
    }
};

// ---- Ids ----

// One of the four UUID spellings ("a formatted UUID string"); written hyphenated, lower case.
// An id's text, refused in the words the read's options choose.
template <typename In>
Read<Uuid> read_uuid_text(In& in, std::string_view text) {
    if (std::optional<Uuid> id = parse_uuid_opt(text)) {
        return *id;
    }
    if (in.options().uuid_count == UuidCount::from_zero) {
        return std::unexpected(
            in.fail(ReadError{"UUID parsing failed: " + uuid_refusal_from_zero(text)}));
    }
    return std::unexpected(in.fail(ReadError{parse_uuid(text).error().message}));
}

template <>
struct Codec<Uuid> {
    static constexpr bool writes_document_order = true;
    template <typename In>
    static Read<void> read(In& in, Uuid& out) {
        if (in.shape() != Shape::string) {
            return std::unexpected(in.wrong_kind("a formatted UUID string"));
        }
        std::string_view text = TRY(in.read_string());
        out = TRY(read_uuid_text(in, text));
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const Uuid& v) {
        w.out() += '"';
        append_uuid(w.out(), v);
        w.out() += '"';
        return {};
    }
    static Result<Value> write_document(DocWriter&, const Uuid& v) { return Value(uuid_text(v)); }
};

// Member names read as ids (any of the four spellings).
template <>
struct KeyCodec<Uuid> {
    template <typename In>
    static Read<Uuid> read(In& in, std::string_view name) { return read_uuid_text(in, name); }
    static std::string text(const Uuid& key) { return uuid_text(key); }
};

}  // namespace tandra::json
