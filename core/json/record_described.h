#pragma once
// The one generic reader and writer of described types: records, unit enumerations, internally
// and adjacently tagged enumerations and transparent wrappers. Each rule is written once here and
// runs over all three cursors; what differs per source is a method of the cursor.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/base.h"
#include "json/read_error.h"
#include "json/record_buffered_cursor.h"
#include "json/record_codecs.h"
#include "json/record_describe.h"
#include "json/record_errors.h"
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

// ---- Keys of a record ----

struct KeyEntry {
    std::string_view key;
    size_t field = 0;
};

template <typename R>
constexpr size_t key_count() {
    size_t n = 0;
    std::apply(
        [&n](const auto&... f) {
            ((n += std::remove_cvref_t<decltype(f)>::presence == Presence::spread
                       ? 0
                       : (f.alias.empty() ? 1 : 2)),
             ...);
        },
        description_of<R>.fields);
    return n;
}

// Every key and alias of the record's own fields, with the field it names.
template <typename R>
inline constexpr auto key_table = [] {
    std::array<KeyEntry, key_count<R>()> table{};
    size_t k = 0;
    size_t index = 0;
    std::apply(
        [&](const auto&... f) {
            (
                [&] {
                    if constexpr (std::remove_cvref_t<decltype(f)>::presence != Presence::spread) {
                        table[k++] = KeyEntry{f.key, index};
                        if (!f.alias.empty()) {
                            table[k++] = KeyEntry{f.alias, index};
                        }
                    }
                    ++index;
                }(),
                ...);
        },
        description_of<R>.fields);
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

template <typename R>
constexpr std::optional<size_t> find_field(std::string_view key) {
    for (const KeyEntry& e : key_table<R>) {
        if (e.key == key) {
            return e.field;
        }
    }
    return std::nullopt;
}

template <typename F, typename R>
void apply_default(const F& f, R& out) {
    if constexpr (!std::is_same_v<typename F::default_maker, RecordDefault>) {
        out.*(f.member) = f.make_default();
    }
}

// ---- Reading records ----

template <typename R, typename In>
Read<void> read_field_at(size_t index, In& in, R& out) {
    Read<void> result;
    for_each_index<DescOf<R>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (I != index) {
            return true;
        }
        const auto& f = std::get<I>(description_of<R>.fields);
        using F = std::remove_cvref_t<decltype(f)>;
        if constexpr (F::presence != Presence::spread) {
            result = F::codec::read(in, out.*(f.member));
        }
        return false;
    });
    return result;
}

// After the last member: spread members read from what the owner did not take, absent fields
// settled, all in declaration order, so the first missing required field is the one named.
template <typename R, typename In, size_t N>
Read<void> settle_object(In& in, R& out, const std::array<bool, N>& seen, Hold& hold) {
    Read<void> result;
    [[maybe_unused]] std::optional<BufferedCursor> rest;
    for_each_index<N>([&]<size_t I>(std::integral_constant<size_t, I>) {
        const auto& f = std::get<I>(description_of<R>.fields);
        using F = std::remove_cvref_t<decltype(f)>;
        if constexpr (F::presence == Presence::spread) {
            if (!rest) {
                rest.emplace(in.leftovers(hold, own_keys<R>));
            }
            auto r = F::codec::read(*rest, out.*(f.member));
            if (!r) {
                result = std::unexpected(in.fail(std::move(r).error()));
                return false;
            }
        } else if (!seen[I]) {
            if constexpr (F::presence == Presence::required) {
                result = std::unexpected(in.fail(missing_member_error(f.key)));
                return false;
            } else if constexpr (F::presence == Presence::optional) {
                out.*(f.member) = std::nullopt;
            } else {
                apply_default(f, out);
            }
        }
        return true;
    });
    return result;
}

template <typename R, typename In>
Read<void> read_record_object(In& in, R& out) {
    constexpr size_t n = DescOf<R>::size;
    auto members = TRY(in.begin_object());
    std::array<bool, n> seen{};
    Hold hold;
    while (TRY(members.next())) {
        std::optional<size_t> index = find_field<R>(members.key());
        if (!index) {
            if constexpr (DescOf<R>::has_spread) {
                TRY(members.keep(hold));
            } else {
                TRY(members.skip());
            }
            continue;
        }
        if (seen[*index]) {
            std::string_view key;
            for_each_index<n>([&]<size_t I>(std::integral_constant<size_t, I>) {
                if (I == *index) {
                    key = std::get<I>(description_of<R>.fields).key;
                }
                return true;
            });
            return std::unexpected(in.fail(duplicate_member_error(key)));
        }
        seen[*index] = true;
        auto value = members.value();
        TRY(read_field_at(*index, value, out));
    }
    return settle_object(in, out, seen, hold);
}

