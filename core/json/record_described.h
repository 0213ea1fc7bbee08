#pragma once
// The codecs of described types: records, unit enumerations, internally and adjacently tagged
// enumerations and transparent wrappers. A description compiles to one table per type (built
// here, at compile time); the rules of every form are written once, in the engine of
// record_table.h, and run over the one cursor of record_cursor.h.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/error.h"
#include "json/read_error.h"
#include "json/record_codecs.h"
#include "json/record_cursor.h"
#include "json/record_describe.h"
#include "json/record_errors.h"
#include "json/record_table.h"
#include "json/record_words.h"
#include "json/record_writer.h"
#include "json/value.h"
#include "json/write.h"

namespace tandra::json {

template <typename T>
using DescOf = std::remove_cvref_t<decltype(description_of<T>)>;

// Calls f(std::integral_constant<size_t, I>) for I = 0..N-1 while it returns true.
template <size_t N, typename F>
constexpr bool for_each_index(F&& f) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return (f(std::integral_constant<size_t, I>{}) && ...);
    }
    (std::make_index_sequence<N>{});
}

// A unit enumeration's word: a string, or the one-member object form.
template <typename In>
Read<size_t> read_unit_name(In& in, Words words) {
    if constexpr (std::is_same_v<In, Cursor>) {
        return read_unit_word(in, words);
    } else {
        Cursor c(in);
        return read_unit_word(c, words);
    }
}

// ---- Type-erased codec functions, one each per type and codec, shared by every table ----

template <typename C, typename M>
Read<void> erased_read(Cursor& in, void* out) {
    return C::read(in, *static_cast<M*>(out));
}
template <typename C, typename M>
Result<void> erased_write_compact(CompactWriter& w, const void* v) {
    return write_compact_with<C>(w, *static_cast<const M*>(v));
}
template <typename C, typename M>
Result<Value> erased_write_document(DocWriter& w, const void* v) {
    return C::write_document(w, *static_cast<const M*>(v));
}
template <typename C, typename M>
inline constexpr CodecFns codec_fns{&erased_read<C, M>, &erased_write_compact<C, M>,
                                    &erased_write_document<C, M>};

template <typename T>
Result<void> members_compact_of(CompactWriter& w, const void* v, bool& first);
template <typename T>
Result<void> members_document_of(DocWriter& w, const void* v, Object& out);
template <typename T>
void members_listed_of(const void* v, MemberList& out);

// ---- Record tables ----

template <typename R, size_t I>
inline constexpr const auto& field_desc = std::get<I>(description_of<R>.fields);
template <typename R, size_t I>
using FieldDescOf = std::remove_cvref_t<decltype(field_desc<R, I>)>;

template <typename R, size_t I>
void* member_of(void* record) {
    return std::addressof(static_cast<R*>(record)->*(field_desc<R, I>.member));
}
template <typename R, size_t I>
bool omit_of(const void* member) {
    using M = typename FieldDescOf<R, I>::member_type;
    return field_desc<R, I>.omit(*static_cast<const M*>(member));
}
template <typename R, size_t I>
void default_of(void* member) {
    using M = typename FieldDescOf<R, I>::member_type;
    *static_cast<M*>(member) = field_desc<R, I>.make_default();
}
template <typename M>
void set_none(void* member) {
    *static_cast<M*>(member) = std::nullopt;
}
template <typename R>
void reset_record(void* record) {
    *static_cast<R*>(record) = R{};
}

template <typename R, size_t I>
constexpr FieldEntry field_entry() {
    using F = FieldDescOf<R, I>;
    using M = typename F::member_type;
    constexpr const auto& f = field_desc<R, I>;
    FieldEntry e;
    e.key = f.key;
    e.alias = f.alias;
    e.presence = F::presence;
    e.member = &member_of<R, I>;
    e.codec = codec_fns<typename F::codec, M>;
    if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(f.omit)>, NeverOmit>) {
        e.omit = &omit_of<R, I>;
    }
    if constexpr (F::presence == Presence::optional) {
        e.settle = &set_none<M>;
    } else if constexpr ((F::presence == Presence::defaulted ||
                          F::presence == Presence::optional_defaulted) &&
                         !std::is_same_v<typename F::default_maker, RecordDefault>) {
        e.settle = &default_of<R, I>;
    }
    if constexpr (F::presence == Presence::spread) {
        e.spread_compact = &members_compact_of<M>;
        e.spread_document = &members_document_of<M>;
        e.spread_listed = &members_listed_of<M>;
    }
    return e;
}

