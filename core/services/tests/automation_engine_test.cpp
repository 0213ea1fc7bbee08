// The automation engine takes a rule to run now when the collection it follows has that rule, and
// destinations' output events over its channel; what its channel does not take is counted as
// dropped (also once its thread has ended with the model).

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "model/edit/transactions/event_subscription.h"
#include "services/core_services.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

Uuid id_of(uint8_t last) {
    Uuid id{};
    id.bytes[15] = last;
    return id;
}

std::shared_ptr<SnapshotCell> cell_with_rule(uint8_t id) {
    Rule rule;
    rule.id = id_of(id);
    rule.name = "Rule";
    rule.trigger = TriggerManual{};
    auto state = std::make_shared<ModelState>();
    state->rules = std::move(state->rules).set(rule.id, share(std::move(rule)));
    auto cell = std::make_shared<SnapshotCell>();
    cell->store(std::move(state));
    return cell;
}

TEST(AutomationEngine, RunsARuleOfItsCollectionNowAndRefusesAnUnknownOne) {
    auto cell = cell_with_rule(1);
    EventSubscriptionEnds ends = make_event_subscription();
    AutomationStart started = start_automation_engine(cell, std::move(ends.subscription));
    AutomationEngine& engine = *started.engine;

    EXPECT_TRUE(run_rule_now(engine, id_of(1)));
    auto refused = run_rule_now(engine, id_of(2));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "no such automation");
    EXPECT_TRUE(poll_until([&] { return engine.rules_run.load() == 1; }));

    EXPECT_TRUE(engine.offer("Main", OutputEvent::live));
    EXPECT_TRUE(poll_until([&] { return engine.output_events.load() == 1; }));
    EXPECT_EQ(engine.dropped_events.load(), 0u);

    // The model ends: the thread with it.
    { EventSubscriber gone = std::move(ends.subscriber); }
    started.thread.join();
}

TEST(AutomationEngine, WhatItsChannelDoesNotTakeIsCountedAsDropped) {
    auto cell = cell_with_rule(1);
    EventSubscriptionEnds ends = make_event_subscription();
    AutomationStart started = start_automation_engine(cell, std::move(ends.subscription));
    AutomationEngine& engine = *started.engine;
    { EventSubscriber gone = std::move(ends.subscriber); }
    started.thread.join();  // its end of the channel is gone with it: nothing is taken now

    EXPECT_FALSE(engine.offer("Main", OutputEvent::live));
    EXPECT_EQ(engine.dropped_events.load(), 0u);  // the worker counts what it offered in vain
    send_event(engine, OutputEventHeard{"Main", OutputEvent::stopped});
    EXPECT_EQ(engine.dropped_events.load(), 1u);
    EXPECT_TRUE(run_rule_now(engine, id_of(1)));  // the rule is there; its run is dropped
    EXPECT_EQ(engine.dropped_events.load(), 2u);
    engine.count_dropped(3);
    EXPECT_EQ(engine.dropped_events.load(), 5u);
}

}  // namespace
}  // namespace tandra
