#pragma once
// The tables a description compiles to, and the one engine that reads and writes by them. Each
// described record, unit enumeration and tagged enumeration has one table, built once at compile
// time (record_described.h); its members are reached through small type-erased functions shared
// by every record with a member of the same type and codec. The engine (record_engine.cpp) holds
// every rule of the records' forms once, for every source and both writers.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/read_error.h"
#include "json/record_cursor.h"
#include "json/record_describe.h"
#include "json/record_errors.h"
#include "json/record_words.h"
#include "json/record_writer.h"
#include "json/value.h"
#include "json/write.h"

namespace tandra::json {

using ReadFn = Read<void> (*)(Cursor& in, void* out);
using CompactFn = Result<void> (*)(CompactWriter& w, const void* v);
using DocumentFn = Result<Value> (*)(DocWriter& w, const void* v);
// The members a record or an internally tagged value puts into the object that holds it.
using MembersCompactFn = Result<void> (*)(CompactWriter& w, const void* v, bool& first);
using MembersDocumentFn = Result<void> (*)(DocWriter& w, const void* v, Object& out);

// A member of an object written in the document order (CompactOrder), listed before it is
// written: its key, where its value lies and how that value is written.
struct ListedMember {
    std::string_view key;
    const void* value = nullptr;
    Result<void> (*write)(CompactWriter& w, const void* v) = nullptr;
};
using MemberList = std::vector<ListedMember>;
using MembersListedFn = void (*)(const void* v, MemberList& out);

// How one type is read and written, whatever holds it.
struct CodecFns {
    ReadFn read = nullptr;
    CompactFn write_compact = nullptr;
    DocumentFn write_document = nullptr;
};

struct FieldEntry {
    std::string_view key;
    std::string_view alias;
    Presence presence = Presence::required;
    void* (*member)(void* record) = nullptr;
    CodecFns codec;
    bool (*omit)(const void* member) = nullptr;   // none: never left out
    void (*settle)(void* member) = nullptr;       // an absent member: none, or the default
    MembersCompactFn spread_compact = nullptr;    // a spread member's own members
    MembersDocumentFn spread_document = nullptr;
    MembersListedFn spread_listed = nullptr;
};

struct KeyEntry {
    std::string_view key;
    size_t field = 0;
};

struct RecordTable {
    std::string_view name;
    std::span<const FieldEntry> fields;
    std::span<const KeyEntry> keys;      // every key and alias of the own fields
    std::span<const std::string_view> own_keys;
    std::span<const uint16_t> key_order;  // the fields by key (spread fields last)
    bool array_form = true;
    bool has_spread = false;
    void (*reset)(void* record) = nullptr;
};

struct AlternativeEntry {
    std::string_view word;
    std::string_view name;
    VariantForm form = VariantForm::unit;
    const RecordTable* record = nullptr;  // the fields form
    CodecFns codec;                       // the newtype form
    bool accepts_absent = false;
    MembersCompactFn members_compact = nullptr;  // an internally tagged newtype's members
    MembersDocumentFn members_document = nullptr;
    MembersListedFn members_listed = nullptr;
    void* (*emplace)(void* variant) = nullptr;
    const void* (*get)(const void* variant) = nullptr;
};

struct TaggedTable {
    std::string_view name;
    std::string_view tag;
    std::string_view content;
    Tagging tagging = Tagging::internal;
    std::span<const AlternativeEntry> alternatives;
    std::span<const std::string_view> words;
    size_t (*index_of)(const void* variant) = nullptr;
};

// ---- The engine ----

inline void write_key(CompactWriter& w, std::string_view key, bool& first) {
    if (!first) {
        w.out() += ',';
    }
    first = false;
    append_string(w.out(), key);
    w.out() += ':';
}

Read<void> read_record(Cursor& in, void* out, const RecordTable& t, const Display& display);
Read<void> read_record(Cursor& in, void* out, const RecordTable& t);
Result<void> write_record_compact(CompactWriter& w, const void* v, const RecordTable& t);
Result<Value> write_record_document(DocWriter& w, const void* v, const RecordTable& t);
Result<void> write_record_members_compact(CompactWriter& w, const void* v, const RecordTable& t,
                                          bool& first);
Result<void> write_record_members_document(DocWriter& w, const void* v, const RecordTable& t,
                                           Object& out);
void list_record_members(const void* v, const RecordTable& t, MemberList& out);

Read<void> read_tagged(Cursor& in, void* out, const TaggedTable& t);
Result<void> write_tagged_compact(CompactWriter& w, const void* v, const TaggedTable& t);
Result<Value> write_tagged_document(DocWriter& w, const void* v, const TaggedTable& t);
Result<void> write_internal_members_compact(CompactWriter& w, const void* v, const TaggedTable& t,
                                            bool& first);
Result<void> write_internal_members_document(DocWriter& w, const void* v, const TaggedTable& t,
                                             Object& out);
void list_internal_members(const void* v, const TaggedTable& t, MemberList& out);

Read<size_t> read_unit_word(Cursor& in, Words words);
Result<void> write_unit_word_compact(CompactWriter& w, size_t index, Words words);
Value unit_word_document(size_t index, Words words);

}  // namespace tandra::json
