#pragma once
// Handing one core event message to every subscriber of the model. Runs on the publisher's
// thread with the "subscribers" lock held and never waits: a subscriber that falls behind loses
// messages (and is told to resync), it never stalls the model or the saver.

#include <cstdint>
#include <vector>

#include "model/edit/transactions/core_event.h"
#include "model/edit/transactions/event_subscription.h"

namespace tandra {

// With `FanoutWake::later` the messages are queued without waking the subscribers, and the
// publisher calls wake_subscribers once its more urgent work is done.
enum class FanoutWake { at_once, later };

// Offers a copy of `message` to one subscriber; answers whether it stays in the list (false:
// its receiving end is gone). A message that finds the queue full is dropped and a resync with
// `rev` takes its place: queued at once if it fits, otherwise owed to the subscriber and
// delivered later (see event_subscription.h), so a full queue never hides the loss.
bool offer_to_subscriber(const CoreEvent& message, uint64_t rev, EventSubscriber& subscriber,
                         FanoutWake wake = FanoutWake::at_once);

// Offers the message to every subscriber that hears events, in list order, and removes, in place
// and keeping the order of the rest, those whose receiving end is gone.
void retain_live_subscribers(std::vector<EventSubscriber>& subscribers, const CoreEvent& message,
                             uint64_t rev, FanoutWake wake = FanoutWake::at_once);

// Wakes every subscriber that has something queued: the follow-up of a `FanoutWake::later`.
void wake_subscribers(const std::vector<EventSubscriber>& subscribers);

}  // namespace tandra
