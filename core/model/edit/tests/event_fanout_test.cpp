#include "model/edit/transactions/event_fanout.h"
#include "base/channel.h"
#include "model/commands/change_event.h"
#include "model/edit/transactions/core_event.h"
#include "model/edit/transactions/event_subscription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace tandra {
namespace {

CoreEvent commit(uint64_t rev) {
    return CoreEvents{rev, {CommittedEvent{rev, "Edit"}}};
}

// Messages compared as the front end would see them.
std::string text(const CoreEvent& message) {
    std::string out;
    EXPECT_TRUE(write_core_event_message(out, message));
    return out;
}

std::vector<std::string> texts(const std::vector<CoreEvent>& messages) {
    std::vector<std::string> out;
    for (const CoreEvent& message : messages) {
        out.push_back(text(message));
    }
    return out;
}

// Everything the subscription hands out without waiting.
std::vector<std::string> drain(EventSubscription& subscription) {
    std::vector<std::string> out;
    while (auto message = subscription.try_recv()) {
        out.push_back(text(*message));
    }
    return out;
}

// Subscribers in subscription order, with their receiving ends.
struct Fanout {
    std::vector<EventSubscriber> subscribers;
    std::vector<EventSubscription> subscriptions;

    explicit Fanout(size_t count) {
        for (size_t i = 0; i < count; ++i) {
            auto [subscriber, subscription] = make_event_subscription();
            subscribers.push_back(std::move(subscriber));
            subscriptions.push_back(std::move(subscription));
        }
    }

    // Publishes commits rev_from..rev_to.
    void publish(uint64_t rev_from, uint64_t rev_to) {
        for (uint64_t rev = rev_from; rev <= rev_to; ++rev) {
            retain_live_subscribers(subscribers, commit(rev), rev);
        }
    }
};

TEST(EventFanout, AnEmptySubscriberListIsLeftAlone) {
    std::vector<EventSubscriber> none;
    retain_live_subscribers(none, commit(1), 1);
    EXPECT_TRUE(none.empty());
}

TEST(EventFanout, EverySubscriberGetsTheSameMessagesInPublicationOrder) {
    Fanout fanout(3);
    fanout.publish(1, 2);
    retain_live_subscribers(fanout.subscribers, CoreSaveFailed{""}, 2);

    const std::vector<std::string> expected = texts({commit(1), commit(2), CoreSaveFailed{""}});
    for (EventSubscription& subscription : fanout.subscriptions) {
        EXPECT_EQ(drain(subscription), expected);
    }
    EXPECT_EQ(fanout.subscribers.size(), 3u);
}

// A subscriber that waits only for the end is offered nothing and stays in the list; it learns
// of the end once the list is gone.
TEST(EventFanout, ASubscriberToTheEndIsOfferedNothing) {
    Fanout fanout(1);
    auto ends = make_event_subscription(1);
    ends.subscriber.hears_events = false;
    fanout.subscribers.insert(fanout.subscribers.begin(), std::move(ends.subscriber));
    fanout.publish(1, 3);
    wake_subscribers(fanout.subscribers);
    EXPECT_EQ(fanout.subscribers.size(), 2u);
    EXPECT_EQ(drain(fanout.subscriptions[0]), texts({commit(1), commit(2), commit(3)}));
    auto none = ends.subscription.try_recv();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), RecvError::Empty);
    fanout.subscribers.clear();
    auto end = ends.subscription.recv();
    ASSERT_FALSE(end);
    EXPECT_EQ(end.error(), RecvError::Disconnected);
}

// Queued first and woken after: a subscriber asleep on its queue gets the same messages in the
// same order once the publisher wakes the list.
TEST(EventFanout, MessagesQueuedForALaterWakeReachASleepingSubscriber) {
    Fanout fanout(2);
    std::vector<std::string> got;
    std::thread consumer([&] {
        for (int i = 0; i < 2; ++i) {
            if (auto message = fanout.subscriptions[0].recv_timeout(std::chrono::seconds(60))) {
                got.push_back(text(*message));
            }
        }
    });
    retain_live_subscribers(fanout.subscribers, commit(1), 1, FanoutWake::later);
    retain_live_subscribers(fanout.subscribers, CoreSaveFailed{""}, 1, FanoutWake::later);
    wake_subscribers(fanout.subscribers);
    consumer.join();

    const std::vector<std::string> expected = texts({commit(1), CoreSaveFailed{""}});
    EXPECT_EQ(got, expected);
    EXPECT_EQ(drain(fanout.subscriptions[1]), expected);
}

TEST(EventFanout, AMessageTakesTheLastFreeSlotWithoutAResync) {
    Fanout fanout(1);
    fanout.publish(1, event_queue_capacity - 1);
    fanout.publish(event_queue_capacity, event_queue_capacity);

    const std::vector<std::string> got = drain(fanout.subscriptions[0]);
    ASSERT_EQ(got.size(), event_queue_capacity);
    EXPECT_EQ(got.back(), text(commit(event_queue_capacity)));
}

// The resync that stands in for a message lost to a full queue must reach the consumer even when
// the queue is still full at that moment.
TEST(EventFanout, AFullQueueStillLearnsToResyncOnceDrained) {
    Fanout fanout(1);
    fanout.publish(1, event_queue_capacity);
    retain_live_subscribers(fanout.subscribers, commit(2000), 2000);
    ASSERT_EQ(fanout.subscribers.size(), 1u);  // a full subscriber stays

    const std::vector<std::string> got = drain(fanout.subscriptions[0]);
    ASSERT_EQ(got.size(), event_queue_capacity + 1);
    EXPECT_EQ(got[event_queue_capacity - 1], text(commit(event_queue_capacity)));
    EXPECT_EQ(got.back(), text(CoreResync{2000}));
    EXPECT_FALSE(fanout.subscriptions[0].try_recv());
}

