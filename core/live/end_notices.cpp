#include "live/end_notices.h"

#include <condition_variable>
#include <mutex>

namespace tandra::live {

namespace {

struct NoticeCount {
    std::mutex mutex;  // "end notices"
    std::condition_variable changed;
    uint64_t count = 0;
};

NoticeCount& notice_count() {
    static NoticeCount count;
    return count;
}

}  // namespace

void raise_end_notices() {
    std::lock_guard guard(notice_count().mutex);
    ++notice_count().count;
}

void lower_end_notices() {
    NoticeCount& notices = notice_count();
    {
        std::lock_guard guard(notices.mutex);
        if (notices.count > 0) {
            --notices.count;
        }
    }
    notices.changed.notify_all();
}

uint64_t pending_end_notices() {
    std::lock_guard guard(notice_count().mutex);
    return notice_count().count;
}

uint64_t wait_end_notices(std::chrono::milliseconds timeout) {
    NoticeCount& notices = notice_count();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(notices.mutex);
    notices.changed.wait_until(lock, deadline, [&] { return notices.count == 0; });
    return notices.count;
}

}  // namespace tandra::live
