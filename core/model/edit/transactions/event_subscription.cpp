#include "model/edit/transactions/event_subscription.h"

#include <utility>

namespace tandra {

std::optional<EventSubscription::RecvResult> EventSubscription::take_queued_or_owed() {
    std::unique_lock<std::mutex> lock;
    if (pending_) {
        lock = std::unique_lock(pending_->lock);
    }
    // Looked at under the lock, so that an empty queue and an owed resync are seen together:
    // while a resync is owed the publisher queues nothing, so everything still queued was sent
    // before the loss and goes first.
    RecvResult taken = receiver_.try_recv();
    if (taken) {
        return taken;
    }
    if (pending_ && pending_->rev) {
        const uint64_t rev = *pending_->rev;
        pending_->rev.reset();
        return CoreEvent(CoreResync{rev});
    }
    if (taken.error() == RecvError::Disconnected) {
        return taken;
    }
    return std::nullopt;
}

EventSubscription::RecvResult EventSubscription::try_recv() {
    if (auto taken = take_queued_or_owed()) {
        return std::move(*taken);
    }
    return std::unexpected(RecvError::Empty);
}

// The waits below run without the "resync pending" lock: the publisher must never wait for the
// consumer. A resync can only become owed once the queue is full, which ends the wait anyway.
EventSubscription::RecvResult EventSubscription::recv() {
    if (auto taken = take_queued_or_owed()) {
        return std::move(*taken);
    }
    RecvResult waited = receiver_.recv();
    if (waited) {
        return waited;
    }
    auto taken = take_queued_or_owed();
    return taken ? std::move(*taken) : std::move(waited);
}

EventSubscription::RecvResult EventSubscription::recv_timeout(std::chrono::milliseconds timeout) {
    if (auto taken = take_queued_or_owed()) {
        return std::move(*taken);
    }
    RecvResult waited = receiver_.recv_timeout(timeout);
    if (waited) {
        return waited;
    }
    auto taken = take_queued_or_owed();
    return taken ? std::move(*taken) : std::move(waited);
}

EventSubscriptionEnds make_event_subscription(size_t capacity) {
    auto [sender, receiver] = make_channel<CoreEvent>(capacity);
    auto pending = std::make_shared<PendingResync>();
    return {EventSubscriber{std::move(sender), pending},
            EventSubscription(std::move(receiver), pending)};
}

}  // namespace tandra
