// How topic values and events reach the connections' queues.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "control/controller/publication.h"
#include "json/text_reader.h"

namespace tandra::control {
namespace {

json::Value parse(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(json::Value());
}

std::vector<ListenerMessage> drain(Receiver<ListenerMessage>& queue) {
    std::vector<ListenerMessage> out;
    while (auto message = queue.try_recv()) {
        out.push_back(std::move(*message));
    }
    return out;
}

TEST(TopicPublication, SendsAValueOnlyWhenItChangedUnlessForced) {
    ControllerShared shared;
    auto queue = subscribe(shared);
    EXPECT_TRUE(publish_topic(shared, "theme", parse(R"({"a":1,"b":[true]})"), false));
    // The same members in another order are the same value.
    EXPECT_FALSE(publish_topic(shared, "theme", parse(R"({"b":[true],"a":1})"), false));
    EXPECT_EQ(drain(queue).size(), 1U);

    EXPECT_TRUE(publish_topic(shared, "theme", parse(R"({"a":1,"b":[true]})"), true));
    EXPECT_TRUE(publish_topic(shared, "theme", parse(R"({"a":2})"), false));
    EXPECT_TRUE(publish_topic(shared, "update", parse(R"({"a":2})"), false));
    const auto messages = drain(queue);
    ASSERT_EQ(messages.size(), 3U);
    const auto& last = std::get<TopicState>(messages[2]);
    EXPECT_EQ(last.topic, "update");
    EXPECT_EQ(last.value, parse(R"({"a":2})"));
    EXPECT_EQ(cached_topic(shared, "theme"), parse(R"({"a":2})"));
    EXPECT_EQ(cached_topic(shared, "stats"), std::nullopt);
}

TEST(TopicPublication, EmitsTableEventsUnderTheirTopicAndPushName) {
    struct Case {
        const char* name;
        const char* topic;  // nullptr: nothing is sent
        const char* client_name;
    };
    const std::vector<Case> cases = {
        {"activity.follow", "activity", "activity"},
        {"obs.custom_event", "activity", "obs.customEvent"},
        {"scene.changed", "scenes", "scene.changed"},
        {"obs.customEvent", nullptr, nullptr},
        {"stream.started", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerShared shared;
        auto queue = subscribe(shared);
        emit_event(shared, c.name, parse(R"({"x":1})"));
        const auto messages = drain(queue);
        if (c.topic == nullptr) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1U);
        const auto& event = std::get<ControllerEvent>(messages[0]);
        EXPECT_EQ(event.topic, c.topic);
        EXPECT_EQ(event.name, c.name);
        EXPECT_EQ(event.client_name, c.client_name);
        EXPECT_EQ(event.data, parse(R"({"x":1})"));
    }
}

TEST(TopicPublication, DropsAConnectionWhoseQueueFillsAndKeepsTheOthersInOrder) {
    ControllerShared shared;
    auto stalled = subscribe(shared);
    auto reader = subscribe(shared);
    std::vector<uint64_t> seen;
    for (uint64_t i = 0; i <= listener_queue_slots; ++i) {
        EXPECT_TRUE(publish_topic(shared, "stats", json::Value(i), false));
        for (const auto& message : drain(reader)) {
            seen.push_back(std::get<uint64_t>(std::get<TopicState>(message).value.data));
        }
    }
    ASSERT_EQ(seen.size(), listener_queue_slots + 1);
    for (uint64_t i = 0; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i], i);
    }
    // The stalled connection got the first 4096 and then lost its queue.
    EXPECT_EQ(drain(stalled).size(), listener_queue_slots);
    EXPECT_EQ(stalled.try_recv().error(), RecvError::Disconnected);
    EXPECT_EQ(shared.listeners.strict()->size(), 1U);
}

TEST(TopicPublication, ForgetsAConnectionThatClosedAtTheNextSend) {
    ControllerShared shared;
    { auto gone = subscribe(shared); }
    EXPECT_EQ(shared.listeners.strict()->size(), 1U);
    publish_topic(shared, "stats", json::Value(1), false);
    EXPECT_TRUE(shared.listeners.strict()->empty());
}

TEST(ModelChangeFlags, RaiseEachFlagOnceAndForgetClosedOnes) {
    ControllerShared shared;
    auto [first, first_flag] = make_channel<Wake>(1);
    auto [second, second_flag] = make_channel<Wake>(1);
    add_model_change_listener(shared, std::move(first));
    add_model_change_listener(shared, std::move(second));
    {
        auto [closed, closed_flag] = make_channel<Wake>(1);
        add_model_change_listener(shared, std::move(closed));
    }
    raise_model_change_flags(shared);
    raise_model_change_flags(shared);
    // A raised flag stays raised and listed; only the closed one is gone.
    EXPECT_EQ(shared.model_change_listeners.strict()->size(), 2U);
    EXPECT_TRUE(first_flag.try_recv());
    EXPECT_EQ(first_flag.try_recv().error(), RecvError::Empty);
    EXPECT_TRUE(second_flag.try_recv());
}

TEST(SendBucket, AllowsThreeAtOnceThenOneEveryThreeSeconds) {
    using std::chrono::milliseconds;
    const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    SendBucket bucket = new_send_bucket(start);
    EXPECT_EQ(take_token(bucket, start), std::nullopt);
    EXPECT_EQ(take_token(bucket, start), std::nullopt);
    EXPECT_EQ(take_token(bucket, start), std::nullopt);
    EXPECT_EQ(take_token(bucket, start), std::chrono::seconds(3));
    EXPECT_EQ(take_token(bucket, start + milliseconds(1500)), milliseconds(1500));
    EXPECT_EQ(take_token(bucket, start + milliseconds(3000)), std::nullopt);
    // A clock that reads earlier than the last refill adds nothing.
    EXPECT_EQ(take_token(bucket, start), std::chrono::seconds(3));
    // A long rest fills the bucket no further than its capacity.
    const auto later = start + std::chrono::minutes(10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(take_token(bucket, later), std::nullopt);
    }
    EXPECT_NE(take_token(bucket, later), std::nullopt);
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

TEST(RecentActivity, KeepsTheLastFiftyOldestFirst) {
    ControllerShared shared;
    EXPECT_EQ(activity_topic_value(shared), parse(R"({"recent":[]})"));
    for (uint64_t i = 1; i <= 52; ++i) {
        record_activity(shared, json::Object{{"eid", i}});
    }
    const json::Value value = activity_topic_value(shared);
    const json::Array& recent = *value.find("recent")->if_array();
    ASSERT_EQ(recent.size(), recent_activity_kept);
    EXPECT_EQ(recent.front(), parse(R"({"eid":3})"));
    EXPECT_EQ(recent.back(), parse(R"({"eid":52})"));
}

}  // namespace
}  // namespace tandra::control
