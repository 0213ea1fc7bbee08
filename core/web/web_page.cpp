#include "web/web_page.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace tandra::web {
namespace {

// Each handle of the list in order, then the further one; a failing close is ignored.
void close_share_handles(PageShareHandles& share) {
    for (int handle : share.handles) {
        if (handle >= 0) {
            ::close(handle);
        }
    }
    std::vector<int>().swap(share.handles);
    if (share.further >= 0) {
        ::close(share.further);
        share.further = -1;
    }
}

}  // namespace

WebPage::~WebPage() {
    // The last holder runs this: no other thread can reach the page, so no lock is taken.
    latest_.picture.reset();
    error_.reset();
    held_.reset();
    sound_.reset();
    if (share_) {
        close_share_handles(*share_);
        share_.reset();
    }
    for (PageBufferMark& mark : busy_) {
        mark.reset();
    }
    std::vector<PageBufferMark>().swap(busy_);
    still_.picture.reset();
    std::string().swap(label_);
    std::deque<PageInput>().swap(inputs_);
    profile_.reset();
}

NavState WebPage::nav_snapshot() const {
    std::lock_guard guard(nav_lock_);
    return nav_;
}

void WebPage::update_nav(const std::function<void(NavState&)>& change) {
    std::lock_guard guard(nav_lock_);
    change(nav_);
}

void WebPage::record_change(uint64_t seq, std::optional<std::vector<ChangedRect>> rects) {
    std::lock_guard guard(changes_lock_);
    changes_.push_back(ChangeEntry{seq, std::move(rects)});
    while (changes_.size() > remembered_changes) {
        changes_.pop_front();
    }
}

std::optional<std::vector<ChangedRect>> WebPage::changes_between(uint64_t from, uint64_t to) const {
    std::lock_guard guard(changes_lock_);
    std::vector<ChangedRect> out;
    for (uint64_t seq = from + 1; seq <= to && seq > from; ++seq) {
        const auto found = std::find_if(changes_.begin(), changes_.end(),
                                        [seq](const ChangeEntry& entry) { return entry.seq == seq; });
        if (found == changes_.end() || !found->rects) {
            return std::nullopt;
        }
        out.insert(out.end(), found->rects->begin(), found->rects->end());
    }
    return out;
}

void WebPage::count_stats(const std::function<void(PageStats&)>& count) {
    std::lock_guard guard(stats_lock_);
    count(stats_);
}

PageStats WebPage::take_page_stats() {
    std::lock_guard guard(stats_lock_);
    return std::exchange(stats_, PageStats{});
}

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

bool WebPage::take_picture_wanted() {
    return picture_wanted_.exchange(false);
}

std::optional<StampedPicture> WebPage::latest_picture(uint64_t since) const {
    picture_wanted_ = true;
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

void WebPage::set_error(std::optional<std::string> text) {
    std::lock_guard guard(error_lock_);
    error_ = std::move(text);
}

std::optional<std::string> WebPage::error() const {
    std::lock_guard guard(error_lock_);
    return error_;
}

void WebPage::hold_picture(std::shared_ptr<const PagePicture> picture) {
    std::lock_guard guard(held_lock_);
    held_ = std::move(picture);
}

std::shared_ptr<const PagePicture> WebPage::held_picture() const {
    std::lock_guard guard(held_lock_);
    return held_;
}

void WebPage::set_sound(PageSoundReader reader) {
    std::lock_guard guard(audio_lock_);
    sound_ = std::move(reader);
}

std::vector<float> WebPage::take_sound() {
    std::lock_guard guard(audio_lock_);
    return sound_ ? sound_->take() : std::vector<float>{};
}

void WebPage::set_share_handles(PageShareHandles handles) {
    std::lock_guard guard(share_lock_);
    if (share_) {
        close_share_handles(*share_);  // a set nobody took is replaced, not leaked
    }
    share_ = std::move(handles);
}

std::optional<PageShareHandles> WebPage::take_share_handles() {
    std::lock_guard guard(share_lock_);
    return std::exchange(share_, std::nullopt);
}

PageBufferMark WebPage::mark_buffer(size_t index) {
    std::lock_guard guard(busy_lock_);
    if (busy_.size() <= index) {
        busy_.resize(index + 1);
    }
    if (!busy_[index]) {
        busy_[index] = std::make_shared<std::atomic<uint32_t>>(0);
    }
    return busy_[index];
}

bool WebPage::buffer_in_use(size_t index) const {
    std::lock_guard guard(busy_lock_);
    return index < busy_.size() && busy_[index] && busy_[index].use_count() > 1;
}

void WebPage::set_label(std::string label) {
    std::lock_guard guard(label_lock_);
    label_ = std::move(label);
}

std::string WebPage::label() const {
    std::lock_guard guard(label_lock_);
    return label_;
}

}  // namespace tandra::web
