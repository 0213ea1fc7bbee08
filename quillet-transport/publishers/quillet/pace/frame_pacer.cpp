#include "quillet/pace/frame_pacer.h"

#include <pthread.h>

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace tandra::quillet {
namespace {

class SteadyTime : public PacerTime {
public:
    PaceClock::time_point now() override { return PaceClock::now(); }
    void sleep_for(PaceClock::duration duration) override { std::this_thread::sleep_for(duration); }
};

void name_thread(const std::string& name) {
    // The kernel keeps 15 bytes of a thread's name.
    std::string os_name = name.substr(0, 15);
    while (!os_name.empty() && (static_cast<unsigned char>(name[os_name.size()]) & 0xC0) == 0x80) {
        os_name.pop_back();
    }
    pthread_setname_np(pthread_self(), os_name.c_str());
}

}  // namespace

PaceClock::time_point PaceAnchor::due_time(uint64_t timestamp_us, PaceClock::time_point now) {
    using Ticks = PaceClock::duration;
    constexpr __int128 kTicksPerUs =
        std::chrono::duration_cast<Ticks>(std::chrono::microseconds(1)).count();
    constexpr __int128 kMin = std::numeric_limits<Ticks::rep>::min();
    constexpr __int128 kMax = std::numeric_limits<Ticks::rep>::max();
    std::lock_guard lock(mutex_);
    if (!anchor_instant_) {
        anchor_timestamp_ = timestamp_us;
        anchor_instant_ = now;
    } else if (timestamp_us < anchor_timestamp_) {
        const __int128 moved = static_cast<__int128>(anchor_instant_->time_since_epoch().count()) -
                               static_cast<__int128>(anchor_timestamp_ - timestamp_us) * kTicksPerUs;
        // When the clock cannot hold the earlier instant the anchor stays where it is.
        if (moved >= kMin) {
            *anchor_instant_ = PaceClock::time_point(Ticks(static_cast<Ticks::rep>(moved)));
        }
        anchor_timestamp_ = timestamp_us;
    }
    const __int128 due = static_cast<__int128>(anchor_instant_->time_since_epoch().count()) +
                         static_cast<__int128>(timestamp_us - anchor_timestamp_) * kTicksPerUs;
    // A due instant the clock cannot hold is taken as the latest it can.
    return PaceClock::time_point(Ticks(static_cast<Ticks::rep>(due > kMax ? kMax : due)));
}

FramePacer::FramePacer(std::string name, bool is_video, size_t queue_depth, bool paced,
                       std::shared_ptr<PaceAnchor> anchor, std::shared_ptr<PacerTime> time)
    : name_(std::move(name)),
      state_(std::make_shared<State>()),
      anchor_(anchor ? std::move(anchor) : std::make_shared<PaceAnchor>()),
      queue_depth_(queue_depth == 0 ? 1 : queue_depth),
      is_video_(is_video),
      paced_(paced),
      time_(time ? std::move(time) : std::make_shared<SteadyTime>()) {
    try {
        thread_ = std::thread([state = state_, is_video, t = time_,
                               thread_name = "tandra-quillet-" + name_] {
            name_thread(thread_name);
            pacer_loop(state, is_video, t);
        });
    } catch (const std::system_error&) {
        // A pacer without a thread still queues and drops; nothing is sent.
    }
}

FramePacer::~FramePacer() { stop(); }

bool FramePacer::push(int32_t track, const uint8_t* data, uint64_t length, uint64_t timestamp_us,
                      bool keyframe) {
    if (length == 0 || data == nullptr || track < 1) {
        return true;
    }
    const auto now = time_->now();
    const auto due = paced_ ? anchor_->due_time(timestamp_us, now) : now;
    PacedFrame frame{std::vector<uint8_t>(data, data + length), due, timestamp_us, track,
                     keyframe};
    bool result = true;
    {
        std::lock_guard lock(state_->mutex);
        State& s = *state_;
        s.counters.frames_in += 1;
        if (s.last_timestamp && timestamp_us <= *s.last_timestamp) {
            if (s.counters.timestamps_back++ == 0) {
                std::fprintf(stderr,
                             "[tandra-quillet] %s: a timestamp went back (%" PRIu64 " after %" PRIu64
                             " us); the ingest will drop such frames\n",
                             name_.c_str(), timestamp_us, *s.last_timestamp);
            }
        }
        s.last_timestamp = timestamp_us;
        const bool full = s.queue.size() >= queue_depth_;
        auto flush = [&] {
            s.counters.dropped += s.queue.size();
            s.queue.clear();
        };
        if (!s.sink) {
            s.counters.dropped += 1;
            if (is_video_) s.need_keyframe = true;
            result = false;
        } else if (is_video_ && s.need_keyframe && !keyframe) {
            s.counters.dropped += 1;
            s.counters.dropped_waiting_keyframe += 1;
            result = false;
        } else if (is_video_ && s.need_keyframe) {
            if (full) {
                flush();
                result = false;
            }
            s.need_keyframe = false;
            s.queue.push_back(std::move(frame));
        } else if (is_video_ && full && keyframe) {
            flush();
            s.need_keyframe = false;
            s.queue.push_back(std::move(frame));
            result = false;
        } else if (is_video_ && full) {
            s.counters.dropped += 1;
            s.counters.dropped_waiting_keyframe += 1;
            s.need_keyframe = true;
            result = false;
        } else if (!is_video_ && full) {
            s.queue.pop_front();
            s.counters.dropped += 1;
            s.queue.push_back(std::move(frame));
            result = false;
        } else {
            s.queue.push_back(std::move(frame));
        }
    }
    state_->wakeup.notify_one();
    return result;
}

void FramePacer::set_sink(std::shared_ptr<FrameSink> sink) {
    std::shared_ptr<FrameSink> previous;
    {
        std::lock_guard lock(state_->mutex);
        State& s = *state_;
        if (!sink) {
            s.counters.dropped += s.queue.size();
            s.queue.clear();
        }
        if (is_video_) {
            s.need_keyframe = true;
        }
        previous = std::move(s.sink);
        s.sink = std::move(sink);
    }
    // The previous connection is released outside the lock.
}

PacerStats FramePacer::stats() const {
    std::lock_guard lock(state_->mutex);
    return state_->counters;
}

size_t FramePacer::queued_frames() const {
    std::lock_guard lock(state_->mutex);
    return state_->queue.size();
}

void FramePacer::stop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->wakeup.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void FramePacer::pacer_loop(std::shared_ptr<State> state, bool is_video,
                            std::shared_ptr<PacerTime> time) {
    State& s = *state;
    for (;;) {
        PacedFrame frame;
        {
            std::unique_lock lock(s.mutex);
            s.wakeup.wait(lock, [&] { return !s.queue.empty() || s.stop; });
            if (s.queue.empty()) {
                return;
            }
            frame = std::move(s.queue.front());
            s.queue.pop_front();
        }
        const auto now = time->now();
        if (now < frame.due) {
            const auto wait = frame.due - now;
            time->sleep_for(wait < kMaxPaceSleep ? wait
                                                 : std::chrono::duration_cast<PaceClock::duration>(
                                                       kMaxPaceSleep));
        }
        std::shared_ptr<FrameSink> sink;
        {
            std::lock_guard lock(s.mutex);
            if (!s.sink) {
                s.counters.dropped += 1;
                if (is_video) s.need_keyframe = true;
                continue;
            }
            if (is_video && s.need_keyframe && !frame.keyframe) {
                s.counters.dropped += 1;
                s.counters.dropped_waiting_keyframe += 1;
                continue;
            }
            if (is_video && frame.keyframe) {
                s.need_keyframe = false;
            }
            sink = s.sink;
        }
        const int32_t result = sink->publish(frame.track, frame.data.data(), frame.data.size(),
                                             frame.timestamp, frame.keyframe);
        {
            std::lock_guard lock(s.mutex);
            if (result < 0) {
                s.counters.send_failed += 1;
                if (is_video) s.need_keyframe = true;
            } else {
                s.counters.frames_sent += 1;
                s.counters.bytes_sent += frame.data.size();
                if (frame.keyframe) s.counters.keyframes_sent += 1;
            }
        }
    }
}

size_t pace_queue_depth_from(const char* value) {
    constexpr size_t kDefault = 60;
    if (value == nullptr || *value == '\0') {
        return kDefault;
    }
    const char* begin = value;
    const char* end = value + std::strlen(value);
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-') return kDefault;
    }
    int64_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, parsed);
    if (ec != std::errc() || ptr != end) {
        return kDefault;
    }
    if (parsed < 4) return kDefault;
    if (parsed > 600) return 600;
    return static_cast<size_t>(parsed);
}

bool pace_frames_enabled_from(const char* value) {
    if (value == nullptr) return false;
    switch (value[0]) {
        case '1': case 't': case 'T': case 'y': case 'Y': return true;
        default: return false;
    }
}

size_t pace_queue_depth() { return pace_queue_depth_from(std::getenv("ORBISK_PACE_QUEUE_DEPTH")); }
bool pace_frames_enabled() { return pace_frames_enabled_from(std::getenv("ORBISK_PACE_FRAMES")); }

}  // namespace tandra::quillet
