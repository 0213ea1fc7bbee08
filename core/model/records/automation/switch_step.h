#pragma once
// Where a manual switch of a switcher goes, the "to" of a `switch_source` step: a record of its
// own, so the command that carries one need not see the model state.

#include <cstdint>

namespace tandra {

enum class SwitchTo : uint8_t { next, previous, random, first, last, index };

struct SwitchStep {
    SwitchTo to = SwitchTo::next;
    uint64_t index = 0;  // read only with SwitchTo::index
    friend bool operator==(const SwitchStep&, const SwitchStep&) = default;
};

}  // namespace tandra
