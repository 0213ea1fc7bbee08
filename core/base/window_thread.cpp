#include "base/window_thread.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace tandra {

namespace {

struct Waits {
    std::mutex mutex;
    uint64_t count = 0;
    std::vector<std::string> told;  // the locks whose wait was written
};

Waits& waits() {
    static Waits held;
    return held;
}

}  // namespace

void mark_window_thread() {
    window_thread_detail::marked = true;
}

void note_window_thread_wait(std::string_view lock) {
    Waits& all = waits();
    {
        std::lock_guard guard(all.mutex);
        all.count += 1;
        if (std::ranges::find(all.told, lock) != all.told.end()) {
            return;
        }
        all.told.emplace_back(lock);
    }
    const std::string line = "[window] the window thread waits for the program clock's \"" +
                             std::string(lock) + "\" lock\n";
    (void)std::fwrite(line.data(), 1, line.size(), stderr);  // a closed stream loses the line
}

uint64_t window_thread_waits() {
    Waits& all = waits();
    std::lock_guard guard(all.mutex);
    return all.count;
}

}  // namespace tandra