template <typename R, typename In>
Read<void> read_record_array(In& in, R& out, const Display& display) {
    static_assert(!DescOf<R>::has_spread, "a record with a spread member has no array form");
    constexpr size_t n = DescOf<R>::size;
    auto elements = TRY(in.begin_array());
    Read<void> result;
    bool ended = false;
    bool ok = for_each_index<n>([&]<size_t I>(std::integral_constant<size_t, I>) {
        const auto& f = std::get<I>(description_of<R>.fields);
        using F = std::remove_cvref_t<decltype(f)>;
        if (!ended) {
            auto more = elements.next();
            if (!more) {
                result = std::unexpected(std::move(more).error());
                return false;
            }
            if (*more) {
                auto element = elements.element();
                result = F::codec::read(element, out.*(f.member));
                return result.has_value();
            }
            ended = true;
        }
        // The count is the position of the first field the array lacks and has no default.
        if constexpr (F::presence == Presence::required || F::presence == Presence::optional) {
            result = std::unexpected(in.fail(short_array_error(I, display.with_count(n))));
            return false;
        } else {
            apply_default(f, out);
            return true;
        }
    });
    if (!ok) {
        return result;
    }
    if (!ended && TRY(elements.next())) {
        return std::unexpected(in.fail(elements.too_long(n)));
    }
    return {};
}

template <typename R, typename In>
Read<void> read_record(In& in, R& out, const Display& display) {
    static_assert(keys_are_unique<R>(), "two fields of a record share a key");
    // Absent defaulted fields take the record's own defaults, not those of an enclosing record.
    out = R{};
    Shape shape = in.shape();
    if (shape == Shape::object) {
        return read_record_object(in, out);
    }
    if constexpr (description_of<R>.array_form) {
        if (shape == Shape::array) {
            return read_record_array(in, out, display);
        }
    }
    return std::unexpected(in.wrong_kind(display.text()));
}

// ---- Reading unit enumerations ----

template <typename In>
Read<size_t> read_unit_name(In& in, Words words) {
    switch (in.shape()) {
        case Shape::string: {
            std::string_view word = TRY(in.read_string());
            return match_word(in, word, words);
        }
        case Shape::object:
            return in.read_unit_object(words);
        default:
            break;
    }
    return std::unexpected(in.not_unit_name());
}

// ---- Reading tagged enumerations ----

template <typename V>
inline constexpr auto variant_words = [] {
    std::array<std::string_view, DescOf<V>::size> words{};
    size_t i = 0;
    std::apply([&](const auto&... v) { ((words[i++] = v.word), ...); }, description_of<V>.variants);
    return words;
}();

template <typename V, size_t I>
constexpr Display variant_display(Display::Kind kind) {
    return Display{kind, description_of<V>.name, std::get<I>(description_of<V>.variants).name};
}

// An internally tagged variant's body, in object form or (after the tag) array form.
template <typename V, typename In>
Read<void> read_internal_body(size_t index, In& body, V& out) {
    Read<void> result;
    for_each_index<DescOf<V>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (I != index) {
            return true;
        }
        using VD = std::tuple_element_t<I, decltype(DescOf<V>::variants)>;
        using A = typename VD::type;
        A& alt = as_variant(out).template emplace<I>();
        if constexpr (VD::form == VariantForm::unit) {
            // Members beside the tag are ignored; elements after it are not.
            if (body.shape() == Shape::array) {
                auto elements = body.begin_array();
                if (!elements) {
                    result = std::unexpected(std::move(elements).error());
                } else if (auto more = elements->next(); !more) {
                    result = std::unexpected(std::move(more).error());
                } else if (*more) {
                    result = std::unexpected(body.fail(elements->too_long(0)));
                }
            }
        } else if constexpr (VD::form == VariantForm::fields) {
            result = read_record(body, alt, variant_display<V, I>(Display::Kind::struct_variant));
        } else {
            result = Codec<A>::read(body, alt);
        }
        return false;
    });
    return result;
}

template <typename V, typename In>
Read<void> read_internal(In& in, V& out) {
    constexpr const auto& desc = description_of<V>;
    Hold hold;
    TaggedSplit split = TRY(in.split_tagged(desc.tag, variant_words<V>, hold, desc.name));
    Read<void> body = read_internal_body(split.index, split.body, out);
    if (!body) {
        // A body read from text was buffered: its errors take the position past the object.
        return std::unexpected(in.fail(std::move(body).error()));
    }
    in.end_tagged();
    return {};
}