template <typename R>
inline constexpr auto record_fields = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<FieldEntry, sizeof...(I)>{field_entry<R, I>()...};
}
(std::make_index_sequence<DescOf<R>::size>{});

template <typename R>
constexpr size_t key_count() {
    size_t n = 0;
    for (const FieldEntry& f : record_fields<R>) {
        if (f.presence != Presence::spread) {
            n += f.alias.empty() ? 1 : 2;
        }
    }
    return n;
}

// Every key and alias of the record's own fields, with the field it names.
template <typename R>
inline constexpr auto key_table = [] {
    std::array<KeyEntry, key_count<R>()> table{};
    size_t k = 0;
    for (size_t i = 0; i < record_fields<R>.size(); ++i) {
        const FieldEntry& f = record_fields<R>[i];
        if (f.presence != Presence::spread) {
            table[k++] = KeyEntry{f.key, i};
            if (!f.alias.empty()) {
                table[k++] = KeyEntry{f.alias, i};
            }
        }
    }
    return table;
}();

template <typename R>
inline constexpr auto own_keys = [] {
    std::array<std::string_view, key_table<R>.size()> keys{};
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i] = key_table<R>[i].key;
    }
    return keys;
}();

template <typename R>
constexpr bool keys_are_unique() {
    const auto& t = key_table<R>;
    for (size_t i = 0; i < t.size(); ++i) {
        for (size_t j = i + 1; j < t.size(); ++j) {
            if (t[i].key == t[j].key) {
                return false;
            }
        }
    }
    return true;
}

// The fields' indices in byte order of their keys (spread fields, which have no key, last).
template <typename R>
inline constexpr auto fields_in_key_order = [] {
    std::array<uint16_t, record_fields<R>.size()> order{};
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<uint16_t>(i);
    }
    std::ranges::sort(order, [](uint16_t a, uint16_t b) {
        const FieldEntry& x = record_fields<R>[a];
        const FieldEntry& y = record_fields<R>[b];
        const bool x_spread = x.presence == Presence::spread;
        const bool y_spread = y.presence == Presence::spread;
        if (x_spread != y_spread) {
            return y_spread;
        }
        return x.key < y.key;
    });
    return order;
}();

template <typename R>
inline constexpr RecordTable record_table = [] {
    static_assert(keys_are_unique<R>(), "two fields of a record share a key");
    RecordTable t;
    t.name = description_of<R>.name;
    t.fields = record_fields<R>;
    t.keys = key_table<R>;
    t.own_keys = own_keys<R>;
    t.key_order = fields_in_key_order<R>;
    t.array_form = description_of<R>.array_form;
    t.has_spread = DescOf<R>::has_spread;
    t.reset = &reset_record<R>;
    return t;
}();

// ---- Tagged tables ----

template <typename V>
inline constexpr auto variant_words = [] {
    std::array<std::string_view, DescOf<V>::size> words{};
    size_t i = 0;
    std::apply([&](const auto&... v) { ((words[i++] = v.word), ...); }, description_of<V>.variants);
    return words;
}();

template <typename V, size_t I>
void* emplace_alternative(void* v) {
    return std::addressof(as_variant(*static_cast<V*>(v)).template emplace<I>());
}
// Found through the variant as it is not const: the const access would compile a second chain of
// nested lookups (one per alternative and level of the variant's storage) beside the one the
// emplace above builds. Nothing is changed through it.
template <typename V, size_t I>
const void* get_alternative(const void* v) {
    return std::get_if<I>(&as_variant(*static_cast<V*>(const_cast<void*>(v))));
}
template <typename V>
size_t variant_index(const void* v) {
    return as_variant(*static_cast<const V*>(v)).index();
}

