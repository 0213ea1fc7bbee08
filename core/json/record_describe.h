#pragma once
// The declarative descriptions from which every record, enumeration and tagged enumeration is read
// and written. A type is described once, next to its plain struct, by a constexpr function
//
//     constexpr auto describe(json::As<T>) { return json::record("T", ...); }
//
// found by argument-dependent lookup; the generic reader and writer of record_described.h walk
// the description at compile time. record.h shows a whole example.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "json/record_options.h"

namespace tandra::json {

// The tag type on which `describe` overloads are chosen.
template <typename T>
struct As {
    using type = T;
};

// The codec of a type: how it is read from every source and written in both forms. Described
// types get theirs from their description; record_codecs.h has the built-in types. A user type
// may specialize it instead of being described (see Checked in record_codecs.h for the usual case).
template <typename T>
struct Codec;

template <typename T>
concept Described = requires {
    describe(As<T>{});
};

template <typename T>
inline constexpr auto description_of = describe(As<T>{});

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// ---- Fields of a record ----

enum class Presence : uint8_t {
    required,            // must be there
    optional,            // absent or null: none; needs its element in the array form
    defaulted,           // absent: the default; null is refused like any wrong value
    optional_defaulted,  // absent or null: none (or the default); may be left off an array
    spread,              // the member's own members stand in the owner's object
};

// The default of a defaulted field when none is given: the value the member has in a
// default-constructed record.
struct RecordDefault {};

struct NeverOmit {
    template <typename M>
    constexpr bool operator()(const M&) const {
        return false;
    }
};

template <typename R, typename M, Presence P, typename C, typename D, typename O>
struct Field {
    using record_type = R;
    using member_type = M;
    using codec = C;
    using default_maker = D;
    static constexpr Presence presence = P;

    std::string_view key;
    M R::*member;
    std::string_view alias;  // a second accepted key; empty for none
    D make_default;          // RecordDefault, or a callable giving the default
    O omit;                  // the writer leaves the member out when omit(value) holds

    // When the writer leaves the member out.
    template <typename O2>
    constexpr Field<R, M, P, C, D, O2> omit_when(O2 predicate) const {
        return {key, member, alias, make_default, predicate};
    }
    // A second key that reads the same field (written always under the first).
    constexpr Field with_alias(std::string_view second_key) const {
        Field f = *this;
        f.alias = second_key;
        return f;
    }
    // Reads and writes the member with another codec (same interface as Codec<M>).
    template <typename C2>
    constexpr Field<R, M, P, C2, D, O> with_codec() const {
        return {key, member, alias, make_default, omit};
    }
};

template <typename R, typename M>
constexpr auto required(std::string_view key, M R::*member) {
    return Field<R, M, Presence::required, Codec<M>, RecordDefault, NeverOmit>{
        key, member, {}, {}, {}};
}

template <typename R, typename M>
constexpr auto optional(std::string_view key, M R::*member) {
    static_assert(IsOptional<M>::value, "an optional field holds a std::optional");
    return Field<R, M, Presence::optional, Codec<M>, RecordDefault, NeverOmit>{
        key, member, {}, {}, {}};
}

template <typename R, typename M>
constexpr auto defaulted(std::string_view key, M R::*member) {
    return Field<R, M, Presence::defaulted, Codec<M>, RecordDefault, NeverOmit>{
        key, member, {}, {}, {}};
}

// `make_default` is a callable (usually a captureless lambda) giving the member's default.
template <typename R, typename M, typename D>
constexpr auto defaulted(std::string_view key, M R::*member, D make_default) {
    return Field<R, M, Presence::defaulted, Codec<M>, D, NeverOmit>{
        key, member, {}, make_default, {}};
}

template <typename R, typename M>
constexpr auto optional_defaulted(std::string_view key, M R::*member) {
    static_assert(IsOptional<M>::value, "an optional field holds a std::optional");
    return Field<R, M, Presence::optional_defaulted, Codec<M>, RecordDefault, NeverOmit>{
        key, member, {}, {}, {}};
}

template <typename R, typename M, typename D>
constexpr auto optional_defaulted(std::string_view key, M R::*member, D make_default) {
    static_assert(IsOptional<M>::value, "an optional field holds a std::optional");
    return Field<R, M, Presence::optional_defaulted, Codec<M>, D, NeverOmit>{
        key, member, {}, make_default, {}};
}

// A record or internally tagged enumeration whose members stand beside the owner's own.
template <typename R, typename M>
constexpr auto spread(M R::*member) {
    return Field<R, M, Presence::spread, Codec<M>, RecordDefault, NeverOmit>{
        {}, member, {}, {}, {}};
}

// Omission predicates for omit_when.
inline constexpr auto when_none = [](const auto& v) { return !v.has_value(); };
inline constexpr auto when_empty = [](const auto& v) { return v.empty(); };
inline constexpr auto when_false = [](bool v) { return !v; };

// ---- Records ----

template <typename R, typename... F>
struct RecordDesc {
    using type = R;
    static constexpr size_t size = sizeof...(F);
    static constexpr bool has_spread = ((F::presence == Presence::spread) || ...);

