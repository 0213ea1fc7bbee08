// The variant's own members that every alternative takes part in: making a command's record in
// place, finding it by index (command_alternatives.h), and the default command and destruction.
// Only this file builds them for every record, and so every record's destructor; the copies,
// moves, comparison and codec reach the records through these.
#include <array>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "model/commands/command.h"
#include "model/commands/command_alternatives.h"

namespace tandra {

namespace {

constexpr size_t alternative_count = std::variant_size_v<CommandVariant>;

// Making a record by its default constructor must not take the variant's detour through a
// temporary copy of the whole variant, which it takes for a record that is trivially copyable
// and whose default constructor may throw: that would compile every record's moves here.
#define TANDRA_COMMAND_INDEX_CHECK(Record)                                                         \
    static_assert(std::is_same_v<std::variant_alternative_t<                                       \
                                     static_cast<size_t>(CommandIndex::Record), CommandVariant>,   \
                                 commands::Record>);                                               \
    static_assert(std::is_nothrow_default_constructible_v<commands::Record> ||                     \
                  !std::is_trivially_copyable_v<commands::Record>);
TANDRA_COMMAND_RECORDS(TANDRA_COMMAND_INDEX_CHECK)
#undef TANDRA_COMMAND_INDEX_CHECK

template <size_t I>
void* emplace_record(Command& command) {
    return std::addressof(command.emplace<I>());
}

// Found through the variant as it is not const: the const access would build a second chain of
// nested lookups, one per alternative and level, that costs this file a fifth of its memory.
// Nothing is changed through it.
template <size_t I>
const void* record_at(const Command& command) {
    auto& variant = const_cast<CommandVariant&>(static_cast<const CommandVariant&>(command));
    return std::get_if<I>(&variant);
}

constexpr auto emplacers = []<size_t... I>(std::index_sequence<I...>) {
    return std::array{&emplace_record<I>...};
}(std::make_index_sequence<alternative_count>{});

constexpr auto finders = []<size_t... I>(std::index_sequence<I...>) {
    return std::array{&record_at<I>...};
}(std::make_index_sequence<alternative_count>{});

}  // namespace

void* emplace_command_record(Command& command, size_t index) {
    return emplacers[index](command);
}

const void* command_record(const Command& command, size_t index) {
    return finders[index](command);
}

Command::Command() = default;

Command::~Command() = default;

}  // namespace tandra
