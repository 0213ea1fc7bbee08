// The trigger threads inside a running engine over a real model thread: a chat message on the
// chat bus starts its rule, whose run shows a layer and is kept in the engine's run history.

#include <gtest/gtest.h>

#include "automation/engine/tests/engine_fixture.h"
#include "automation/triggers/engine_link/engine_triggers.h"
#include "chat/chat_bus.h"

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

}  // namespace
}  // namespace tandra::testing
