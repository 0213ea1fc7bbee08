#pragma once
// The definitions behind command_record_ops.h, for the files that compile them for the records
// of a few headers: TANDRA_COMMAND_RECORD_OPS(Record) once for each of their records.

#include <memory>
#include <utility>

#include "json/record_described.h"
#include "model/commands/command_record_ops.h"

namespace tandra::command_records {

template <typename Record>
const json::RecordTable& table() {
    return json::record_table<Record>;
}

template <typename Record>
void copy_into(void* slot, const void* from) {
    Record* record = static_cast<Record*>(slot);
    std::destroy_at(record);
    try {
        std::construct_at(record, *static_cast<const Record*>(from));
    } catch (...) {
        std::construct_at(record);
        throw;
    }
}

template <typename Record>
void move_into(void* slot, void* from) noexcept {
    Record* record = static_cast<Record*>(slot);
    std::destroy_at(record);
    std::construct_at(record, std::move(*static_cast<Record*>(from)));
}

template <typename Record>
bool equal(const void* a, const void* b) {
    return *static_cast<const Record*>(a) == *static_cast<const Record*>(b);
}

}  // namespace tandra::command_records

// A record's codec table, and its copy, move and comparison; a header's records may have them
// compiled in two files when one would be too heavy.
#define TANDRA_COMMAND_RECORD_CODEC(Record)               \
    template const ::tandra::json::RecordTable&           \
    tandra::command_records::table<::tandra::commands::Record>();
#define TANDRA_COMMAND_RECORD_MEMBERS(Record)                                                     \
    template void tandra::command_records::copy_into<::tandra::commands::Record>(void*,           \
                                                                                 const void*);    \
    template void tandra::command_records::move_into<::tandra::commands::Record>(void*,           \
                                                                                 void*) noexcept; \
    template bool tandra::command_records::equal<::tandra::commands::Record>(const void*,         \
                                                                             const void*);
#define TANDRA_COMMAND_RECORD_OPS(Record) \
    TANDRA_COMMAND_RECORD_CODEC(Record) TANDRA_COMMAND_RECORD_MEMBERS(Record)
