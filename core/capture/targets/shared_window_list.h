#pragma once
// The list of open windows every capture looking for its window and every picker share: made at
// most once every 500 ms. It is made outside the list's lock, one enumeration at a time: the
// other callers wait for its result, but never longer than 500 ms, after which they take the
// list made before (empty when there was none). So a desktop that stops answering holds up the
// one caller inside it, not every capture thread and picker.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "capture/targets/target_records.h"

namespace tandra::capture {

using WindowEnumeration = std::function<std::vector<WindowRecord>()>;
using WindowListClock = std::function<std::chrono::steady_clock::time_point()>;
using WindowList = std::shared_ptr<const std::vector<WindowRecord>>;

inline constexpr std::chrono::milliseconds window_list_fresh_for{500};
inline constexpr std::chrono::milliseconds window_list_wait_bound{500};

class SharedWindowList {
  public:
    // `clock` says how old the list is; waiting for another caller's enumeration is bounded by
    // the real clock.
    explicit SharedWindowList(WindowEnumeration enumerate,
                              WindowListClock clock = std::chrono::steady_clock::now);

    // The list, made again when it is 500 ms old (a list made "after" now counts as fresh).
    WindowList get();

  private:
    WindowEnumeration enumerate_;
    WindowListClock clock_;
    std::mutex lock_;  // "window list"
    std::condition_variable made_;
    WindowList list_;
    std::optional<std::chrono::steady_clock::time_point> made_at_;
    bool enumerating_ = false;
    uint64_t round_ = 0;
};

// The shared list of the X server `display_name` names (empty: $DISPLAY); a server that can't be
// reached has no windows.
WindowList x11_window_list(const std::string& display_name);

}  // namespace tandra::capture
