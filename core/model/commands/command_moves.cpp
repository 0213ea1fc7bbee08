// The one place a command is moved, or made from a record it takes over. Like the copies
// (command_copies.cpp), a move makes the record by its default constructor in place and then
// moves over it, through the record's own compiled move (commands_*.cpp): the variant's own
// constructors and assignment would compile every record's moves here. Each constructor starts
// from the default command, so that the command's own destructor (command_alternatives.cpp)
// undoes one that fails, and the variant's is not built here.
#include <array>
#include <cstddef>
#include <utility>

#include "model/commands/command.h"
#include "model/commands/command_alternatives.h"
#include "model/commands/command_record_ops.h"

namespace tandra {

namespace {

// One entry per alternative, by index.
#define TANDRA_COMMAND_MOVER(Record) &command_records::move_into<commands::Record>,
constexpr std::array movers{TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_MOVER)};
#undef TANDRA_COMMAND_MOVER

void* record_to_move(Command& command, size_t index) {
    return const_cast<void*>(command_record(command, index));
}

}  // namespace

#define TANDRA_COMMAND_FROM_RECORD(Record)                                                     \
    Command::Command(commands::Record&& record) : Command() {                                  \
        command_records::move_into<commands::Record>(                                          \
            emplace_command_record(*this, static_cast<size_t>(CommandIndex::Record)), &record); \
    }
TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_FROM_RECORD)
#undef TANDRA_COMMAND_FROM_RECORD

// As in the copy (command_copies.cpp), a valueless command is moved as the first record.
Command::Command(Command&& other) noexcept : Command() {
    if (!other.valueless_by_exception()) {
        const size_t index = other.index();
        movers[index](emplace_command_record(*this, index), record_to_move(other, index));
    }
}

// And a valueless command assigned leaves the first record, as it is made.
Command& Command::operator=(Command&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    if (other.valueless_by_exception()) {
        emplace_command_record(*this, 0);
        return *this;
    }
    const size_t index = other.index();
    movers[index](emplace_command_record(*this, index), record_to_move(other, index));
    return *this;
}

}  // namespace tandra
