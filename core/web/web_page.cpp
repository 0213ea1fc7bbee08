#include "web/web_page.h"

#include <utility>

namespace tandra::web {

uint64_t WebPage::publish_picture(std::shared_ptr<const PagePicture> picture) {
    std::lock_guard guard(latest_lock_);
    // Live stamps stay below the still picture's bit; 0 is never a picture's.
    latest_.stamp = latest_.stamp + 1 == still_stamp_bit ? 1 : latest_.stamp + 1;
    latest_.picture = std::move(picture);
    return latest_.stamp;
}

void WebPage::set_still_picture(std::shared_ptr<const PagePicture> picture) {
    std::lock_guard guard(still_lock_);
    still_.stamp = still_.stamp + 1 == still_stamp_bit ? 1 : still_.stamp + 1;
    still_.picture = std::move(picture);
}

void WebPage::show_still(bool shown) {
    std::lock_guard guard(still_lock_);
    still_shown_ = shown;
}

void WebPage::set_cursor(std::string name) {
    std::lock_guard guard(cursor_lock_);
    cursor_ = std::move(name);
}

std::optional<StampedPicture> WebPage::latest_picture(uint64_t since) const {
    StampedPicture found;
    {
        std::lock_guard guard(still_lock_);
        if (still_shown_) {
            found = StampedPicture{still_.picture, still_.stamp | still_stamp_bit};
        }
    }
    if (!found.picture && found.stamp == 0) {
        std::lock_guard guard(latest_lock_);
        found = latest_;
    }
    if (!found.picture || found.stamp == since) {
        return std::nullopt;
    }
    return found;
}

std::string WebPage::cursor() const {
    std::lock_guard guard(cursor_lock_);
    return cursor_;
}

void WebPage::queue_input(PageInput input) {
    {
        std::lock_guard guard(input_lock_);
        inputs_.push_back(std::move(input));
    }
    input_wake_.notify_all();
}

std::vector<PageInput> WebPage::wait_inputs(std::stop_token stop) {
    std::unique_lock guard(input_lock_);
    input_wake_.wait(guard, stop, [&] { return !inputs_.empty(); });
    std::vector<PageInput> taken(std::make_move_iterator(inputs_.begin()),
                                 std::make_move_iterator(inputs_.end()));
    inputs_.clear();
    return taken;
}

}  // namespace tandra::web
