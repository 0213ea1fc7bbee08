#pragma once
// A command's record by its index in the variant, for the files that copy, move, compare, read
// and write commands through each record's own compiled parts (command_record_ops.h). The
// variant's per-index functions are built once, in command_alternatives.cpp.

#include <cstddef>

#include "model/commands/command.h"

namespace tandra {

// The index of each record in the variant: CommandIndex::CreateSource, ...
enum class CommandIndex : size_t {
#define TANDRA_COMMAND_INDEX(Record) Record,
    TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_INDEX)
#undef TANDRA_COMMAND_INDEX
};

// Replaces what the command holds with the index-th record, made by its default constructor;
// the new record's address.
void* emplace_command_record(Command& command, size_t index);

// The record the command holds, which is the index-th.
const void* command_record(const Command& command, size_t index);

}  // namespace tandra
