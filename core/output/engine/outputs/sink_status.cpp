#include "output/engine/outputs/sink_status.h"

#include <exception>
#include <utility>

#include "base/fatal.h"

namespace tandra::output {

SinkPhase sink_phase(const SinkStatus& status) {
    if (status.error) {
        return SinkPhase::Failed;
    }
    if (status.finished) {
        return SinkPhase::Stopped;
    }
    if (!status.state) {
        return SinkPhase::Starting;
    }
    const std::string& word = *status.state;
    if (word == "live") {
        return SinkPhase::Live;
    }
    if (word == "reconnecting") {
        return SinkPhase::Reconnecting;
    }
    if (word == "stopped") {
        return SinkPhase::Stopped;
    }
    if (word == "failed" || word == "refused") {
        return SinkPhase::Failed;
    }
    return SinkPhase::Starting;
}

SinkStatusGuard::SinkStatusGuard(SinkStatusCell& cell)
    : cell_(cell),
      status_(cell.status.strict()),
      noted_(sink_phase(*status_)),
      unwinding_(std::uncaught_exceptions()) {}

SinkStatusGuard::~SinkStatusGuard() {
    if (std::uncaught_exceptions() > unwinding_) {
        return;  // the holder failed: the lock is left broken, and no one is told a doubtful phase
    }
    const SinkPhase now = sink_phase(*status_);
    if (now == noted_) {
        return;
    }
    try {
        auto observers = cell_.observers.strict();
        std::erase_if(*observers, [&](SinkObserver& observer) {
            if (observer.gave_up->load(std::memory_order_acquire)) {
                return true;
            }
            auto sent = observer.changes.try_send(now);
            if (sent) {
                return false;
            }
            if (sent.error().kind == SendErrorKind::Full) {
                observer.missed->fetch_add(1, std::memory_order_relaxed);
                return false;
            }
            return true;
        });
    } catch (const BrokenLock& broken) {
        fatal(broken.what());
    }
}

SinkSubscription subscribe_sink_status(SinkStatusCell& cell) {
    auto [changes_tx, changes_rx] = make_channel<SinkPhase>(observer_capacity);
    SinkSubscription subscription{std::move(changes_rx),
                                  std::make_shared<std::atomic<uint64_t>>(0),
                                  std::make_shared<std::atomic<bool>>(false), SinkPhase::Starting};
    SinkStatusGuard status(cell);
    subscription.current = status.noted();
    cell.observers.strict()->push_back(
        SinkObserver{std::move(changes_tx), subscription.missed, subscription.gave_up});
    return subscription;
}

OutputSnapshot snapshot_of(const SinkStatus& status) {
    return OutputSnapshot{status.state,  status.error,   status.note,
                          sink_phase(status), status.bytes, status.packets,
                          status.video_frames, status.dropped, status.paused,
                          status.written_frames, status.written_ticks};
}

}  // namespace tandra::output
