// The trigger threads inside a running engine over a real model thread: a chat message on the
// chat bus starts its rule, whose run shows a layer and is kept in the engine's run history; the
// studio's feeds reach whichever engine runs.

#include <gtest/gtest.h>

#include "automation/engine/tests/engine_fixture.h"
#include "automation/triggers/engine_link/engine_triggers.h"
#include "chat/chat_bus.h"
#include "testing/poll_until.h"

namespace tandra::testing {
namespace {

// The engine fixture's studio, started with the trigger threads as its worker.
struct TriggerStudio : Studio {
    void start_with(std::vector<EngineWorker> workers) {
        model = spawn_model(initial, std::nullopt);
        auto manual = std::make_unique<ManualEngineClock>();
        clock = manual.get();
        EventSubscription notices = subscribe_events(*model);
        engine.emplace(start_automation_engine(model_client(*model), std::move(notices),
                                               std::move(workers), std::move(manual)));
    }
};

TEST(EngineTriggers, AChatMessageStartsItsRuleInTheEngine) {
    chat::ChatBus bus;  // first: it outlives the engine
    TriggerStudio studio;
    TriggerChat hello;
    hello.matches = ChatMatch::command;
    hello.text = "!logo";
    studio.add(rule_named("show the logo", hello,
                          {Step(StepSetItemVisible{studio.layer, true})}));
    EngineTriggerServices services;
    services.chat_bus = &bus;
    studio.start_with({trigger_worker(services)});

    ChatEvent message;
    message.platform = ChatPlatform::twitch;
    message.channel = "streamer";
    message.native_id = "m-1";
    message.text = "!LOGO please";
    bus.publish_chat_event(message);

    const auto runs = studio.runs_when([](const std::vector<RunRecord>& all) {
        return !all.empty() && all.front().outcome != RunOutcome::running;
    });
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().because, "Chat event");
    EXPECT_EQ(runs.front().trigger_fields.at("chat.args"), "please");
    EXPECT_EQ(runs.front().outcome, RunOutcome::done);
    EXPECT_TRUE(studio.layer_visible(studio.layer));
}

// An engine stopped lets go of the feeds; the next one started takes them, so the recording's
// start fires its rule there too, and between the two nothing takes the event.
TEST(EngineTriggers, TheStudiosFeedsReachTheEngineThatRuns) {
    TriggerFeeds feeds;  // first: it outlives the engines
    TriggerStudio studio;
    const Uuid rule = studio.add(rule_named("on record", TriggerRecording{true}, {})).id;
    EngineTriggerServices services;
    services.feeds = &feeds;
    const auto started_recording = [&] {
        const auto runs = studio.runs_when([&](const std::vector<RunRecord>& all) {
            return !all.empty() && all.back().because == "Recording started";
        });
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ(runs.back().rule, rule);
    };
    studio.start_with({trigger_worker(services)});
    ASSERT_TRUE(poll_until([&] { return feeds.engine() != nullptr; }));
    EXPECT_TRUE(feeds.send(trigger_events::Recording{true}));
    started_recording();

    studio.engine.reset();
    EXPECT_EQ(feeds.engine(), nullptr);
    EXPECT_FALSE(feeds.send(trigger_events::Recording{true}));

    EventSubscription notices = subscribe_events(*studio.model);
    studio.engine.emplace(start_automation_engine(model_client(*studio.model), std::move(notices),
                                                  {trigger_worker(services)},
                                                  std::make_unique<ManualEngineClock>()));
    ASSERT_TRUE(poll_until([&] { return feeds.engine() != nullptr; }));
    EXPECT_TRUE(feeds.send(trigger_events::Recording{true}));
    started_recording();
}

}  // namespace
}  // namespace tandra::testing