    std::string_view name;  // messages say "struct " and this
    std::tuple<F...> fields;
    bool array_form = !has_spread;
    ReadOptions options{};

    // A record that is never given as an array (a record with a spread member never is).
    constexpr RecordDesc without_array_form() const {
        RecordDesc d = *this;
        d.array_form = false;
        return d;
    }
    constexpr RecordDesc with_options(ReadOptions o) const {
        RecordDesc d = *this;
        d.options = o;
        return d;
    }
};

template <typename R, typename... F>
struct RecordOf {
    using type = R;
};
template <typename F0, typename... F>
struct RecordOf<void, F0, F...> {
    using type = typename F0::record_type;
};

// record("Name", fields...) in declaration order; record<R>("Name") for a record without fields.
template <typename R = void, typename... F>
constexpr auto record(std::string_view name, F... fields) {
    static_assert(!std::is_void_v<R> || sizeof...(F) > 0, "give the record type: record<R>(name)");
    using Rec = typename RecordOf<R, F...>::type;
    static_assert((std::is_same_v<typename F::record_type, Rec> && ...),
                  "every field belongs to the record");
    return RecordDesc<Rec, F...>{name, {fields...}};
}

// The fields of a variant body: a record whose name the family's table gives.
template <typename R = void, typename... F>
constexpr auto fields(F... f) {
    return record<R>("", f...);
}

// ---- Wrappers that read and write as their one member ----

template <typename R, typename M>
struct TransparentDesc {
    M R::*member;
};

template <typename R, typename M>
constexpr auto transparent(M R::*member) {
    return TransparentDesc<R, M>{member};
}

// ---- Unit enumerations (enum class E : uint8_t, words in declaration order) ----

template <typename E, size_t N>
struct UnitEnumDesc {
    using type = E;
    static constexpr size_t size = N;
    std::string_view name;
    std::array<std::string_view, N> words;
    ReadOptions options{};

