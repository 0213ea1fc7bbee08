#pragma once
// The model's subscriber list: what the model thread and the saver tell every subscriber, under
// the "subscribers" lock, without ever waiting for one.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/swap_cell.h"
#include "model/edit/transactions/core_event.h"
#include "model/edit/transactions/event_fanout.h"
#include "model/edit/transactions/event_subscription.h"
#include "model/state/model_state.h"

namespace tandra {

// What a subscriber receives: the events of a commit, a resync, or a failed save.
using ModelNotice = CoreEvent;

struct ModelSubscribers {
    std::mutex lock;  // "subscribers"
    std::vector<EventSubscriber> list;
};

// Offers the notice to every subscriber in list order: a full queue loses it (a resync with
// `rev` takes its place), a subscriber whose receiving end is gone leaves the list.
void notify_subscribers(ModelSubscribers& subscribers, const ModelNotice& notice, uint64_t rev);

// The same without waking the subscribers: the notice is queued for each, and they sleep on
// until wake_subscribers. Lets the model thread answer its caller before it pays for the
// subscribers' wake-ups, the notice being queued already when the answer arrives.
void notify_subscribers_unwoken(ModelSubscribers& subscribers, const ModelNotice& notice,
                                uint64_t rev);
void wake_subscribers(ModelSubscribers& subscribers);
// Wakes the subscriber at `index` in the list; false when the list is shorter. Lets the model
// thread wake them one by one and turn to a request that comes in between.
bool wake_subscriber(ModelSubscribers& subscribers, size_t index);

// A new subscriber's receiving end; its sending end joins the list.
EventSubscription add_subscriber(ModelSubscribers& subscribers);

// A subscriber that hears no events: its receiving end only waits for the model's end, which
// it reports as Disconnected. The model neither queues nor wakes anything for it.
EventSubscription add_end_subscriber(ModelSubscribers& subscribers);

// The cell every reader takes the published state from.
using SnapshotCell = SwapCell<ModelState>;

}  // namespace tandra
