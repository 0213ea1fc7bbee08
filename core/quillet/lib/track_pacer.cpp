#include "quillet/lib/track_pacer.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/format.h>

namespace tandra::quillet {

PaceInstant PacingAnchor::due_time(uint64_t time_us, PaceInstant now) {
    std::lock_guard lock(mutex_);
    if (!anchor_instant_) {
        anchor_time_ = time_us;
        anchor_instant_ = now;
    } else if (time_us < anchor_time_) {
        const uint64_t back = anchor_time_ - time_us;
        const auto since_epoch = anchor_instant_->time_since_epoch();
        if (std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count() >=
            static_cast<int64_t>(std::min<uint64_t>(back, INT64_MAX))) {
            *anchor_instant_ -= std::chrono::microseconds(back);
        }
        anchor_time_ = time_us;
    }
    const uint64_t ahead = time_us - anchor_time_;
    return *anchor_instant_ + std::chrono::microseconds(static_cast<int64_t>(
                                  std::min<uint64_t>(ahead, INT64_MAX / 1000)));
}

TrackPacer::TrackPacer(std::string name, bool video, size_t queue_depth, bool pacing,
                       std::shared_ptr<PacingAnchor> anchor)
    : name_(std::move(name)),
      video_(video),
      depth_(std::max<size_t>(queue_depth, 1)),
      pacing_(pacing),
      anchor_(anchor ? std::move(anchor) : std::make_shared<PacingAnchor>()) {
    try {
        thread_ = NamedThread("tandra-quillet-" + name_, [this] { run(); });
    } catch (const std::system_error&) {
        // No thread: frames are queued and dropped as usual, nothing is sent.
    }
}

TrackPacer::~TrackPacer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wakeup_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TrackPacer::flush_locked() {
    stats_.dropped += queue_.size();
    queue_.clear();
}

bool TrackPacer::push(int32_t track, std::vector<uint8_t> frame, uint64_t time_us, bool keyframe) {
    if (frame.empty() || track < 1) {
        return true;
    }
    const PaceInstant now = std::chrono::steady_clock::now();
    const PaceInstant due = pacing_ ? anchor_->due_time(time_us, now) : now;
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        ++stats_.frames_in;
        if (last_time_ && time_us <= *last_time_) {
            if (stats_.timestamps_back++ == 0) {
                std::fputs(fmt::format("[tandra-quillet] {}: a timestamp went back ({} after {} "
                                       "us); the ingest will drop such frames\n",
                                       name_, time_us, *last_time_)
                               .c_str(),
                           stderr);
            }
        }
        last_time_ = time_us;
        const bool full = queue_.size() >= depth_;
        Frame entry{std::move(frame), due, time_us, track, keyframe};
        if (!session_) {
            ++stats_.dropped;
            if (video_) {
                need_keyframe_ = true;
            }
        } else if (video_ && need_keyframe_ && !keyframe) {
            ++stats_.dropped;
            ++stats_.dropped_keyframe_wait;
        } else if (video_ && keyframe) {
            queued = !full;
            if (full) {
                flush_locked();
            }
            need_keyframe_ = false;
            queue_.push_back(std::move(entry));
        } else if (video_ && full) {
            ++stats_.dropped;
            ++stats_.dropped_keyframe_wait;
            need_keyframe_ = true;
        } else if (!video_ && full) {
            queue_.pop_front();
            ++stats_.dropped;
            queue_.push_back(std::move(entry));
        } else {
            queue_.push_back(std::move(entry));
            queued = true;
        }
    }
    wakeup_.notify_one();
    return queued;
}

void TrackPacer::attach(std::shared_ptr<QuilletSession> session) {
    std::lock_guard lock(mutex_);
    if (!session) {
        flush_locked();
    }
    if (video_) {
        need_keyframe_ = true;
    }
    session_ = std::move(session);
}

TrackPacerStats TrackPacer::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

size_t TrackPacer::queue_len() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void TrackPacer::run() {
    for (;;) {
        Frame frame;
        {
            std::unique_lock lock(mutex_);
            wakeup_.wait(lock, [this] { return !queue_.empty() || stop_; });
            if (queue_.empty()) {
                return;
            }
            frame = std::move(queue_.front());
            queue_.pop_front();
        }
        const PaceInstant now = std::chrono::steady_clock::now();
        if (now < frame.due) {
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(frame.due - now, pacer_longest_hold));
        }
        std::shared_ptr<QuilletSession> session;
        {
            std::lock_guard lock(mutex_);
            if (!session_) {
                ++stats_.dropped;
                if (video_) {
                    need_keyframe_ = true;
                }
                continue;
            }
            if (video_ && need_keyframe_ && !frame.keyframe) {
                ++stats_.dropped;
                ++stats_.dropped_keyframe_wait;
                continue;
            }
            if (video_ && frame.keyframe) {
                need_keyframe_ = false;
            }
            session = session_;
        }
        const int32_t result =
            session->publish_frame(frame.track, frame.data, frame.time_us, frame.keyframe);
        std::lock_guard lock(mutex_);
        if (result < 0) {
            ++stats_.refused;
            if (video_) {
                need_keyframe_ = true;
            }
        } else {
            ++stats_.frames_published;
            stats_.bytes_published += frame.data.size();
            if (frame.keyframe) {
                ++stats_.keyframes_published;
            }
        }
    }
}

size_t link_queue_depth() {
    const char* value = std::getenv("ORBISK_PACE_QUEUE_DEPTH");
    if (!value || !*value) {
        return 60;
    }
    const char* start = value + (*value == '+' ? 1 : 0);
    int64_t number = 0;
    const char* end = value + std::strlen(value);
    const auto [rest, error] = std::from_chars(*value == '+' ? start : value, end, number);
    if (error != std::errc{} || rest != end || (*value == '+' && start == end)) {
        return 60;
    }
    if (number < 4) {
        return 60;
    }
    return number > 600 ? 600 : static_cast<size_t>(number);
}

bool link_pacing_enabled() {
    const char* value = std::getenv("ORBISK_PACE_FRAMES");
    if (!value) {
        return false;
    }
    const char c = value[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

}  // namespace tandra::quillet