    constexpr UnitEnumDesc with_options(ReadOptions o) const {
        UnitEnumDesc d = *this;
        d.options = o;
        return d;
    }
};

template <typename E, typename... W>
constexpr auto unit_enum(std::string_view name, W... words) {
    static_assert(std::is_enum_v<E>, "a unit enumeration is an enum");
    return UnitEnumDesc<E, sizeof...(W)>{name, {std::string_view(words)...}};
}

// ---- Tagged enumerations: std::variant of records, one table entry per alternative ----

enum class VariantForm : uint8_t {
    unit,     // no members: "unit variant F::V"
    fields,   // the alternative's fields are the variant's: "struct variant F::V"
    newtype,  // the alternative is one value read by its own codec (a record: "struct R")
};

template <typename A, VariantForm F>
struct VariantDesc {
    using type = A;
    static constexpr VariantForm form = F;
    std::string_view word;  // the tag's text
    std::string_view name;  // the variant's type name in messages
};

template <typename A>
constexpr auto unit_variant(std::string_view word, std::string_view name) {
    return VariantDesc<A, VariantForm::unit>{word, name};
}
template <typename A>
constexpr auto struct_variant(std::string_view word, std::string_view name) {
    return VariantDesc<A, VariantForm::fields>{word, name};
}
template <typename A>
constexpr auto newtype_variant(std::string_view word, std::string_view name) {
    return VariantDesc<A, VariantForm::newtype>{word, name};
}

// The std::variant a tagged type is (or derives from, for a recursive family that must be
// declared ahead of its alternatives).
template <typename... A>
std::variant<A...>& as_variant(std::variant<A...>& v) {
    return v;
}
template <typename... A>
const std::variant<A...>& as_variant(const std::variant<A...>& v) {
    return v;
}
template <typename V>
using VariantOf = std::remove_cvref_t<decltype(as_variant(std::declval<V&>()))>;

template <typename V, typename... A>
constexpr bool variants_match() {
    using Var = VariantOf<V>;
    if constexpr (std::variant_size_v<Var> != sizeof...(A)) {
        return false;
    } else {
        return []<size_t... I>(std::index_sequence<I...>) {
            return (std::is_same_v<std::variant_alternative_t<I, Var>,
                                   typename std::tuple_element_t<I, std::tuple<A...>>::type> &&
                    ...);
        }
        (std::index_sequence_for<A...>{});
    }
}

enum class Tagging : uint8_t { internal, adjacent };

template <typename V, Tagging T, typename... A>
struct TaggedDesc {
    using type = V;
    static constexpr Tagging tagging = T;
    static constexpr size_t size = sizeof...(A);
    std::string_view name;
    std::string_view tag;
    std::string_view content;  // adjacent tagging only
    std::tuple<A...> variants;
    ReadOptions options{};

    constexpr TaggedDesc with_options(ReadOptions o) const {
        TaggedDesc d = *this;
        d.options = o;
        return d;
    }
};

// {"tag": word, ...the variant's members} or [word, ...the variant's members].
template <typename V, typename... A>
constexpr auto internally_tagged(std::string_view name, std::string_view tag, A... variants) {
    static_assert(variants_match<V, A...>(), "one entry per alternative, in the variant's order");
    static_assert(((A::form != VariantForm::newtype || Described<typename A::type>)&&...),
                  "an internally tagged variant carries a described record");
    return TaggedDesc<V, Tagging::internal, A...>{name, tag, {}, {variants...}};
}

// {"tag": word, "content": value} or [word, value].
template <typename V, typename... A>
constexpr auto adjacently_tagged(std::string_view name, std::string_view tag,
                                 std::string_view content, A... variants) {
    static_assert(variants_match<V, A...>(), "one entry per alternative, in the variant's order");
    return TaggedDesc<V, Tagging::adjacent, A...>{name, tag, content, {variants...}};
}

// ---- Kinds of description ----

template <typename D>
struct DescKind {
    static constexpr int value = 0;
};
template <typename R, typename... F>
struct DescKind<RecordDesc<R, F...>> {
    static constexpr int value = 1;
};
template <typename E, size_t N>
struct DescKind<UnitEnumDesc<E, N>> {
    static constexpr int value = 2;
};
template <typename V, Tagging T, typename... A>
struct DescKind<TaggedDesc<V, T, A...>> {
    static constexpr int value = 3;
};
template <typename R, typename M>
struct DescKind<TransparentDesc<R, M>> {
    static constexpr int value = 4;
};

template <typename T>
concept DescribedRecord =
    Described<T> && DescKind<std::remove_cvref_t<decltype(description_of<T>)>>::value == 1;
template <typename T>
concept DescribedUnitEnum =
    Described<T> && DescKind<std::remove_cvref_t<decltype(description_of<T>)>>::value == 2;
template <typename T>
concept DescribedTagged =
    Described<T> && DescKind<std::remove_cvref_t<decltype(description_of<T>)>>::value == 3;
template <typename T>
concept DescribedTransparent =
    Described<T> && DescKind<std::remove_cvref_t<decltype(description_of<T>)>>::value == 4;

// The options a read of T uses unless the caller gives others.
template <typename T>
constexpr ReadOptions read_options_for() {
    if constexpr (DescribedRecord<T> || DescribedUnitEnum<T> || DescribedTagged<T>) {
        return description_of<T>.options;
    } else {
        return ReadOptions{};
    }
}

}  // namespace tandra::json
