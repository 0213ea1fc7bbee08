#pragma once
// One subscriber of the model's core event messages: a bounded queue whose sending end the model
// keeps in its subscribers list and whose receiving end belongs to one consumer.
//
// Besides the queue, both ends share the subscriber's "resync pending" state. A message that
// finds the queue full is lost, and the resync offered in its place usually finds it full too; if
// that resync were simply dropped, the consumer would never learn that it missed something and
// would show a stale state until some later message happened to get through. So a refused resync
// is remembered instead, and is delivered by whichever end gets there first: the publisher puts
// it into the queue ahead of its next message once there is room, or the receiving end hands it
// out once the consumer has drained the queue. Neither end ever waits for the other.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/channel.h"
#include "model/edit/transactions/core_event.h"

namespace tandra {

// Room of each subscriber's queue, in messages.
inline constexpr size_t event_queue_capacity = 1024;

// The resync a subscriber is owed. Lock order: this lock, then the queue's own.
struct PendingResync {
    std::mutex lock;              // the "resync pending" lock
    std::optional<uint64_t> rev;  // set: a resync with this revision is owed
};

// The publisher's end, kept in the model's subscribers list.
struct EventSubscriber {
    Sender<CoreEvent> sender;
    std::shared_ptr<PendingResync> pending;
    // False for a subscriber that waits only for the model's end: it is offered no message and
    // never woken, and its receiving end reports Disconnected once the list is gone. It stays in
    // the list until then.
    bool hears_events = true;
};

struct EventSubscriptionEnds;

// A new subscriber with a queue of `capacity` messages (0 is taken as 1).
EventSubscriptionEnds make_event_subscription(size_t capacity = event_queue_capacity);

// The consumer's end. Messages come in the order they were sent; an owed resync comes after
// every message queued before the loss and before anything sent after it. Meant for one
// consuming thread. Dropping it ends the subscription: the next fan-out removes the subscriber.
class EventSubscription {
  public:
    using RecvResult = std::expected<CoreEvent, RecvError>;

    // Belongs to no subscriber and reports Disconnected.
    EventSubscription() = default;

    // A message, or Empty or Disconnected; never waits.
    RecvResult try_recv();
    // Waits without limit; fails only with Disconnected, after every message and an owed resync
    // were taken.
    RecvResult recv();
    // Waits at most `timeout`; fails with TimedOut or Disconnected.
    RecvResult recv_timeout(std::chrono::milliseconds timeout);

  private:
    friend EventSubscriptionEnds make_event_subscription(size_t capacity);
    EventSubscription(Receiver<CoreEvent> receiver, std::shared_ptr<PendingResync> pending)
        : receiver_(std::move(receiver)), pending_(std::move(pending)) {}

    // A queued message, else the owed resync, else Disconnected; nothing while simply empty.
    std::optional<RecvResult> take_queued_or_owed();

    Receiver<CoreEvent> receiver_;
    std::shared_ptr<PendingResync> pending_;
};

struct EventSubscriptionEnds {
    EventSubscriber subscriber;
    EventSubscription subscription;
};

}  // namespace tandra
