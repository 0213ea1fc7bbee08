#pragma once
// The status an output's sink keeps of itself, behind the lock "sink status", and the coarse phase
// derived from it. The sink writes it; the engine reads copies.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.h"
#include "base/named_lock.h"

namespace tandra::output {

enum class SinkState : uint8_t {
    Starting = 0,
    Live = 1,
    Reconnecting = 2,
    Stopped = 3,
    Failed = 4
};

struct SinkStatus {
    // Figures a network transport reports of itself; absent where the sink has none.
    std::optional<uint64_t> estimate_bps;  // the transport's bandwidth estimate
    std::optional<double> rtt_ms;
    // Written over the last whole second or more: plain network addresses and network sinks.
    std::optional<uint64_t> send_bps;
    std::optional<double> fps;
    std::optional<uint64_t> frames_published;
    std::optional<uint64_t> frames_dropped;
    // Sound packets a push left out after it first went live (counted in `dropped` too).
    std::optional<uint64_t> sound_dropped;
    std::optional<std::string> error;    // once set the sink counts as failed
    std::optional<std::string> phase;    // the connection's word: "live", "reconnecting", ...
    std::optional<std::string> note;     // a sentence shown with the phase
    std::optional<std::string> ingest;   // the ingest a Quillet connection uses now
    std::optional<std::string> network;  // the network card a push went out on, and a remark
    std::optional<std::string> network_note;
    std::optional<std::string> trouble;  // a problem report shown with the destination's health
    std::optional<float> loss;  // packet loss, 0 to 1
    std::vector<bool> rungs_active;  // per rung of a WHIP quality ladder: being sent
    std::optional<uint32_t> delay_secs;  // the stream delay's whole seconds, for a delayed sink
    uint32_t active_tracks = 0;
    uint64_t bytes = 0;  // for a finished file, its size on disk
    uint64_t packets = 0;
    uint64_t video_frames = 0;
    // From the first video packet's time to the end of the latest one, in the video's units.
    uint64_t media_span = 0;
    uint64_t dropped = 0;
    uint64_t start_dropped = 0;  // dropped before the sink first went live
    // Pictures its lane couldn't take after it went live (a writer too starved to keep taking
    // them): its writer never saw them, so its own counts leave them out. In `dropped` too.
    uint64_t lane_frames_dropped = 0;
    uint64_t keyframe_requests = 0;
    uint64_t publish_rejects = 0;
    uint64_t details_updates = 0;  // track details changes the Quillet library accepted
    // What a stream delay in front of the sink holds back now; filled in by the snapshots.
    uint64_t delay_held_bytes = 0;
    uint64_t delay_held_packets = 0;
    uint32_t reconnects = 0;
    uint32_t reconnect_attempt = 0;  // attempts in the current reconnection window
    uint32_t sessions = 0;
    bool single_quality = false;
    bool went_live = false;
    // When its first picture went out, written to its file or sent to its server: that picture's
    // own instant on the encode's time line (with the stream delay), not when a late encoder or
    // link let it go, so that with the file's length it spans the time from start to stop.
    std::optional<std::chrono::steady_clock::time_point> first_picture_at;
    // The stage of the last failed connection attempt: "lookup", "reach", "secure" or "answer".
    std::optional<std::string> stage;
    bool paused = false;
    bool finished = false;  // the sink's work has ended: always its last change
    // A file's timing pair as its writer last gave it: the pictures written and the ticks of
    // their time line. Copied unchanged; 0 for outputs that write no file.
    uint64_t written_frames = 0;
    uint64_t written_ticks = 0;
    friend bool operator==(const SinkStatus&, const SinkStatus&) = default;
};

// One party that hears of the sink's phase changes: a channel of capacity 4096 written without
// waiting, a count of the changes that did not fit, and the flag by which it gives up.
struct SinkObserver {
    Sender<SinkState> changes;
    std::shared_ptr<std::atomic<uint64_t>> missed;
    std::shared_ptr<std::atomic<bool>> gave_up;
};

// What a stream delay in front of the sink holds at one moment: the bytes of its packets, the time
// until the newest of them is due, and the time until it starts sending (0 once it has).
struct SinkDelayFigures {
    uint64_t held_bytes = 0;
    uint64_t due_in_ms = 0;
    uint64_t sending_in_ms = 0;
    friend bool operator==(const SinkDelayFigures&, const SinkDelayFigures&) = default;
};

// Changed only through a guard of `lock_sink_status`; "observers" is taken only while "sink
// status" is held, in that order.
struct SinkStatusCell {
    NamedLock<SinkStatus> status{"sink status"};
    NamedLock<std::vector<SinkObserver>> observers{"observers"};
    // For a sink behind a stream delay: reads the delay's figures, without a lock. Set by the
    // sink's start before the cell is shared, never changed after.
    std::function<SinkDelayFigures()> delay_figures;
    // The packets that delay holds now, read in the same way and set with `delay_figures`.
    std::function<uint64_t()> delay_packets;
    // For a sink behind a stream delay: gives up what the delay still holds, so a stream left to
    // play out its delay ends at once. Set with `delay_figures`.
    std::function<void()> cut_delay_short;
};

// Error: failed; finished: stopped; no phase word: starting; then "live", "reconnecting",
// "stopped", "failed" and "refused" by their exact bytes, any other word starting.
SinkState sink_state(const SinkStatus& status);

// The status held under "sink status". When it is let go and the phase differs from the one it
// had when taken, each observer is told the new phase once (one whose channel is full has its
// missed count raised; one that is gone or gave up is dropped from the list).
class SinkStatusGuard {
  public:
    explicit SinkStatusGuard(SinkStatusCell& cell);
    SinkStatusGuard(SinkStatusGuard&&) = delete;
    ~SinkStatusGuard();

    SinkStatus& operator*() const { return *status_; }
    SinkStatus* operator->() const { return &*status_; }
    SinkState noted() const { return noted_; }

  private:
    SinkStatusCell& cell_;
    NamedLock<SinkStatus>::Guard status_;
    SinkState noted_;
    int unwinding_;
};

inline SinkStatusGuard lock_sink_status(SinkStatusCell& cell) {
    return SinkStatusGuard(cell);
}

inline constexpr size_t observer_capacity = 4096;

// Adds `n` to the packets dropped on the way to the sink (the stream delay's drops).
void count_sink_drops(SinkStatusCell& cell, uint64_t n);

struct SinkSubscription {
    Receiver<SinkState> changes;
    std::shared_ptr<std::atomic<uint64_t>> missed;
    std::shared_ptr<std::atomic<bool>> gave_up;  // set it to stop hearing
    SinkState current = SinkState::Starting;
};

// Adds an observer and gives its receiving end with the phase as it is now.
SinkSubscription subscribe_sink_status(SinkStatusCell& cell);

// What an output says of itself when it is looked at or when it has finished. An empty report
// stands for an output that was no longer there.
struct OutputSnapshot {
    SinkStatus status;  // a copy of the sink's record
    SinkState sink_state = SinkState::Starting;
    std::optional<SinkDelayFigures> delay;  // none for a sink without a stream delay
    friend bool operator==(const OutputSnapshot&, const OutputSnapshot&) = default;
};

OutputSnapshot snapshot_of(const SinkStatus& status);

// A copy of the sink's status taken under "sink status", with its stream delay's figures when it
// has one (read after the lock is let go), whose held bytes and packets the copy's
// `delay_held_bytes` and `delay_held_packets` also carry.
OutputSnapshot sink_status_snapshot(SinkStatusCell& cell);

}  // namespace tandra::output