TEST(EventFanout, LossesWhileFullBecomeOneResyncWithTheLatestRevision) {
    Fanout fanout(1);
    fanout.publish(1, event_queue_capacity);
    fanout.publish(2000, 2003);
    retain_live_subscribers(fanout.subscribers, CoreSaveFailed{"disk full"}, 1500);

    const std::vector<std::string> got = drain(fanout.subscriptions[0]);
    ASSERT_EQ(got.size(), event_queue_capacity + 1);
    EXPECT_EQ(got.back(), text(CoreResync{2003}));
}

TEST(EventFanout, AnOwedResyncGoesAheadOfTheNextMessageOnceThereIsRoom) {
    Fanout fanout(1);
    EventSubscription& subscription = fanout.subscriptions[0];
    fanout.publish(1, event_queue_capacity);
    fanout.publish(2000, 2000);  // lost; a resync is owed

    std::vector<std::string> got;
    for (int i = 0; i < 2; ++i) {
        got.push_back(text(subscription.try_recv().value()));
    }
    fanout.publish(2001, 2001);  // the owed resync takes one free slot, this message the other

    std::vector<std::string> rest = drain(subscription);
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_EQ(got.size(), event_queue_capacity + 2);
    EXPECT_EQ(got[event_queue_capacity - 1], text(commit(event_queue_capacity)));
    EXPECT_EQ(got[event_queue_capacity], text(CoreResync{2000}));
    EXPECT_EQ(got.back(), text(commit(2001)));
}

TEST(EventFanout, ASubscriberWhoseConsumerIsGoneIsRemovedAndTheRestStillServed) {
    Fanout fanout(3);
    fanout.publish(1, 1);
    fanout.subscriptions[1] = EventSubscription();  // the middle consumer goes away
    fanout.publish(2, 2);

    ASSERT_EQ(fanout.subscribers.size(), 2u);
    // The survivors keep their order: the first and the last subscriber.
    fanout.subscriptions[0] = EventSubscription();
    fanout.publish(3, 3);
    ASSERT_EQ(fanout.subscribers.size(), 1u);
    EXPECT_EQ(drain(fanout.subscriptions[2]), texts({commit(1), commit(2), commit(3)}));
}

TEST(EventFanout, AFullSubscriberWhoseConsumerLeftIsRemovedByTheNextFanout) {
    Fanout fanout(2);
    fanout.publish(1, event_queue_capacity + 1);  // the first one's resync is owed
    fanout.subscriptions[0] = EventSubscription();
    fanout.publish(2000, 2000);
    EXPECT_EQ(fanout.subscribers.size(), 1u);
    EXPECT_EQ(drain(fanout.subscriptions[1]).back(), text(CoreResync{2000}));
}

TEST(EventSubscription, AnOwedResyncComesBeforeTheEndOfTheSubscription) {
    auto [subscriber, subscription] = make_event_subscription(2);
    EXPECT_TRUE(offer_to_subscriber(commit(1), 1, subscriber));
    EXPECT_TRUE(offer_to_subscriber(commit(2), 2, subscriber));
    EXPECT_TRUE(offer_to_subscriber(commit(3), 3, subscriber));
    subscriber = EventSubscriber();  // the model lets go of the subscriber

    EXPECT_EQ(text(subscription.recv().value()), text(commit(1)));
    EXPECT_EQ(text(subscription.recv_timeout(std::chrono::milliseconds(0)).value()),
              text(commit(2)));
    EXPECT_EQ(text(subscription.recv().value()), text(CoreResync{3}));
    EXPECT_EQ(subscription.recv().error(), RecvError::Disconnected);
    EXPECT_EQ(subscription.try_recv().error(), RecvError::Disconnected);
}

TEST(EventSubscription, AnEmptyLiveSubscriptionReportsEmptyOrTimedOut) {
    auto [subscriber, subscription] = make_event_subscription();
    EXPECT_EQ(subscription.try_recv().error(), RecvError::Empty);
    EXPECT_EQ(subscription.recv_timeout(std::chrono::milliseconds(0)).error(), RecvError::TimedOut);
}

// A consumer far slower than its publisher loses messages, but always ends up knowing the newest
// revision, and never sees the revisions of commits go backwards.
TEST(EventSubscription, ASlowConsumerAlwaysLearnsTheNewestRevision) {
    constexpr uint64_t last = 20000;
    auto [subscriber, subscription] = make_event_subscription(4);
    std::vector<EventSubscriber> subscribers;
    subscribers.push_back(std::move(subscriber));

    std::thread publisher([&] {
        for (uint64_t rev = 1; rev <= last; ++rev) {
            retain_live_subscribers(subscribers, commit(rev), rev);
        }
        subscribers.clear();
    });
    uint64_t newest = 0;
    uint64_t last_commit = 0;
    bool in_order = true;
    while (auto message = subscription.recv()) {
        if (const auto* events = std::get_if<CoreEvents>(&*message)) {
            in_order = in_order && events->rev > last_commit;
            last_commit = events->rev;
            newest = std::max(newest, events->rev);
        } else {
            newest = std::max(newest, std::get<CoreResync>(*message).rev);
        }
    }
    publisher.join();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(newest, last);
}

}  // namespace
}  // namespace tandra
