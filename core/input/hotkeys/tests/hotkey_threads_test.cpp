// The hotkey threads of an open collection: the binding table the bridge keeps from the model,
// and what is left when the listener or the bridge thread cannot start.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "input/hotkeys/hotkey_threads.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

Uuid id_of(uint8_t last) {
    Uuid id{};
    id.bytes[15] = last;
    return id;
}

Rule rule_with(uint8_t id, std::optional<std::string> hotkey) {
    Rule rule;
    rule.id = id_of(id);
    rule.name = "Rule " + std::to_string(id);
    rule.enabled = true;
    rule.trigger = TriggerManual{};
    rule.hotkey = std::move(hotkey);
    return rule;
}

std::shared_ptr<const ModelState> state_with(std::vector<Rule> rules) {
    auto state = std::make_shared<ModelState>();
    for (Rule& rule : rules) {
        const Uuid id = rule.id;
        state->rules = std::move(state->rules).set(id, share(std::move(rule)));
    }
    return state;
}

// A listener whose one thread runs until it is stopped, and tells when it has ended.
struct FakeListener {
    std::shared_ptr<HotkeyBindings> bindings;  // the table it was given
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);

    HotkeyListenerStart start() {
        return [this](std::shared_ptr<HotkeyBindings> table) {
            bindings = table;
            HotkeyListener listener;
            listener.threads.emplace_back(
                "tandra-hotkeys",
                [](std::stop_token stop, std::shared_ptr<std::atomic<bool>> ended) {
                    std::mutex lock;
                    std::condition_variable_any stopped;
                    std::unique_lock guard(lock);
                    stopped.wait(guard, stop, [] { return false; });
                    *ended = true;
                },
                ended);
            return std::expected<HotkeyListener, std::string>(std::move(listener));
        };
    }
};

HotkeyRules rules_in(HotkeyBindings& bindings) {
    return *bindings.bound.strict();
}

// Waits, within a generous bound that no speed depends on, until the table holds `expected`.
bool table_comes_to(HotkeyBindings& bindings, const HotkeyRules& expected) {
    return poll_until([&] { return rules_in(bindings) == expected; });
}

TEST(HotkeyBindings, RulesAreGroupedByTheirHotkeyText) {
    const auto state =
        state_with({rule_with(3, "Ctrl+F1"), rule_with(1, "Ctrl+F1"), rule_with(2, "Alt+2"),
                    rule_with(4, std::nullopt), rule_with(5, "ctrl+F1")});
    Rule disabled = rule_with(6, "Alt+2");
    disabled.enabled = false;
    const auto with_disabled = state_with({rule_with(2, "Alt+2"), disabled});
    EXPECT_EQ(hotkey_rules(*with_disabled), (HotkeyRules{{"Alt+2", {id_of(2)}}}));
    const HotkeyRules expected = {
        {"Ctrl+F1", {id_of(1), id_of(3)}}, {"Alt+2", {id_of(2)}}, {"ctrl+F1", {id_of(5)}}};
    EXPECT_EQ(hotkey_rules(*state), expected);
    EXPECT_TRUE(hotkey_rules(ModelState{}).empty());
}

