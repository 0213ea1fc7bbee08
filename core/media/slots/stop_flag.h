#pragma once
// A shared flag that another thread raises to call an open, a slot wait or a mode listing off.

#include <atomic>
#include <memory>

namespace tandra {

using StopFlag = std::shared_ptr<std::atomic<bool>>;

inline StopFlag new_stop_flag() { return std::make_shared<std::atomic<bool>>(false); }

inline bool stop_raised(const StopFlag& flag) { return flag && flag->load(); }

}  // namespace tandra
