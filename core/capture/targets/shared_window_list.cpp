#include "capture/targets/shared_window_list.h"

#include <map>
#include <utility>

#include "capture/targets/x11_targets.h"

namespace tandra::capture {

SharedWindowList::SharedWindowList(WindowEnumeration enumerate, WindowListClock clock)
    : enumerate_(std::move(enumerate)), clock_(std::move(clock)) {}

WindowList SharedWindowList::get() {
    std::unique_lock held(lock_);
    const auto now = clock_();
    if (list_ && made_at_ && (*made_at_ > now || now - *made_at_ < window_list_fresh_for)) {
        return list_;
    }
    if (enumerating_) {
        const uint64_t round = round_;
        made_.wait_for(held, window_list_wait_bound, [&] { return round_ != round; });
        return list_ ? list_ : std::make_shared<const std::vector<WindowRecord>>();
    }
    enumerating_ = true;
    held.unlock();
    auto made = std::make_shared<const std::vector<WindowRecord>>(enumerate_());
    held.lock();
    list_ = made;
    made_at_ = clock_();
    enumerating_ = false;
    ++round_;
    made_.notify_all();
    return made;
}

WindowList x11_window_list(const std::string& display_name) {
    static std::mutex lock;
    static auto* lists = new std::map<std::string, std::shared_ptr<SharedWindowList>>();
    std::shared_ptr<SharedWindowList> list;
    {
        std::lock_guard held(lock);
        std::shared_ptr<SharedWindowList>& slot = (*lists)[display_name];
        if (!slot) {
            slot = std::make_shared<SharedWindowList>([display_name] {
                Result<X11Connection> connection =
                    X11Connection::open(display_name.empty() ? nullptr : display_name.c_str());
                return connection ? x11_windows(*connection) : std::vector<WindowRecord>();
            });
        }
        list = slot;
    }
    return list->get();
}

}  // namespace tandra::capture
