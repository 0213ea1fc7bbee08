// Two commands are equal when they hold the same record with equal fields, as std::variant
// compares; every record's comparison is compiled here once.
#include "model/command.h"

#include <array>
#include <cstddef>
#include <utility>

namespace tandra {

namespace {

template <size_t I>
bool equal_records(const Command& a, const Command& b) {
    return std::get<I>(a) == std::get<I>(b);
}

// One entry per alternative, by index.
constexpr auto comparers = []<size_t... I>(std::index_sequence<I...>) {
    return std::array{&equal_records<I>...};
}(std::make_index_sequence<std::variant_size_v<CommandVariant>>{});

}  // namespace

bool operator==(const Command& a, const Command& b) {
    if (a.index() != b.index()) {
        return false;
    }
    return a.valueless_by_exception() || comparers[a.index()](a, b);
}

}  // namespace tandra