// Whether the first alternatives of Into's variant are the family V's, in the same order.
template <typename V, typename Into>
constexpr bool alternatives_lead() {
    using Family = VariantOf<V>;
    using Wide = VariantOf<Into>;
    if constexpr (std::variant_size_v<Wide> < std::variant_size_v<Family>) {
        return false;
    } else {
        return []<size_t... I>(std::index_sequence<I...>) {
            return (std::is_same_v<std::variant_alternative_t<I, Family>,
                                   std::variant_alternative_t<I, Wide>> &&
                    ...);
        }
        (std::make_index_sequence<std::variant_size_v<Family>>{});
    }
}

template <typename V, typename Into, size_t I>
constexpr AlternativeEntry alternative_entry() {
    using VD = std::tuple_element_t<I, decltype(DescOf<V>::variants)>;
    using A = typename VD::type;
    constexpr const auto& vd = std::get<I>(description_of<V>.variants);
    AlternativeEntry e;
    e.word = vd.word;
    e.name = vd.name;
    e.form = VD::form;
    e.emplace = &emplace_alternative<Into, I>;
    e.get = &get_alternative<Into, I>;
    if constexpr (VD::form == VariantForm::fields) {
        e.record = &record_table<A>;
    } else if constexpr (VD::form == VariantForm::newtype) {
        e.codec = codec_fns<Codec<A>, A>;
        e.accepts_absent = accepts_absent<Codec<A>>;
        if constexpr (DescOf<V>::tagging == Tagging::internal) {
            e.members_compact = &members_compact_of<A>;
            e.members_document = &members_document_of<A>;
            e.members_listed = &members_listed_of<A>;
        }
    }
    return e;
}

template <typename V, typename Into>
inline constexpr auto tagged_alternatives = []<size_t... I>(std::index_sequence<I...>) {
    return std::array<AlternativeEntry, sizeof...(I)>{alternative_entry<V, Into, I>()...};
}
(std::make_index_sequence<DescOf<V>::size>{});

// The table of the tagged family V, whose alternatives are made in and found in an `Into`: V
// itself, or a wider variant whose first alternatives are V's in the same order (a family with
// one more alternative of its own, such as one that keeps kinds this build does not know). The
// engine writes an `Into` holding one of the other alternatives as no members at all: its owner
// writes those itself.
template <typename V, typename Into = V>
inline constexpr TaggedTable tagged_table = [] {
    static_assert(alternatives_lead<V, Into>(), "the family's alternatives lead the variant");
    TaggedTable t;
    t.name = description_of<V>.name;
    t.tag = description_of<V>.tag;
    t.content = description_of<V>.content;
    t.tagging = DescOf<V>::tagging;
    t.alternatives = tagged_alternatives<V, Into>;
    t.words = variant_words<V>;
    t.index_of = &variant_index<Into>;
    return t;
}();

// The members a record or an internally tagged value puts into the object that holds it.
template <typename T>
Result<void> write_members_compact(CompactWriter& w, const T& v, bool& first) {
    if constexpr (DescribedRecord<T>) {
        return write_record_members_compact(w, std::addressof(v), record_table<T>, first);
    } else {
        static_assert(DescribedTagged<T> && DescOf<T>::tagging == Tagging::internal,
                      "only records and internally tagged values spread into their owner");
        return write_internal_members_compact(w, std::addressof(v), tagged_table<T>, first);
    }
}

template <typename T>
Result<void> write_members_document(DocWriter& w, const T& v, Object& out) {
    if constexpr (DescribedRecord<T>) {
        return write_record_members_document(w, std::addressof(v), record_table<T>, out);
    } else {
        static_assert(DescribedTagged<T> && DescOf<T>::tagging == Tagging::internal,
                      "only records and internally tagged values spread into their owner");
        return write_internal_members_document(w, std::addressof(v), tagged_table<T>, out);
    }
}

