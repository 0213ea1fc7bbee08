#include "model/collection/model_notices.h"

namespace tandra {

void notify_subscribers(ModelSubscribers& subscribers, const ModelNotice& notice, uint64_t rev) {
    std::lock_guard held(subscribers.lock);
    retain_live_subscribers(subscribers.list, notice, rev);
}

void notify_subscribers_unwoken(ModelSubscribers& subscribers, const ModelNotice& notice,
                                uint64_t rev) {
    std::lock_guard held(subscribers.lock);
    retain_live_subscribers(subscribers.list, notice, rev, FanoutWake::later);
}

void wake_subscribers(ModelSubscribers& subscribers) {
    std::lock_guard held(subscribers.lock);
    wake_subscribers(subscribers.list);
}

bool wake_subscriber(ModelSubscribers& subscribers, size_t index) {
    std::lock_guard held(subscribers.lock);
    if (index >= subscribers.list.size()) {
        return false;
    }
    if (subscribers.list[index].hears_events) {
        subscribers.list[index].sender.wake();
    }
    return true;
}

EventSubscription add_subscriber(ModelSubscribers& subscribers) {
    auto ends = make_event_subscription();
    std::lock_guard held(subscribers.lock);
    subscribers.list.push_back(std::move(ends.subscriber));
    return std::move(ends.subscription);
}

EventSubscription add_end_subscriber(ModelSubscribers& subscribers) {
    auto ends = make_event_subscription(1);
    ends.subscriber.hears_events = false;
    std::lock_guard held(subscribers.lock);
    subscribers.list.push_back(std::move(ends.subscriber));
    return std::move(ends.subscription);
}

}  // namespace tandra
