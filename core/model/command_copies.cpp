// The one place a command is copied: from another command or from one of its records. Every
// record's copy is compiled here once; the moves have a file of their own (command_moves.cpp),
// so that neither file needs the memory of both.
//
// Copies emplace the record rather than go through the variant's own copy or converting
// constructor: those build the storage with the in-place constructor, which descends one nested
// level per alternative and so costs thousands of functions for a variant this wide.
#include "model/command.h"

#include <array>
#include <cstddef>
#include <utility>

namespace tandra {

namespace {

template <size_t I>
void copy_record(Command& to, const Command& from) {
    to.emplace<I>(std::get<I>(from));
}

// One entry per alternative, by index.
constexpr auto copiers = []<size_t... I>(std::index_sequence<I...>) {
    return std::array{&copy_record<I>...};
}(std::make_index_sequence<std::variant_size_v<CommandVariant>>{});

}  // namespace

#define TANDRA_COMMAND_FROM_RECORD(Record)             \
    Command::Command(const commands::Record& record) { \
        emplace<commands::Record>(record);             \
    }
TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_FROM_RECORD)
#undef TANDRA_COMMAND_FROM_RECORD

// A command made by these constructors is never valueless (one that throws leaves no command
// behind); a variant that became so elsewhere is copied as the first record, left as it is made.
Command::Command(const Command& other) : CommandVariant() {
    if (!other.valueless_by_exception()) {
        copiers[other.index()](*this, other);
    }
}

// Copy, then move: a defaulted copy assignment runs into the recursive automation step type
// while g++ 12 is still checking it.
Command& Command::operator=(const Command& other) {
    Command copy(other);
    return *this = std::move(copy);
}

}  // namespace tandra
