// A destination's states become automation output events in their order, a closed feed one more
// "stopped", a gone engine nothing, and events the engine's channel does not take are counted as
// dropped, with the changes the feed itself could not hold.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/thread.h"
#include "testing/poll_until.h"
#include "workers/output_triggers.h"

namespace tandra {
namespace {

using output::SinkState;

struct Engine final : OutputEventSink {
    std::mutex lock;
    std::vector<std::pair<std::string, OutputEvent>> events;
    std::atomic<uint64_t> dropped = 0;
    std::atomic<bool> full = false;

    bool offer(const std::string& destination, OutputEvent event) override {
        if (full) return false;
        std::lock_guard guard(lock);
        events.emplace_back(destination, event);
        return true;
    }
    void count_dropped(uint64_t n) override { dropped += n; }
    std::vector<OutputEvent> seen() {
        std::lock_guard guard(lock);
        std::vector<OutputEvent> out;
        for (const auto& [name, event] : events) out.push_back(event);
        return out;
    }
};

struct Feed {
    ChannelEnds<SinkState> ends = make_channel<SinkState>(64);
    std::shared_ptr<std::atomic<uint64_t>> missed = std::make_shared<std::atomic<uint64_t>>(0);
    std::shared_ptr<std::atomic<bool>> gave_up = std::make_shared<std::atomic<bool>>(false);
    output::SinkSubscription subscription() {
        return {std::move(ends.receiver), missed, gave_up, SinkState::Starting};
    }
};

TEST(OutputTriggers, StatesBecomeEventsInOrderAndAClosedFeedOneMoreStopped) {
    EXPECT_EQ(output_event_of(SinkState::Starting), OutputEvent::connecting);
    EXPECT_EQ(output_event_of(SinkState::Failed), OutputEvent::failed);

    auto engine = std::make_shared<Engine>();
    Feed feed;
    Sender<SinkState> sender = feed.ends.sender;
    NamedThread worker("tandra-output-triggers", run_output_triggers, std::string("Twitch"),
                       feed.subscription(), std::weak_ptr<OutputEventSink>(engine));
    for (SinkState state : {SinkState::Starting, SinkState::Live, SinkState::Reconnecting,
                            SinkState::Live, SinkState::Stopped}) {
        ASSERT_TRUE(sender.try_send(state));
    }
    sender = {};
    feed.ends.sender = {};
    worker.join();
    EXPECT_EQ(engine->seen(),
              (std::vector{OutputEvent::connecting, OutputEvent::live, OutputEvent::reconnecting,
                           OutputEvent::live, OutputEvent::stopped, OutputEvent::stopped}));
    EXPECT_EQ(engine->events[0].first, "Twitch");
    EXPECT_TRUE(*feed.gave_up);
    EXPECT_EQ(engine->dropped, 0u);
}

TEST(OutputTriggers, AFeedThatClosesAfterTheEngineIsGoneSendsNothing) {
    auto engine = std::make_shared<Engine>();
    Feed feed;
    std::weak_ptr<OutputEventSink> weak = engine;
    engine.reset();
    NamedThread worker("tandra-output-triggers", run_output_triggers, std::string("YouTube"),
                       feed.subscription(), weak);
    feed.ends.sender = {};
    worker.join();  // ends by itself
    EXPECT_TRUE(*feed.gave_up);
}

TEST(OutputTriggers, RefusedEventsAndTheFeedsMissedChangesCountAsDropped) {
    auto engine = std::make_shared<Engine>();
    Feed feed;
    Sender<SinkState> sender = feed.ends.sender;
    NamedThread worker("tandra-output-triggers", run_output_triggers, std::string("Kick"),
                       feed.subscription(), std::weak_ptr<OutputEventSink>(engine));
    *feed.missed = 4;  // reached within a 100 ms wake even though no state changes
    ASSERT_TRUE(poll_until([&] { return engine->dropped == 4; }));
    engine->full = true;
    ASSERT_TRUE(sender.try_send(SinkState::Live));
    ASSERT_TRUE(poll_until([&] { return engine->dropped == 5; }));
    // Asked to stop, it ends without a further event.
    worker.request_stop();
    worker.join();
    EXPECT_TRUE(engine->seen().empty());
    EXPECT_EQ(engine->dropped, 5u);
}

}  // namespace
}  // namespace tandra
