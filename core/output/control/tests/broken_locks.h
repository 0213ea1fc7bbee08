#pragma once
// Leaves a named lock broken the way a holder that failed leaves it.

#include <stdexcept>

namespace tandra::output {

template <typename Lock>
void break_lock(Lock& lock) {
    try {
        auto guard = lock.strict();
        throw std::runtime_error("the holder failed");
    } catch (const std::runtime_error&) {
    }
}

}  // namespace tandra::output