// The tag of an adjacently tagged value in object form: a word, the one-member object form of a
// unit enumeration, or an index where the cursor allows one.
template <typename In>
Read<size_t> read_adjacent_tag(In& in, Words words) {
    if (in.shape() == Shape::object) {
        return in.read_unit_object(words);
    }
    return read_tag_word(in, words);
}

template <typename V, typename In>
Read<void> read_adjacent_content(size_t index, In& in, V& out) {
    Read<void> result;
    for_each_index<DescOf<V>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (I != index) {
            return true;
        }
        using VD = std::tuple_element_t<I, decltype(DescOf<V>::variants)>;
        using A = typename VD::type;
        A& alt = as_variant(out).template emplace<I>();
        if constexpr (VD::form == VariantForm::unit) {
            if (in.shape() != Shape::null) {
                result = std::unexpected(
                    in.wrong_kind(variant_display<V, I>(Display::Kind::unit_variant).text()));
            } else {
                result = in.read_null();
            }
        } else if constexpr (VD::form == VariantForm::fields) {
            result = read_record(in, alt, variant_display<V, I>(Display::Kind::struct_variant));
        } else {
            result = Codec<A>::read(in, alt);
        }
        return false;
    });
    return result;
}

// No content member: a unit variant, or a payload that takes absence (an optional), is complete.
template <typename V>
Read<void> settle_absent_content(size_t index, V& out) {
    bool complete = false;
    for_each_index<DescOf<V>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (I != index) {
            return true;
        }
        using VD = std::tuple_element_t<I, decltype(DescOf<V>::variants)>;
        if constexpr (VD::form == VariantForm::unit) {
            complete = true;
        } else if constexpr (VD::form == VariantForm::newtype) {
            complete = accepts_absent<Codec<typename VD::type>>;
        }
        if (complete) {
            as_variant(out).template emplace<I>();
        }
        return false;
    });
    if (!complete) {
        return std::unexpected(missing_member_error(description_of<V>.content));
    }
    return {};
}

template <typename V, typename In>
Read<void> read_adjacent_object(In& in, V& out) {
    constexpr const auto& desc = description_of<V>;
    auto members = TRY(in.begin_object());
    std::optional<size_t> index;
    bool content_met = false;
    bool content_read = false;
    Hold hold;
    // Content met before the tag waits, buffered, until the tag is known.
    std::optional<BufferedCursor> early;
    while (TRY(members.next())) {
        std::string_view key = members.key();
        if (key == desc.tag) {
            if (index) {
                return std::unexpected(in.fail(duplicate_member_error(desc.tag)));
            }
            auto value = members.value();
            index = TRY(read_adjacent_tag(value, variant_words<V>));
        } else if (key == desc.content) {
            if (content_met) {
                return std::unexpected(in.fail(duplicate_member_error(desc.content)));
            }
            content_met = true;
            if (index) {
                auto value = members.value();
                TRY(read_adjacent_content(*index, value, out));
                content_read = true;
            } else {
                early.emplace(TRY(members.hold_value(hold)));
            }
        } else {
            TRY(members.skip());
        }
    }
    if (!index) {
        return std::unexpected(in.fail(missing_member_error(desc.tag)));
    }
    if (early) {
        Read<void> r = read_adjacent_content(*index, *early, out);
        if (!r) {
            return std::unexpected(in.fail(std::move(r).error()));
        }
        return {};
    }
    if (!content_read) {
        Read<void> r = settle_absent_content(*index, out);
        if (!r) {
            return std::unexpected(in.fail(std::move(r).error()));
        }
    }
    return {};
}

template <typename V, typename In>
Read<void> read_adjacent_array(In& in, V& out, const Display& display) {
    auto elements = TRY(in.begin_array());
    if (!TRY(elements.next())) {
        return std::unexpected(in.fail(short_array_error(0, display.text())));
    }
    auto tag = elements.element();
    size_t index = TRY(read_tag_word(tag, variant_words<V>));
    if (!TRY(elements.next())) {
        return std::unexpected(in.fail(short_array_error(1, display.text())));
    }
    auto content = elements.element();
    TRY(read_adjacent_content(index, content, out));
    if (TRY(elements.next())) {
        return std::unexpected(in.fail(elements.too_long(2)));
    }
    return {};
}

template <typename V, typename In>
Read<void> read_adjacent(In& in, V& out) {
    constexpr Display display{Display::Kind::adjacent, description_of<V>.name, {}};
    Shape shape = in.shape();
    if (shape == Shape::object) {
        return read_adjacent_object(in, out);
    }
    if (shape == Shape::array) {
        return read_adjacent_array(in, out, display);
    }
    return std::unexpected(in.wrong_kind(display.text()));
}

