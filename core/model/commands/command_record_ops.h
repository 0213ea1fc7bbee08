#pragma once
// What the command variant needs of each of its records, compiled beside the record's header
// (commands_*.cpp) rather than in the files that handle the whole variant: a file that copies,
// moves, compares or reads a command then builds no record's members itself, and no file builds
// the members of every record at once. Each is reached through the record's address.

#include "json/record_table.h"

namespace tandra::command_records {

// The record's codec table: its fields, their codecs and defaults.
template <typename Record>
const json::RecordTable& table();

// `slot` holds a record made by its default constructor; these replace it with a copy of, or
// the record moved from, `from`. A copy that throws leaves a default record in the slot.
template <typename Record>
void copy_into(void* slot, const void* from);
template <typename Record>
void move_into(void* slot, void* from) noexcept;

template <typename Record>
bool equal(const void* a, const void* b);

}  // namespace tandra::command_records
