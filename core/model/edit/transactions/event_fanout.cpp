#include "model/edit/transactions/event_fanout.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <optional>

namespace tandra {
namespace {

enum class Offered { queued, full, gone };

Offered offer(const EventSubscriber& subscriber, CoreEvent message, FanoutWake wake) {
    auto sent = wake == FanoutWake::at_once
                    ? subscriber.sender.try_send(std::move(message))
                    : subscriber.sender.try_send_unwoken(std::move(message));
    if (sent) {
        return Offered::queued;
    }
    return sent.error().kind == SendErrorKind::Full ? Offered::full : Offered::gone;
}

}  // namespace

bool offer_to_subscriber(const CoreEvent& message, uint64_t rev, EventSubscriber& subscriber,
                         FanoutWake wake) {
    // Without a shared state (a hand-made subscriber) a refused resync can only be dropped.
    PendingResync fallback;
    PendingResync& pending = subscriber.pending ? *subscriber.pending : fallback;
    std::lock_guard lock(pending.lock);

    // An owed resync goes ahead of this message, so that the consumer never sees a message sent
    // after a loss before it learns of the loss.
    if (pending.rev) {
        switch (offer(subscriber, CoreResync{*pending.rev}, wake)) {
            case Offered::queued:
                pending.rev.reset();
                break;
            case Offered::full:
                // This message is lost as well; the one owed resync covers both.
                pending.rev = std::max(*pending.rev, rev);
                return true;
            case Offered::gone:
                return false;
        }
    }

    switch (offer(subscriber, message, wake)) {
        case Offered::queued:
            return true;
        case Offered::gone:
            return false;
        case Offered::full:
            break;
    }
    // The queue is full: the message is dropped and a resync stands in for it. When even the
    // resync finds no room it is owed rather than dropped (dropping it would leave the consumer
    // unaware that it missed anything). A receiver that went away in between is noticed by the
    // next fan-out.
    if (offer(subscriber, CoreResync{rev}, wake) == Offered::full) {
        pending.rev = rev;
    }
    return true;
}

void retain_live_subscribers(std::vector<EventSubscriber>& subscribers, const CoreEvent& message,
                             uint64_t rev, FanoutWake wake) {
    // Compacted by hand so that the subscribers are offered the message strictly in list order.
    size_t kept = 0;
    for (size_t at = 0; at < subscribers.size(); ++at) {
        if (!subscribers[at].hears_events ||
            offer_to_subscriber(message, rev, subscribers[at], wake)) {
            if (kept != at) {
                subscribers[kept] = std::move(subscribers[at]);
            }
            ++kept;
        }
    }
    subscribers.erase(subscribers.begin() + static_cast<std::ptrdiff_t>(kept), subscribers.end());
}

void wake_subscribers(const std::vector<EventSubscriber>& subscribers) {
    for (const EventSubscriber& subscriber : subscribers) {
        if (subscriber.hears_events) {
            subscriber.sender.wake();
        }
    }
}

}  // namespace tandra