// ---- Writing ----

inline void write_key(CompactWriter& w, std::string_view key, bool& first) {
    if (!first) {
        w.out() += ',';
    }
    first = false;
    append_string(w.out(), key);
    w.out() += ':';
}

template <typename T>
Result<void> write_members_compact(CompactWriter& w, const T& v, bool& first);
template <typename T>
Result<void> write_members_document(DocWriter& w, const T& v, Object& out);

template <typename R>
Result<void> write_record_members_compact(CompactWriter& w, const R& r, bool& first) {
    Result<void> result;
    for_each_index<DescOf<R>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        const auto& f = std::get<I>(description_of<R>.fields);
        using F = std::remove_cvref_t<decltype(f)>;
        const auto& value = r.*(f.member);
        if constexpr (F::presence == Presence::spread) {
            result = write_members_compact(w, value, first);
        } else {
            if (f.omit(value)) {
                return true;
            }
            write_key(w, f.key, first);
            result = F::codec::write_compact(w, value);
        }
        return result.has_value();
    });
    return result;
}

template <typename R>
Result<void> write_record_members_document(DocWriter& w, const R& r, Object& out) {
    Result<void> result;
    for_each_index<DescOf<R>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        const auto& f = std::get<I>(description_of<R>.fields);
        using F = std::remove_cvref_t<decltype(f)>;
        const auto& value = r.*(f.member);
        if constexpr (F::presence == Presence::spread) {
            result = write_members_document(w, value, out);
        } else {
            if (f.omit(value)) {
                return true;
            }
            auto v = F::codec::write_document(w, value);
            if (!v) {
                result = std::unexpected(std::move(v).error());
                return false;
            }
            out.insert_or_assign(std::string(f.key), std::move(*v));
        }
        return result.has_value();
    });
    return result;
}

// The tag first, then the variant's members.
template <typename V>
Result<void> write_internal_members_compact(CompactWriter& w, const V& v, bool& first) {
    Result<void> result;
    const auto& var = as_variant(v);
    for_each_index<DescOf<V>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (var.index() != I) {
            return true;
        }
        using VD = std::tuple_element_t<I, decltype(DescOf<V>::variants)>;
        write_key(w, description_of<V>.tag, first);
        append_string(w.out(), std::get<I>(description_of<V>.variants).word);
        if constexpr (VD::form != VariantForm::unit) {
            result = write_members_compact(w, std::get<I>(var), first);
        }
        return false;
    });
    return result;
}

template <typename V>
Result<void> write_internal_members_document(DocWriter& w, const V& v, Object& out) {
    Result<void> result;
    const auto& var = as_variant(v);
    for_each_index<DescOf<V>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (var.index() != I) {
            return true;
        }
        using VD = std::tuple_element_t<I, decltype(DescOf<V>::variants)>;
        out.insert_or_assign(std::string(description_of<V>.tag),
                             Value(std::get<I>(description_of<V>.variants).word));
        if constexpr (VD::form != VariantForm::unit) {
            result = write_members_document(w, std::get<I>(var), out);
        }
        return false;
    });
    return result;
}

// The members a record or an internally tagged value puts into the object that holds it.
template <typename T>
Result<void> write_members_compact(CompactWriter& w, const T& v, bool& first) {
    if constexpr (DescribedRecord<T>) {
        return write_record_members_compact(w, v, first);
    } else {
        static_assert(DescribedTagged<T> && DescOf<T>::tagging == Tagging::internal,
                      "only records and internally tagged values spread into their owner");
        return write_internal_members_compact(w, v, first);
    }
}

template <typename T>
Result<void> write_members_document(DocWriter& w, const T& v, Object& out) {
    if constexpr (DescribedRecord<T>) {
        return write_record_members_document(w, v, out);
    } else {
        static_assert(DescribedTagged<T> && DescOf<T>::tagging == Tagging::internal,
                      "only records and internally tagged values spread into their owner");
        return write_internal_members_document(w, v, out);
    }
}

template <typename T>
Result<void> write_object_compact(CompactWriter& w, const T& v) {
    TRY(w.enter());
    w.out() += '{';
    bool first = true;
    TRY(write_members_compact(w, v, first));
    w.out() += '}';
    w.leave();
    return {};
}

template <typename T>
Result<Value> write_object_document(DocWriter& w, const T& v) {
    TRY(w.enter());
    Object out;
    TRY(write_members_document(w, v, out));
    w.leave();
    return Value(std::move(out));
}

