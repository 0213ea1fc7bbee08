#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/record_table.h"
#include "json/record_tagged_body.h"
#include "json/write.h"

namespace tandra::json {

namespace {

// Which fields an object has given; most records have few fields, so no allocation for them.
class SeenFields {
  public:
    explicit SeenFields(size_t n) {
        if (n > small_.size()) {
            large_.assign(n, false);
        }
    }
    bool test(size_t i) const { return large_.empty() ? small_[i] : large_[i]; }
    void set(size_t i) {
        if (large_.empty()) {
            small_[i] = true;
        } else {
            large_[i] = true;
        }
    }

  private:
    std::array<bool, 32> small_{};
    std::vector<bool> large_;
};

std::optional<size_t> find_field(const RecordTable& t, std::string_view key) {
    for (const KeyEntry& e : t.keys) {
        if (e.key == key) {
            return e.field;
        }
    }
    return std::nullopt;
}

// After the last member: spread members read from what the owner did not take, absent fields
// settled, all in declaration order, so the first missing required field is the one named.
Read<void> settle_object(Cursor& in, void* out, const RecordTable& t, const SeenFields& seen,
                         Hold& hold) {
    std::optional<Cursor> rest;
    for (size_t i = 0; i < t.fields.size(); ++i) {
        const FieldEntry& f = t.fields[i];
        if (f.presence == Presence::spread) {
            if (!rest) {
                rest.emplace(in.leftovers(hold, t.own_keys));
            }
            auto r = f.codec.read(*rest, f.member(out));
            if (!r) {
                return std::unexpected(in.fail(std::move(r).error()));
            }
        } else if (!seen.test(i)) {
            if (f.presence == Presence::required) {
                return std::unexpected(in.fail(missing_member_error(f.key)));
            }
            if (f.settle != nullptr) {
                f.settle(f.member(out));
            }
        }
    }
    return {};
}

Read<void> read_record_object(Cursor& in, void* out, const RecordTable& t) {
    auto members = TRY(in.begin_object());
    SeenFields seen(t.fields.size());
    Hold hold;
    while (TRY(members.next())) {
        std::optional<size_t> index = find_field(t, members.key());
        if (!index) {
            if (t.has_spread) {
                TRY(members.keep(hold));
            } else {
                TRY(members.skip());
            }
            continue;
        }
        const FieldEntry& f = t.fields[*index];
        if (seen.test(*index)) {
            return std::unexpected(in.fail(duplicate_member_error(f.key)));
        }
        seen.set(*index);
        Cursor value = members.value();
        TRY(f.codec.read(value, f.member(out)));
    }
    return settle_object(in, out, t, seen, hold);
}

Read<void> read_record_array(Cursor& in, void* out, const RecordTable& t,
                             const Display& display) {
    const size_t n = t.fields.size();
    auto elements = TRY(in.begin_array());
    bool ended = false;
    for (size_t i = 0; i < n; ++i) {
        const FieldEntry& f = t.fields[i];
        if (!ended) {
            if (TRY(elements.next())) {
                Cursor element = elements.element();
                TRY(f.codec.read(element, f.member(out)));
                continue;
            }
            ended = true;
        }
        // The count is the position of the first field the array lacks and has no default.
        if (f.presence == Presence::required || f.presence == Presence::optional) {
            return std::unexpected(in.fail(short_array_error(i, display.with_count(n))));
        }
        if (f.settle != nullptr) {
            f.settle(f.member(out));
        }
    }
    if (!ended && TRY(elements.next())) {
        return std::unexpected(in.fail(elements.too_long(n)));
    }
    return {};
}

Display variant_display(const TaggedTable& t, size_t index, Display::Kind kind) {
    return Display{kind, t.name, t.alternatives[index].name};
}

// An internally tagged variant's body, in object form or (after the tag) array form.
Read<void> read_internal_body(size_t index, Cursor& body, void* out, const TaggedTable& t) {
    const AlternativeEntry& a = t.alternatives[index];
    void* alt = a.emplace(out);
    switch (a.form) {
        case VariantForm::unit:
            // Members beside the tag are ignored; elements after it are not.
            if (body.shape() == Shape::array) {
                auto elements = TRY(body.begin_array());
                if (TRY(elements.next())) {
                    return std::unexpected(body.fail(elements.too_long(0)));
                }
            }
            return {};
        case VariantForm::fields:
            return read_record(body, alt, *a.record,
                               variant_display(t, index, Display::Kind::struct_variant));
        case VariantForm::newtype:
            break;
    }
    return a.codec.read(body, alt);
}

Read<void> read_internal(Cursor& in, void* out, const TaggedTable& t) {
    Hold hold;
    TaggedSplit split = TRY(in.split_tagged(t.tag, t.words, hold, t.name));
    Cursor body(split.body);
    Read<void> r = read_internal_body(split.index, body, out, t);
    if (!r) {
        // A body read from text was buffered: its errors take the position past the object.
        return std::unexpected(in.fail(std::move(r).error()));
    }
    in.end_tagged();
    return {};
}

// The tag of an adjacently tagged value in object form: a word, the one-member object form of a
// unit enumeration, or an index where the options allow one.
Read<size_t> read_adjacent_tag(Cursor& in, Words words) {
    const Shape shape = in.shape();
    if (shape == Shape::object) {
        return in.read_unit_object(words);
    }
    if (shape != Shape::string && in.options().adjacent_tag == AdjacentTag::word_only) {
        return std::unexpected(in.wrong_kind("string or map"));
    }
    return read_tag_word(in, words);
}

Read<void> read_adjacent_content(size_t index, Cursor& in, void* out, const TaggedTable& t) {
    const AlternativeEntry& a = t.alternatives[index];
    void* alt = a.emplace(out);
    switch (a.form) {
        case VariantForm::unit:
            if (in.shape() != Shape::null) {
                return std::unexpected(
                    in.wrong_kind(variant_display(t, index, Display::Kind::unit_variant).text()));
            }
            return in.read_null();
        case VariantForm::fields:
            return read_record(in, alt, *a.record,
                               variant_display(t, index, Display::Kind::struct_variant));
        case VariantForm::newtype:
            break;
    }
    return a.codec.read(in, alt);
}

// No content member: a unit variant, or a payload that takes absence (an optional), is complete.
Read<void> settle_absent_content(size_t index, void* out, const TaggedTable& t) {
    const AlternativeEntry& a = t.alternatives[index];
    const bool complete = a.form == VariantForm::unit ||
                          (a.form == VariantForm::newtype && a.accepts_absent);
    if (!complete) {
        return std::unexpected(missing_member_error(t.content));
    }
    a.emplace(out);
    return {};
}

Read<void> read_adjacent_object(Cursor& in, void* out, const TaggedTable& t) {
    auto members = TRY(in.begin_object());
    std::optional<size_t> index;
    bool content_met = false;
    bool content_read = false;
    Hold hold;
    // Content met before the tag waits, buffered, until the tag is known.
    std::optional<Cursor> early;
    while (TRY(members.next())) {
        std::string_view key = members.key();
        if (key == t.tag) {
            if (index) {
                return std::unexpected(in.fail(duplicate_member_error(t.tag)));
            }
            Cursor value = members.value();
            index = TRY(read_adjacent_tag(value, t.words));
        } else if (key == t.content) {
            if (content_met) {
                return std::unexpected(in.fail(duplicate_member_error(t.content)));
            }
            content_met = true;
            if (index) {
                Cursor value = members.value();
                TRY(read_adjacent_content(*index, value, out, t));
                content_read = true;
            } else {
                early.emplace(TRY(members.hold_value(hold)));
            }
        } else {
            TRY(members.skip());
        }
    }
    if (!index) {
        return std::unexpected(in.fail(missing_member_error(t.tag)));
    }
    if (early) {
        Read<void> r = read_adjacent_content(*index, *early, out, t);
        if (!r) {
            return std::unexpected(in.fail(std::move(r).error()));
        }
        return {};
    }
    if (!content_read) {
        Read<void> r = settle_absent_content(*index, out, t);
        if (!r) {
            return std::unexpected(in.fail(std::move(r).error()));
        }
    }
    return {};
}

Read<void> read_adjacent_array(Cursor& in, void* out, const TaggedTable& t,
                               const Display& display) {
    auto elements = TRY(in.begin_array());
    if (!TRY(elements.next())) {
        return std::unexpected(in.fail(short_array_error(0, display.text())));
    }
    Cursor tag = elements.element();
    size_t index = TRY(read_tag_word(tag, t.words));
    if (!TRY(elements.next())) {
        return std::unexpected(in.fail(short_array_error(1, display.text())));
    }
    Cursor content = elements.element();
    TRY(read_adjacent_content(index, content, out, t));
    if (TRY(elements.next())) {
        return std::unexpected(in.fail(elements.too_long(2)));
    }
    return {};
}

Read<void> read_adjacent(Cursor& in, void* out, const TaggedTable& t) {
    const Display display{Display::Kind::adjacent, t.name, {}};
    Shape shape = in.shape();
    if (shape == Shape::object) {
        return read_adjacent_object(in, out, t);
    }
    if (shape == Shape::array) {
        return read_adjacent_array(in, out, t, display);
    }
    return std::unexpected(in.wrong_kind(display.text()));
}

}  // namespace

Read<void> read_tagged_body(size_t index, Cursor& body, void* out, const TaggedTable& t) {
    return read_internal_body(index, body, out, t);
}

// ---- Records ----

Read<void> read_record(Cursor& in, void* out, const RecordTable& t, const Display& display) {
    // Absent defaulted fields take the record's own defaults, not those of an enclosing record.
    t.reset(out);
    Shape shape = in.shape();
    if (shape == Shape::object) {
        return read_record_object(in, out, t);
    }
    if (t.array_form && shape == Shape::array) {
        return read_record_array(in, out, t, display);
    }
    return std::unexpected(in.wrong_kind(display.text()));
}

Read<void> read_record(Cursor& in, void* out, const RecordTable& t) {
    return read_record(in, out, t, Display{Display::Kind::record, t.name, {}});
}

Result<void> write_record_members_compact(CompactWriter& w, const void* v, const RecordTable& t,
                                          bool& first) {
    void* r = const_cast<void*>(v);
    for (const FieldEntry& f : t.fields) {
        const void* value = f.member(r);
        if (f.presence == Presence::spread) {
            TRY(f.spread_compact(w, value, first));
            continue;
        }
        if (f.omit != nullptr && f.omit(value)) {
            continue;
        }
        write_key(w, f.key, first);
        TRY(f.codec.write_compact(w, value));
    }
    return {};
}

Result<void> write_record_members_document(DocWriter& w, const void* v, const RecordTable& t,
                                           Object& out) {
    void* r = const_cast<void*>(v);
    for (const FieldEntry& f : t.fields) {
        const void* value = f.member(r);
        if (f.presence == Presence::spread) {
            TRY(f.spread_document(w, value, out));
            continue;
        }
        if (f.omit != nullptr && f.omit(value)) {
            continue;
        }
        Value written = TRY(f.codec.write_document(w, value));
        out.insert_or_assign(std::string(f.key), std::move(written));
    }
    return {};
}

// ---- The document order ----

namespace {

Result<void> write_listed_word(CompactWriter& w, const void* v) {
    append_string(w.out(), *static_cast<const std::string_view*>(v));
    return {};
}

// A record without spread fields, its members in key order, and the tag of an internally tagged
// value (`word`, when given) among them. A field named like the tag stands in its place: the
// document writes the tag first and the fields over it.
Result<void> write_fields_in_key_order(CompactWriter& w, const void* v, const RecordTable& t,
                                       bool& first, std::string_view tag = {},
                                       const std::string_view* word = nullptr) {
    void* r = const_cast<void*>(v);
    bool tag_due = word != nullptr;
    for (const uint16_t i : t.key_order) {
        const FieldEntry& f = t.fields[i];
        const void* value = f.member(r);
        const bool omitted = f.omit != nullptr && f.omit(value);
        if (tag_due && f.key >= tag) {
            tag_due = false;
            if (f.key != tag || omitted) {
                write_key(w, tag, first);
                append_string(w.out(), *word);
            }
        }
        if (omitted) {
            continue;
        }
        write_key(w, f.key, first);
        TRY(f.codec.write_compact(w, value));
    }
    if (tag_due) {
        write_key(w, tag, first);
        append_string(w.out(), *word);
    }
    return {};
}

// Members gathered from spread fields and tags: sorted by key, and of two with one key the one
// listed later counts.
Result<void> write_listed(CompactWriter& w, MemberList& members, bool& first) {
    std::ranges::stable_sort(members, {}, &ListedMember::key);
    for (size_t i = 0; i < members.size(); ++i) {
        if (i + 1 < members.size() && members[i + 1].key == members[i].key) {
            continue;
        }
        write_key(w, members[i].key, first);
        TRY(members[i].write(w, members[i].value));
    }
    return {};
}

Result<void> write_record_in_key_order(CompactWriter& w, const void* v, const RecordTable& t) {
    TRY(w.enter());
    w.out() += '{';
    bool first = true;
    if (!t.has_spread) {
        TRY(write_fields_in_key_order(w, v, t, first));
    } else {
        MemberList members;
        list_record_members(v, t, members);
        TRY(write_listed(w, members, first));
    }
    w.out() += '}';
    w.leave();
    return {};
}

Result<void> write_internal_in_key_order(CompactWriter& w, const void* v, const TaggedTable& t,
                                         bool& first) {
    const size_t index = t.index_of(v);
    if (index >= t.alternatives.size()) {
        return {};
    }
    const AlternativeEntry& a = t.alternatives[index];
    if (a.form == VariantForm::unit) {
        write_key(w, t.tag, first);
        append_string(w.out(), a.word);
        return {};
    }
    if (a.form == VariantForm::fields && !a.record->has_spread) {
        return write_fields_in_key_order(w, a.get(v), *a.record, first, t.tag, &a.word);
    }
    MemberList members;
    list_internal_members(v, t, members);
    return write_listed(w, members, first);
}

Result<void> write_tagged_in_key_order(CompactWriter& w, const void* v, const TaggedTable& t) {
    TRY(w.enter());
    w.out() += '{';
    bool first = true;
    if (t.tagging == Tagging::internal) {
        TRY(write_internal_in_key_order(w, v, t, first));
    } else if (const size_t index = t.index_of(v); index < t.alternatives.size()) {
        const AlternativeEntry& a = t.alternatives[index];
        const bool has_content = a.form != VariantForm::unit;
        auto write_content = [&]() -> Result<void> {
            write_key(w, t.content, first);
            if (a.form == VariantForm::fields) {
                return write_record_compact(w, a.get(v), *a.record);
            }
            return a.codec.write_compact(w, a.get(v));
        };
        if (has_content && t.content <= t.tag) {
            TRY(write_content());
        }
        if (!has_content || t.content != t.tag) {
            write_key(w, t.tag, first);
            append_string(w.out(), a.word);
        }
        if (has_content && t.content > t.tag) {
            TRY(write_content());
        }
    }
    w.out() += '}';
    w.leave();
    return {};
}

}  // namespace

void list_record_members(const void* v, const RecordTable& t, MemberList& out) {
    void* r = const_cast<void*>(v);
    for (const FieldEntry& f : t.fields) {
        const void* value = f.member(r);
        if (f.presence == Presence::spread) {
            f.spread_listed(value, out);
            continue;
        }
        if (f.omit != nullptr && f.omit(value)) {
            continue;
        }
        out.push_back(ListedMember{f.key, value, f.codec.write_compact});
    }
}

void list_internal_members(const void* v, const TaggedTable& t, MemberList& out) {
    const size_t index = t.index_of(v);
    if (index >= t.alternatives.size()) {
        return;
    }
    const AlternativeEntry& a = t.alternatives[index];
    out.push_back(ListedMember{t.tag, &a.word, &write_listed_word});
    switch (a.form) {
        case VariantForm::unit:
            return;
        case VariantForm::fields:
            list_record_members(a.get(v), *a.record, out);
            return;
        case VariantForm::newtype:
            break;
    }
    a.members_listed(a.get(v), out);
}

Result<void> write_record_compact(CompactWriter& w, const void* v, const RecordTable& t) {
    if (w.document_order()) {
        return write_record_in_key_order(w, v, t);
    }
    TRY(w.enter());
    w.out() += '{';
    bool first = true;
    TRY(write_record_members_compact(w, v, t, first));
    w.out() += '}';
    w.leave();
    return {};
}

Result<Value> write_record_document(DocWriter& w, const void* v, const RecordTable& t) {
    TRY(w.enter());
    Object out;
    TRY(write_record_members_document(w, v, t, out));
    w.leave();
    return Value(std::move(out));
}

// ---- Tagged enumerations ----

Read<void> read_tagged(Cursor& in, void* out, const TaggedTable& t) {
    if (t.tagging == Tagging::internal) {
        return read_internal(in, out, t);
    }
    return read_adjacent(in, out, t);
}

// The tag first, then the variant's members.
Result<void> write_internal_members_compact(CompactWriter& w, const void* v, const TaggedTable& t,
                                            bool& first) {
    const size_t index = t.index_of(v);
    if (index >= t.alternatives.size()) {
        return {};
    }
    const AlternativeEntry& a = t.alternatives[index];
    write_key(w, t.tag, first);
    append_string(w.out(), a.word);
    switch (a.form) {
        case VariantForm::unit:
            return {};
        case VariantForm::fields:
            return write_record_members_compact(w, a.get(v), *a.record, first);
        case VariantForm::newtype:
            break;
    }
    return a.members_compact(w, a.get(v), first);
}

Result<void> write_internal_members_document(DocWriter& w, const void* v, const TaggedTable& t,
                                             Object& out) {
    const size_t index = t.index_of(v);
    if (index >= t.alternatives.size()) {
        return {};
    }
    const AlternativeEntry& a = t.alternatives[index];
    out.insert_or_assign(std::string(t.tag), Value(a.word));
    switch (a.form) {
        case VariantForm::unit:
            return {};
        case VariantForm::fields:
            return write_record_members_document(w, a.get(v), *a.record, out);
        case VariantForm::newtype:
            break;
    }
    return a.members_document(w, a.get(v), out);
}

Result<void> write_tagged_compact(CompactWriter& w, const void* v, const TaggedTable& t) {
    if (w.document_order()) {
        return write_tagged_in_key_order(w, v, t);
    }
    TRY(w.enter());
    w.out() += '{';
    bool first = true;
    if (t.tagging == Tagging::internal) {
        TRY(write_internal_members_compact(w, v, t, first));
    } else if (const size_t index = t.index_of(v); index < t.alternatives.size()) {
        const AlternativeEntry& a = t.alternatives[index];
        write_key(w, t.tag, first);
        append_string(w.out(), a.word);
        if (a.form == VariantForm::fields) {
            write_key(w, t.content, first);
            TRY(write_record_compact(w, a.get(v), *a.record));
        } else if (a.form == VariantForm::newtype) {
            write_key(w, t.content, first);
            TRY(a.codec.write_compact(w, a.get(v)));
        }
    }
    w.out() += '}';
    w.leave();
    return {};
}

Result<Value> write_tagged_document(DocWriter& w, const void* v, const TaggedTable& t) {
    TRY(w.enter());
    Object out;
    if (t.tagging == Tagging::internal) {
        TRY(write_internal_members_document(w, v, t, out));
    } else if (const size_t index = t.index_of(v); index < t.alternatives.size()) {
        const AlternativeEntry& a = t.alternatives[index];
        out.insert_or_assign(std::string(t.tag), Value(a.word));
        if (a.form == VariantForm::fields) {
            Value content = TRY(write_record_document(w, a.get(v), *a.record));
            out.insert_or_assign(std::string(t.content), std::move(content));
        } else if (a.form == VariantForm::newtype) {
            Value content = TRY(a.codec.write_document(w, a.get(v)));
            out.insert_or_assign(std::string(t.content), std::move(content));
        }
    }
    w.leave();
    return Value(std::move(out));
}

// ---- Unit enumerations ----

Read<size_t> read_unit_word(Cursor& in, Words words) {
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

// A value outside the enumeration (never read, only made by a cast) is written as null.
Result<void> write_unit_word_compact(CompactWriter& w, size_t index, Words words) {
    if (index >= words.size()) {
        w.out() += "null";
    } else {
        append_string(w.out(), words[index]);
    }
    return {};
}

Value unit_word_document(size_t index, Words words) {
    if (index >= words.size()) {
        return Value();
    }
    return Value(words[index]);
}

}  // namespace tandra::json
