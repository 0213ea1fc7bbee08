// The one place a command is moved, made from a record it takes over, or destroyed. Like the
// copies (command_copies.cpp), the moves emplace the record rather than use the variant's own
// constructors, whose in-place construction costs thousands of functions for a variant this wide.
#include "model/command.h"

#include <array>
#include <cstddef>
#include <utility>

namespace tandra {

namespace {

template <size_t I>
void move_record(Command& to, Command& from) noexcept {
    to.emplace<I>(std::move(std::get<I>(from)));
}

// One entry per alternative, by index.
constexpr auto movers = []<size_t... I>(std::index_sequence<I...>) {
    return std::array{&move_record<I>...};
}(std::make_index_sequence<std::variant_size_v<CommandVariant>>{});

}  // namespace

#define TANDRA_COMMAND_FROM_RECORD(Record)            \
    Command::Command(commands::Record&& record) {     \
        emplace<commands::Record>(std::move(record)); \
    }
TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_FROM_RECORD)
#undef TANDRA_COMMAND_FROM_RECORD

Command::Command() = default;
// As in the copy (command_copies.cpp), a valueless command is moved as the first record.
Command::Command(Command&& other) noexcept : CommandVariant() {
    if (!other.valueless_by_exception()) {
        movers[other.index()](*this, other);
    }
}
Command& Command::operator=(Command&& other) noexcept = default;
Command::~Command() = default;

}  // namespace tandra