template <typename V>
Result<void> write_adjacent_compact(CompactWriter& w, const V& v) {
    TRY(w.enter());
    w.out() += '{';
    bool first = true;
    Result<void> result;
    const auto& var = as_variant(v);
    for_each_index<DescOf<V>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (var.index() != I) {
            return true;
        }
        using VD = std::tuple_element_t<I, decltype(DescOf<V>::variants)>;
        using A = typename VD::type;
        write_key(w, description_of<V>.tag, first);
        append_string(w.out(), std::get<I>(description_of<V>.variants).word);
        if constexpr (VD::form == VariantForm::fields) {
            write_key(w, description_of<V>.content, first);
            result = write_object_compact(w, std::get<I>(var));
        } else if constexpr (VD::form == VariantForm::newtype) {
            write_key(w, description_of<V>.content, first);
            result = Codec<A>::write_compact(w, std::get<I>(var));
        }
        return false;
    });
    TRY(std::move(result));
    w.out() += '}';
    w.leave();
    return {};
}

template <typename V>
Result<Value> write_adjacent_document(DocWriter& w, const V& v) {
    TRY(w.enter());
    Object out;
    Result<void> result;
    const auto& var = as_variant(v);
    for_each_index<DescOf<V>::size>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (var.index() != I) {
            return true;
        }
        using VD = std::tuple_element_t<I, decltype(DescOf<V>::variants)>;
        using A = typename VD::type;
        out.insert_or_assign(std::string(description_of<V>.tag),
                             Value(std::get<I>(description_of<V>.variants).word));
        Result<Value> content = Value();
        if constexpr (VD::form == VariantForm::fields) {
            content = write_object_document(w, std::get<I>(var));
        } else if constexpr (VD::form == VariantForm::newtype) {
            content = Codec<A>::write_document(w, std::get<I>(var));
        }
        if (!content) {
            result = std::unexpected(std::move(content).error());
        } else if constexpr (VD::form != VariantForm::unit) {
            out.insert_or_assign(std::string(description_of<V>.content), std::move(*content));
        }
        return false;
    });
    TRY(std::move(result));
    w.leave();
    return Value(std::move(out));
}

// ---- The codecs of described types ----

template <typename R>
struct RecordCodec {
    template <typename In>
    static Read<void> read(In& in, R& out) {
        return read_record(in, out, Display{Display::Kind::record, description_of<R>.name, {}});
    }
    static Result<void> write_compact(CompactWriter& w, const R& v) {
        return write_object_compact(w, v);
    }
    static Result<Value> write_document(DocWriter& w, const R& v) {
        return write_object_document(w, v);
    }
};

template <typename E>
struct UnitEnumCodec {
    template <typename In>
    static Read<void> read(In& in, E& out) {
        size_t index = TRY(read_unit_name(in, description_of<E>.words));
        out = static_cast<E>(index);
        return {};
    }
    // A value outside the enumeration (never read, only made by a cast) is written as null.
    static Result<void> write_compact(CompactWriter& w, const E& v) {
        const auto index = static_cast<size_t>(v);
        if (index >= DescOf<E>::size) {
            w.out() += "null";
        } else {
            append_string(w.out(), description_of<E>.words[index]);
        }
        return {};
    }
    static Result<Value> write_document(DocWriter&, const E& v) {
        const auto index = static_cast<size_t>(v);
        if (index >= DescOf<E>::size) {
            return Value();
        }
        return Value(description_of<E>.words[index]);
    }
};

template <typename V>
struct TaggedCodec {
    static constexpr Tagging tagging = DescOf<V>::tagging;

    template <typename In>
    static Read<void> read(In& in, V& out) {
        if constexpr (tagging == Tagging::internal) {
            return read_internal(in, out);
        } else {
            return read_adjacent(in, out);
        }
    }
    static Result<void> write_compact(CompactWriter& w, const V& v) {
        if constexpr (tagging == Tagging::internal) {
            return write_object_compact(w, v);
        } else {
            return write_adjacent_compact(w, v);
        }
    }
    static Result<Value> write_document(DocWriter& w, const V& v) {
        if constexpr (tagging == Tagging::internal) {
            return write_object_document(w, v);
        } else {
            return write_adjacent_document(w, v);
        }
    }
};

template <typename T>
struct TransparentCodec {
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*(description_of<T>.member))>;
    static constexpr bool accepts_absent = json::accepts_absent<Codec<M>>;

    template <typename In>
    static Read<void> read(In& in, T& out) {
        return Codec<M>::read(in, out.*(description_of<T>.member));
    }
    static Result<void> write_compact(CompactWriter& w, const T& v) {
        return Codec<M>::write_compact(w, v.*(description_of<T>.member));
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
