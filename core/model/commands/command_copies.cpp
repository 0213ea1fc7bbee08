// The one place a command is copied: from another command or from one of its records. Each
// record's copy is compiled beside its header (commands_*.cpp) and reached by the record's index;
// the moves have a file of their own (command_moves.cpp).
//
// A copy first makes the record by its default constructor, in place, and then copies over it:
// the variant's own copy or converting constructor would build the storage with the in-place
// constructor, which descends one nested level per alternative, and would compile every
// record's copy here.
#include <array>
#include <cstddef>
#include <utility>

#include "model/commands/command.h"
#include "model/commands/command_alternatives.h"
#include "model/commands/command_record_ops.h"

namespace tandra {

namespace {

// One entry per alternative, by index.
#define TANDRA_COMMAND_COPIER(Record) &command_records::copy_into<commands::Record>,
constexpr std::array copiers{TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_COPIER)};
#undef TANDRA_COMMAND_COPIER

}  // namespace

#define TANDRA_COMMAND_FROM_RECORD(Record)                                                     \
    Command::Command(const commands::Record& record) : Command() {                             \
        command_records::copy_into<commands::Record>(                                          \
            emplace_command_record(*this, static_cast<size_t>(CommandIndex::Record)), &record); \
    }
TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_FROM_RECORD)
#undef TANDRA_COMMAND_FROM_RECORD

// Each constructor starts from the default command, so that one that throws is undone by the
// command's own destructor (command_alternatives.cpp) and does not build the variant's here.
// A command made by these constructors is never valueless (one that throws leaves no command
// behind); a variant that became so elsewhere is copied as the first record, left as it is made.
Command::Command(const Command& other) : Command() {
    if (!other.valueless_by_exception()) {
        const size_t index = other.index();
        copiers[index](emplace_command_record(*this, index), command_record(other, index));
    }
}

// Copy, then move: a defaulted copy assignment runs into the recursive automation step type
// while g++ 12 is still checking it.
Command& Command::operator=(const Command& other) {
    Command copy(other);
    return *this = std::move(copy);
}

}  // namespace tandra
