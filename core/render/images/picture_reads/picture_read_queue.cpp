#include "render/images/picture_reads/picture_read_queue.h"

#include <algorithm>
#include <functional>

namespace tandra::render {
namespace {

bool take_out(std::deque<std::string>& queue, const std::string& path) {
    const auto at = std::find(queue.begin(), queue.end(), path);
    if (at == queue.end()) {
        return false;
    }
    queue.erase(at);
    return true;
}

bool holds(const std::deque<std::string>& queue, const std::string& path) {
    return std::find(queue.begin(), queue.end(), path) != queue.end();
}

}  // namespace

void PictureReadQueue::request(const std::string& path, bool later) {
    {
        std::lock_guard lock(mutex_);
        if (later) {
            if (holds(now_, path) || holds(later_, path)) {
                return;
            }
            later_.push_back(path);
        } else {
            take_out(later_, path);
            if (holds(now_, path)) {
                return;
            }
            now_.push_back(path);
        }
    }
    // A reader serving only the "now" queue may wait beside the others: every waiter looks.
    ready_.notify_all();
}

void PictureReadQueue::promote(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        if (!take_out(later_, path)) {
            return;
        }
        now_.push_back(path);
    }
    ready_.notify_all();
}

void PictureReadQueue::keep_only(const std::function<bool(const std::string&)>& wanted) {
    std::lock_guard lock(mutex_);
    std::erase_if(now_, [&](const std::string& path) { return !wanted(path); });
    std::erase_if(later_, [&](const std::string& path) { return !wanted(path); });
}

std::optional<std::string> PictureReadQueue::take(const std::atomic<bool>& now_only) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (closed_) {
            return std::nullopt;
        }
        std::deque<std::string>* from = !now_.empty()                   ? &now_
                                        : !now_only.load() && !later_.empty() ? &later_
                                                                        : nullptr;
        if (from != nullptr) {
            std::string path = std::move(from->front());
            from->pop_front();
            return path;
        }
        ready_.wait(lock);
    }
}

void PictureReadQueue::wake_all() {
    { std::lock_guard lock(mutex_); }
    ready_.notify_all();
}

void PictureReadQueue::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    ready_.notify_all();
}

std::vector<std::string> PictureReadQueue::waiting_now() const {
    std::lock_guard lock(mutex_);
    return {now_.begin(), now_.end()};
}

std::vector<std::string> PictureReadQueue::waiting_later() const {
    std::lock_guard lock(mutex_);
    return {later_.begin(), later_.end()};
}

}  // namespace tandra::render
