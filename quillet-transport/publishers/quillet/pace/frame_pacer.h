// The frame pacer of one track of a Quillet output: a bounded queue with a thread of its own that
// takes frames off the queue, optionally holds each until the moment its timestamp calls for on
// the output's shared timeline, and hands it to the current connection. Video pacers drop delta
// frames after any loss until the next keyframe; audio pacers drop their oldest frame when full.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tandra::quillet {

using PaceClock = std::chrono::steady_clock;

// What a pacer sends through (the core's connection, with qlp_publish_frame): negative when the
// frame was not taken.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual int32_t publish(int32_t track, const uint8_t* data, uint64_t length,
                            uint64_t timestamp_us, bool keyframe) = 0;
};

// The clock and sleep of a pacer's thread; tests inject their own.
class PacerTime {
public:
    virtual ~PacerTime() = default;
    virtual PaceClock::time_point now() = 0;
    virtual void sleep_for(PaceClock::duration duration) = 0;
};

// The output's one timeline: the first timestamp seen is tied to the moment it arrived.
class PaceAnchor {
public:
    PaceClock::time_point due_time(uint64_t timestamp_us, PaceClock::time_point now);

private:
    std::mutex mutex_;
    uint64_t anchor_timestamp_ = 0;
    std::optional<PaceClock::time_point> anchor_instant_;
};

struct PacerStats {
    uint64_t frames_in = 0;
    uint64_t frames_sent = 0;
    uint64_t dropped = 0;
    uint64_t dropped_waiting_keyframe = 0;
    uint64_t send_failed = 0;
    uint64_t bytes_sent = 0;
    uint64_t keyframes_sent = 0;
    uint64_t timestamps_back = 0;
};

inline constexpr auto kMaxPaceSleep = std::chrono::milliseconds(200);

class FramePacer {
public:
    // Starts the thread "tandra-quillet-" + name; a depth of 0 becomes 1. Without `time` the
    // pacer uses the steady clock.
    FramePacer(std::string name, bool is_video, size_t queue_depth, bool paced,
               std::shared_ptr<PaceAnchor> anchor, std::shared_ptr<PacerTime> time = nullptr);
    ~FramePacer();
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // True when the frame was queued and nothing was dropped. Never waits for the network.
    bool push(int32_t track, const uint8_t* data, uint64_t length, uint64_t timestamp_us,
              bool keyframe);
    // Attaches a connection, or detaches it (null); the queue is emptied on a detach.
    void set_sink(std::shared_ptr<FrameSink> sink);
    PacerStats stats() const;
    size_t queued_frames() const;
    // Sends what is queued, ends the thread and waits for it.
    void stop();

    const std::string& name() const { return name_; }
    bool has_thread() const { return thread_.joinable(); }

private:
    struct PacedFrame {
        std::vector<uint8_t> data;
        PaceClock::time_point due;
        uint64_t timestamp = 0;
        int32_t track = 0;
        bool keyframe = false;
    };

    struct State {
        std::mutex mutex;
        std::condition_variable wakeup;
        std::optional<uint64_t> last_timestamp;
        std::deque<PacedFrame> queue;
        std::shared_ptr<FrameSink> sink;
        PacerStats counters;
        bool need_keyframe = false;
        bool stop = false;
    };

    static void pacer_loop(std::shared_ptr<State> state, bool is_video,
                           std::shared_ptr<PacerTime> time);

    std::string name_;
    std::shared_ptr<State> state_;
    std::shared_ptr<PaceAnchor> anchor_;
    size_t queue_depth_;
    std::thread thread_;
    bool is_video_;
    bool paced_;
    std::shared_ptr<PacerTime> time_;
};

// The depth from ORBISK_PACE_QUEUE_DEPTH: 60 unless an integer from 4 (600 at most).
size_t pace_queue_depth();
// Whether ORBISK_PACE_FRAMES starts with 1, t, T, y or Y.
bool pace_frames_enabled();
// The rules of the two above over a value (null: unset).
size_t pace_queue_depth_from(const char* value);
bool pace_frames_enabled_from(const char* value);

}  // namespace tandra::quillet
