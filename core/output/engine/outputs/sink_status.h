#pragma once
// The status an output's sink keeps of itself, behind the lock "sink status", and the coarse phase
// derived from it. The sink writes it; the engine reads copies.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/channel.h"
#include "base/named_lock.h"

namespace tandra::output {

enum class SinkPhase : uint8_t { Starting = 0, Live = 1, Reconnecting = 2, Stopped = 3, Failed = 4 };

struct SinkStatus {
    std::optional<std::string> state;  // the connection's word: "live", "reconnecting", ...
    std::optional<std::string> error;  // once set the sink counts as failed
    std::optional<std::string> note;
    uint64_t bytes = 0;
    uint64_t packets = 0;
    uint64_t video_frames = 0;
    uint64_t dropped = 0;
    bool paused = false;
    bool finished = false;  // the sink's work has ended
    // A file's timing pair as its writer last gave it: the pictures written and the ticks of
    // their time line. Copied unchanged; 0 for outputs that write no file.
    uint64_t written_frames = 0;
    uint64_t written_ticks = 0;
    friend bool operator==(const SinkStatus&, const SinkStatus&) = default;
};

// One party that hears of the sink's phase changes: a channel of capacity 4096 written without
// waiting, a count of the changes that did not fit, and the flag by which it gives up.
struct SinkObserver {
    Sender<SinkPhase> changes;
    std::shared_ptr<std::atomic<uint64_t>> missed;
    std::shared_ptr<std::atomic<bool>> gave_up;
};

// Changed only through a guard of `lock_sink_status`; "observers" is taken only while "sink
// status" is held, in that order.
struct SinkStatusCell {
    NamedLock<SinkStatus> status{"sink status"};
    NamedLock<std::vector<SinkObserver>> observers{"observers"};
};

// Error: failed; finished: stopped; no state word: starting; then "live", "reconnecting",
// "stopped", "failed" and "refused" by their exact bytes, any other word starting.
SinkPhase sink_phase(const SinkStatus& status);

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
    SinkPhase noted() const { return noted_; }

  private:
    SinkStatusCell& cell_;
    NamedLock<SinkStatus>::Guard status_;
    SinkPhase noted_;
    int unwinding_;
};

inline SinkStatusGuard lock_sink_status(SinkStatusCell& cell) { return SinkStatusGuard(cell); }

inline constexpr size_t observer_capacity = 4096;

struct SinkSubscription {
    Receiver<SinkPhase> changes;
    std::shared_ptr<std::atomic<uint64_t>> missed;
    std::shared_ptr<std::atomic<bool>> gave_up;  // set it to stop hearing
    SinkPhase current = SinkPhase::Starting;
};

// Adds an observer and gives its receiving end with the phase as it is now.
SinkSubscription subscribe_sink_status(SinkStatusCell& cell);

// What an output says of itself when it is looked at or when it has finished. An empty report
// stands for an output that was no longer there.
struct OutputSnapshot {
    std::optional<std::string> state;
    std::optional<std::string> error;
    std::optional<std::string> note;
    SinkPhase phase = SinkPhase::Starting;
    uint64_t bytes = 0;
    uint64_t packets = 0;
    uint64_t video_frames = 0;
    uint64_t dropped = 0;
    bool paused = false;
    uint64_t written_frames = 0;  // a file's timing pair, as in `SinkStatus`
    uint64_t written_ticks = 0;
    friend bool operator==(const OutputSnapshot&, const OutputSnapshot&) = default;
};

OutputSnapshot snapshot_of(const SinkStatus& status);

}  // namespace tandra::output
