// Two commands are equal when they hold the same record with equal fields, as std::variant
// compares; each record's comparison is compiled beside its header (commands_*.cpp).
#include <array>
#include <cstddef>

#include "model/commands/command.h"
#include "model/commands/command_alternatives.h"
#include "model/commands/command_record_ops.h"

namespace tandra {

namespace {

// One entry per alternative, by index.
#define TANDRA_COMMAND_COMPARER(Record) &command_records::equal<commands::Record>,
constexpr std::array comparers{TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_COMPARER)};
#undef TANDRA_COMMAND_COMPARER

}  // namespace

bool operator==(const Command& a, const Command& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (a.valueless_by_exception()) {
        return true;
    }
    const size_t index = a.index();
    return comparers[index](command_record(a, index), command_record(b, index));
}

}  // namespace tandra
