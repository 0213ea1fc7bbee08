#pragma once
// A shared flag that another thread sets to call an open, a slot wait or a mode listing off. It
// is false when made; any holder may set it; nothing clears it.

#include <atomic>
#include <memory>

namespace tandra {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

inline CancelFlag cancel_flag_new() {
    return std::make_shared<std::atomic<bool>>(false);
}

// False for a missing flag.
inline bool cancel_flag_is_set(const CancelFlag& flag) {
    return flag && flag->load();
}

inline void cancel_flag_set(const CancelFlag& flag) {
    if (flag) {
        flag->store(true);
    }
}

}  // namespace tandra