// The bridge fills the table from the state published when it starts, follows every later
// notice, and ends with the model, taking the listener's threads with it.
TEST(HotkeyThreads, TheBridgeKeepsTheTableOfThePublishedState) {
    auto snapshots = std::make_shared<SwapCell<ModelState>>(state_with({rule_with(1, "F5")}));
    FakeListener listener;

    {
        auto ends = make_event_subscription();
        auto bridge =
            start_hotkey_threads(snapshots, std::move(ends.subscription), listener.start());
        ASSERT_TRUE(bridge) << bridge.error();
        EXPECT_EQ(bridge->name(), "tandra-hotkey-bridge");
        ASSERT_NE(listener.bindings, nullptr);
        // The model ends without a further notice: the table is the first state's.
        ends.subscriber = {};
        bridge->join();
        EXPECT_EQ(rules_in(*listener.bindings), (HotkeyRules{{"F5", {id_of(1)}}}));
        EXPECT_TRUE(*listener.ended);
    }

    FakeListener second;
    auto ends = make_event_subscription();
    auto bridge = start_hotkey_threads(snapshots, std::move(ends.subscription), second.start());
    ASSERT_TRUE(bridge) << bridge.error();
    // The first state is in the table before the next is published, so only the notice can
    // bring the next one in.
    ASSERT_TRUE(table_comes_to(*second.bindings, {{"F5", {id_of(1)}}}));
    snapshots->store(state_with({rule_with(1, "F6"), rule_with(2, "F6")}));
    ASSERT_TRUE(ends.subscriber.sender.try_send(CoreEvents{2, {}}));
    ends.subscriber = {};
    bridge->join();
    EXPECT_EQ(rules_in(*second.bindings), (HotkeyRules{{"F6", {id_of(1), id_of(2)}}}));
}

// When either thread cannot start the answer is the reason, and nothing started stays behind:
// the listener has ended, and the table and the subscription are let go.
TEST(HotkeyThreads, AThreadThatCannotStartIsAnErrorAndLeavesNothingRunning) {
    auto snapshots = std::make_shared<SwapCell<ModelState>>(state_with({rule_with(1, "F5")}));
    const HotkeyListenerStart no_listener = [](std::shared_ptr<HotkeyBindings>) {
        return std::expected<HotkeyListener, std::string>(std::unexpected("no keyboard"));
    };
    bool bridge_asked = false;
    const ThreadStart refuses = [&](std::string name, ThreadBody body) {
        bridge_asked = true;
        ThreadBody gone = std::move(body);  // the system never runs it
        return std::expected<NamedThread, std::string>(
            std::unexpected("could not start the thread \"" + name + "\": out of threads"));
    };

    {
        auto ends = make_event_subscription();
        auto answer =
            start_hotkey_threads(snapshots, std::move(ends.subscription), no_listener, refuses);
        EXPECT_EQ(answer, (std::unexpected(std::string("no keyboard"))));
        EXPECT_FALSE(bridge_asked);
        EXPECT_FALSE(ends.subscriber.sender.try_send(CoreEvents{1, {}}));
    }

    FakeListener listener;
    auto ends = make_event_subscription();
    auto answer =
        start_hotkey_threads(snapshots, std::move(ends.subscription), listener.start(), refuses);
    EXPECT_EQ(answer, (std::unexpected(std::string(
                          "could not start the thread \"tandra-hotkey-bridge\": out of threads"))));
    EXPECT_TRUE(*listener.ended);
    const std::weak_ptr<HotkeyBindings> table = listener.bindings;
    listener.bindings.reset();
    EXPECT_TRUE(table.expired());
    EXPECT_FALSE(ends.subscriber.sender.try_send(CoreEvents{1, {}}));
}

TEST(HotkeyThreads, ThisSystemsListenerSaysHotkeysAreNotAvailable) {
    auto snapshots = std::make_shared<SwapCell<ModelState>>(state_with({}));
    auto ends = make_event_subscription();
    EXPECT_EQ(start_hotkey_threads(snapshots, std::move(ends.subscription), start_hotkey_listener),
              (std::unexpected(std::string("global hotkeys are not available on this system"))));
}

TEST(HotkeyThreads, AStartedThreadRunsItsBodyUnderItsName) {
    std::string seen;
    auto thread = start_thread("tandra-hotkey-bridge", [&](std::stop_token) { seen = "ran"; });
    ASSERT_TRUE(thread) << thread.error();
    EXPECT_EQ(thread->name(), "tandra-hotkey-bridge");
    thread->join();
    EXPECT_EQ(seen, "ran");
}

}  // namespace
}  // namespace tandra