template <typename T>
void members_listed_of(const void* v, MemberList& out) {
    if constexpr (DescribedRecord<T>) {
        list_record_members(v, record_table<T>, out);
    } else {
        static_assert(DescribedTagged<T> && DescOf<T>::tagging == Tagging::internal,
                      "only records and internally tagged values spread into their owner");
        list_internal_members(v, tagged_table<T>, out);
    }
}

template <typename T>
Result<void> members_compact_of(CompactWriter& w, const void* v, bool& first) {
    return write_members_compact(w, *static_cast<const T*>(v), first);
}
template <typename T>
Result<void> members_document_of(DocWriter& w, const void* v, Object& out) {
    return write_members_document(w, *static_cast<const T*>(v), out);
}

// ---- The codecs of described types ----

template <typename R>
struct RecordCodec {
    static constexpr bool writes_document_order = true;
    static Read<void> read(Cursor& in, R& out) {
        return read_record(in, std::addressof(out), record_table<R>);
    }
    template <typename In>
    static Read<void> read(In& in, R& out) {
        Cursor c(in);
        return read(c, out);
    }
    static Result<void> write_compact(CompactWriter& w, const R& v) {
        return write_record_compact(w, std::addressof(v), record_table<R>);
    }
    static Result<Value> write_document(DocWriter& w, const R& v) {
        return write_record_document(w, std::addressof(v), record_table<R>);
    }
};

template <typename E>
struct UnitEnumCodec {
    static constexpr bool writes_document_order = true;
    static Read<void> read(Cursor& in, E& out) {
        size_t index = TRY(read_unit_word(in, description_of<E>.words));
        out = static_cast<E>(index);
        return {};
    }
    template <typename In>
    static Read<void> read(In& in, E& out) {
        Cursor c(in);
        return read(c, out);
    }
    // A value outside the enumeration (never read, only made by a cast) is written as null.
    static Result<void> write_compact(CompactWriter& w, const E& v) {
        return write_unit_word_compact(w, static_cast<size_t>(v), description_of<E>.words);
    }
    static Result<Value> write_document(DocWriter&, const E& v) {
        return unit_word_document(static_cast<size_t>(v), description_of<E>.words);
    }
};

template <typename V>
struct TaggedCodec {
    static constexpr bool writes_document_order = true;
    static Read<void> read(Cursor& in, V& out) {
        return read_tagged(in, std::addressof(out), tagged_table<V>);
    }
    template <typename In>
    static Read<void> read(In& in, V& out) {
        Cursor c(in);
        return read(c, out);
    }
    static Result<void> write_compact(CompactWriter& w, const V& v) {
        return write_tagged_compact(w, std::addressof(v), tagged_table<V>);
    }
    static Result<Value> write_document(DocWriter& w, const V& v) {
        return write_tagged_document(w, std::addressof(v), tagged_table<V>);
    }
};

template <typename T>
struct TransparentCodec {
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*(description_of<T>.member))>;
    static constexpr bool accepts_absent = json::accepts_absent<Codec<M>>;
    static constexpr bool writes_document_order = true;

    template <typename In>
    static Read<void> read(In& in, T& out) {
        return Codec<M>::read(in, out.*(description_of<T>.member));
    }
    static Result<void> write_compact(CompactWriter& w, const T& v) {
        return write_compact_with<Codec<M>>(w, v.*(description_of<T>.member));
    }
    static Result<Value> write_document(DocWriter& w, const T& v) {
        return Codec<M>::write_document(w, v.*(description_of<T>.member));
    }
};

template <typename T>
requires DescribedRecord<T>
struct Codec<T> : RecordCodec<T> {
};
template <typename T>
requires DescribedUnitEnum<T>
struct Codec<T> : UnitEnumCodec<T> {
};
template <typename T>
requires DescribedTagged<T>
struct Codec<T> : TaggedCodec<T> {
};
template <typename T>
requires DescribedTransparent<T>
struct Codec<T> : TransparentCodec<T> {
};

}  // namespace tandra::json
