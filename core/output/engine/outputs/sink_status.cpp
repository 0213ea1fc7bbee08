#include "output/engine/outputs/sink_status.h"

#include <exception>
#include <utility>

#include "base/fatal.h"

namespace tandra::output {

SinkState sink_state(const SinkStatus& status) {
    if (status.error) {
        return SinkState::Failed;
    }
    if (status.finished) {
        return SinkState::Stopped;
    }
    if (!status.phase) {
        return SinkState::Starting;
    }
    const std::string& word = *status.phase;
    if (word == "live") {
        return SinkState::Live;
    }
    if (word == "reconnecting") {
        return SinkState::Reconnecting;
    }
    if (word == "stopped") {
        return SinkState::Stopped;
    }
    if (word == "failed" || word == "refused") {
        return SinkState::Failed;
    }
    return SinkState::Starting;
}

SinkStatusGuard::SinkStatusGuard(SinkStatusCell& cell)
    : cell_(cell),
      status_(cell.status.strict()),
      noted_(sink_state(*status_)),
      unwinding_(std::uncaught_exceptions()) {}

SinkStatusGuard::~SinkStatusGuard() {
    if (std::uncaught_exceptions() > unwinding_) {
        return;  // the holder failed: the lock is left broken, and no one is told a doubtful phase
    }
    const SinkState now = sink_state(*status_);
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
    auto [changes_tx, changes_rx] = make_channel<SinkState>(observer_capacity);
    SinkSubscription subscription{std::move(changes_rx), std::make_shared<std::atomic<uint64_t>>(0),
                                  std::make_shared<std::atomic<bool>>(false), SinkState::Starting};
    SinkStatusGuard status(cell);
    subscription.current = status.noted();
    cell.observers.strict()->push_back(
        SinkObserver{std::move(changes_tx), subscription.missed, subscription.gave_up});
    return subscription;
}

void count_sink_drops(SinkStatusCell& cell, uint64_t n) {
    lock_sink_status(cell)->dropped += n;
}

OutputSnapshot snapshot_of(const SinkStatus& status) {
    return OutputSnapshot{status, sink_state(status), std::nullopt};
}

OutputSnapshot sink_status_snapshot(SinkStatusCell& cell) {
    OutputSnapshot snapshot;
    {
        SinkStatusGuard status(cell);
        snapshot = snapshot_of(*status);
    }
    if (cell.delay_figures) {
        snapshot.delay = cell.delay_figures();
        snapshot.status.delay_held_bytes = snapshot.delay->held_bytes;
        if (cell.delay_packets) {
            snapshot.status.delay_held_packets = cell.delay_packets();
        }
    }
    return snapshot;
}

}  // namespace tandra::output
