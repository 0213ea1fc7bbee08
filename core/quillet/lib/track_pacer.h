#pragma once
// One track's frame pacer: a bounded queue with a thread of its own ("tandra-quillet-" and the
// pacer's name) that publishes each frame through the attached session, with pacing at the due
// time its time stamp gives on the link's shared anchor, or as soon as it is reached. Video
// pacers keep the stream decodable: after any loss they drop frames until the next keyframe.
// Audio pacers with a full queue drop their oldest frame. (The link's own pacer, over the core's
// session; the Quillet library's pacer is the same design over its frame sink.)

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/thread.h"
#include "quillet/session/quillet_session.h"

namespace tandra::quillet {

using PaceInstant = std::chrono::steady_clock::time_point;

// The time line all pacers of one link share: the first time stamp seen, tied to the moment it
// came, behind the lock "anchor".
class PacingAnchor {
  public:
    PaceInstant due_time(uint64_t time_us, PaceInstant now);

  private:
    std::mutex mutex_;
    uint64_t anchor_time_ = 0;
    std::optional<PaceInstant> anchor_instant_;
};

struct TrackPacerStats {
    uint64_t frames_in = 0;
    uint64_t frames_published = 0;
    uint64_t dropped = 0;
    uint64_t dropped_keyframe_wait = 0;
    uint64_t refused = 0;
    uint64_t bytes_published = 0;
    uint64_t keyframes_published = 0;
    uint64_t timestamps_back = 0;
    friend bool operator==(const TrackPacerStats&, const TrackPacerStats&) = default;
};

inline constexpr std::chrono::milliseconds pacer_longest_hold{200};

class TrackPacer {
  public:
    // Starts the pacer's thread; one the system cannot make leaves a pacer that queues and
    // drops but sends nothing.
    TrackPacer(std::string name, bool video, size_t queue_depth, bool pacing,
               std::shared_ptr<PacingAnchor> anchor);
    TrackPacer(const TrackPacer&) = delete;
    TrackPacer& operator=(const TrackPacer&) = delete;
    // Sends what is queued (to an attached session) and ends the thread.
    ~TrackPacer();

    // Whether the frame was queued without a drop. Empty bytes or a handle below 1 change
    // nothing and count as queued.
    bool push(int32_t track, std::vector<uint8_t> frame, uint64_t time_us, bool keyframe);
    // A session, or none to detach (the queued frames are dropped); a video pacer then waits for
    // a keyframe.
    void attach(std::shared_ptr<QuilletSession> session);
    TrackPacerStats stats() const;
    size_t queue_len() const;
    const std::string& name() const { return name_; }
    bool video() const { return video_; }

  private:
    struct Frame {
        std::vector<uint8_t> data;
        PaceInstant due;
        uint64_t time_us = 0;
        int32_t track = 0;
        bool keyframe = false;
    };
    void run();
    void flush_locked();

    const std::string name_;
    const bool video_;
    const size_t depth_;
    const bool pacing_;
    std::shared_ptr<PacingAnchor> anchor_;

    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::deque<Frame> queue_;
    std::shared_ptr<QuilletSession> session_;
    std::optional<uint64_t> last_time_;
    TrackPacerStats stats_;
    bool need_keyframe_ = false;
    bool stop_ = false;
    NamedThread thread_;  // last: it starts once the rest is made
};

// The pacers' queue depth from ORBISK_PACE_QUEUE_DEPTH: 60 when absent or unusable, below 4
// also 60, above 600 600.
size_t link_queue_depth();
// ORBISK_PACE_FRAMES: on when its first character is 1, t, T, y or Y.
bool link_pacing_enabled();

}  // namespace tandra::quillet
