// The combinations of hotkey texts and the listener's passes over a keyboard the test holds:
// a press fires once, holding does not repeat, extra modifiers prevent a match, a combination
// held at the start waits to be let go, and the bridge's texts become the watched list.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/thread.h"
#include "input/hotkeys/hotkey_listener_loop.h"
#include "input/hotkeys/hotkey_threads.h"
#include "model/rules/rule_hotkey.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t keysym_f5 = 0xffc2, keysym_up = 0xff52;

TEST(HotkeyCombo, TextsNameModifiersAndOneKeyLast) {
    const auto combo = parse_combo("Ctrl+Shift+F5");
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->text, "Ctrl+Shift+F5");
    EXPECT_EQ(combo->modifiers, (std::vector{HotkeyModifier::ctrl, HotkeyModifier::shift}));
    EXPECT_EQ(combo->key, keysym_f5);

    EXPECT_EQ(parse_combo("A")->key, uint32_t{'a'});
    EXPECT_EQ(parse_combo("Alt+a")->key, uint32_t{'a'});
    EXPECT_EQ(parse_combo("Meta+7")->key, uint32_t{'7'});
    EXPECT_EQ(parse_combo("Up")->key, keysym_up);
    EXPECT_EQ(parse_combo("F24")->key, uint32_t{0xffbe + 23});
    EXPECT_TRUE(parse_combo("Alt+2")->modifiers == std::vector{HotkeyModifier::alt});

    for (const char* bad : {"", "Ctrl+", "+A", "Ctrl+Ctrl+A", "Ctrl", "ctrl+A", "Hyper+A",
                            "F25", "F0", "Ctrl+AB", "A+Ctrl", "Ctrl++A"}) {
        EXPECT_FALSE(parse_combo(bad)) << bad;
    }
}

// Every hotkey a rule may store is a combination the listener can watch.
TEST(HotkeyCombo, EveryTextARuleMayStoreParses) {
    for (const char* text :
         {"Tab", "Esc", "Del", "Delete", "End", "Home", "Up", "Down", "Left", "Right", "PgUp",
          "PgDown", "Space", "Enter", "Return", "Insert", "Backspace", "Print", "Pause", "Minus",
          "Equal", "Comma", "Period", "Slash", "F1", "F24", "F05", "F0000000012", "z", "Z", "0",
          "Ctrl+Alt+Shift+Meta+K", "Meta+Slash"}) {
        ASSERT_TRUE(is_watchable_hotkey(text)) << text;
        EXPECT_TRUE(parse_combo(text)) << text;
    }
    for (const char* text : {"F25", "F0", "Ctrl+Ctrl+K", "Hyper+K", "K+", "Ctrl"}) {
        ASSERT_FALSE(is_watchable_hotkey(text)) << text;
        EXPECT_FALSE(parse_combo(text)) << text;
    }
    EXPECT_EQ(parse_combo("F05")->key, keysym_f5 - 0xffc2 + 0xffc2);
    EXPECT_EQ(parse_combo("Return")->key, parse_combo("Enter")->key);
}

// The spellings are exact: nothing is trimmed, no other case or short form is a key.
TEST(HotkeyCombo, OnlyTheExactSpellingsAreKeys) {
    struct Case {
        const char* text;
        std::optional<uint32_t> key;
    };
    const Case cases[] = {
        {"F", uint32_t{'f'}},  {"F07", 0xffc4},     {"Del", 0xffff}, {"Delete", 0xffff},
        {"Return", 0xff0d},    {"Enter", 0xff0d},   {"Ctrl+Slash", uint32_t{'/'}},
        {"f5", std::nullopt},  {"Fx", std::nullopt}, {"F+5", std::nullopt},
        {"Ctrl + A", std::nullopt}, {" A", std::nullopt}, {"Ctrl+/", std::nullopt},
        {"PgDn", std::nullopt}, {"Ins", std::nullopt}, {"Escape", std::nullopt},
        {"esc", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto combo = parse_combo(c.text);
        EXPECT_EQ(combo ? std::optional(combo->key) : std::nullopt, c.key) << c.text;
    }
    EXPECT_EQ(parse_combo("Shift+Ctrl+F5")->modifiers,
              (std::vector{HotkeyModifier::shift, HotkeyModifier::ctrl}));
}

TEST(HotkeyCombo, TextsSplitAtEveryPlusKeepingEmptyPieces) {
    struct Case {
        const char* text;
        std::vector<std::string_view> pieces;
    };
    const Case cases[] = {
        {"A+B", {"A", "B"}},         {"Ctrl+", {"Ctrl", ""}}, {"A++B", {"A", "", "B"}},
        {"+", {"", ""}},             {"", {""}},              {"F5", {"F5"}},
        {"+A", {"", "A"}},           {"Ctrl+Shift+K", {"Ctrl", "Shift", "K"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_combo_text(c.text), c.pieces) << c.text;
    }
    // The pieces are views into the text itself.
    const std::string text = "Alt+F4";
    EXPECT_EQ(split_combo_text(text)[1].data(), text.data() + 4);
}

TEST(HotkeyCombo, BindingsKeepTheAcceptedTextsInOrderAndDropTheRest) {
    HotkeyWatch watch;
    set_combos(watch, {"Ctrl+Shift+K", "Hyper+K", "Alt+F4"});
    auto watched = watch.combos.strict();
    ASSERT_EQ(watched->combos.size(), 2u);
    EXPECT_EQ(watched->combos[0].text, "Ctrl+Shift+K");
    EXPECT_EQ(watched->combos[0].modifiers,
              (std::vector{HotkeyModifier::ctrl, HotkeyModifier::shift}));
    EXPECT_EQ(watched->combos[0].key, uint32_t{'k'});
    EXPECT_EQ(watched->combos[1].text, "Alt+F4");
    EXPECT_EQ(watched->combos[1].key, uint32_t{0xffbe + 3});
}

TEST(HotkeyCombo, SetCombosKeepsTheTextsThatParseInTheirOrder) {
    HotkeyWatch watch;
    set_combos(watch, {"Alt+2", "Ctrl+Ctrl+A", "F5"});
    auto watched = watch.combos.strict();
    ASSERT_EQ(watched->combos.size(), 2u);
    EXPECT_EQ(watched->combos[0].text, "Alt+2");
    EXPECT_EQ(watched->combos[1].text, "F5");
    EXPECT_EQ(watched->generation, 1u);
}

// A keyboard the test presses: each refresh takes the state the test set, and counts itself.
class HeldKeys final : public KeySource {
  public:
    std::vector<Refusal> watch(const std::vector<Combo>& combos) override {
        std::lock_guard guard(lock_);
        watched_ = combos.size();
        return refuse_;
    }
    Result<void> refresh() override {
        std::lock_guard guard(lock_);
        ++refreshes_;
        if (failing_) return fail("no keyboard");
        read_ = held_;
        return {};
    }
    bool key_down(uint32_t keysym) const override { return read_.contains(keysym); }
    bool modifier_down(HotkeyModifier modifier) const override {
        return read_.contains(0x10000 + static_cast<uint32_t>(modifier));
    }

    void hold(std::set<uint32_t> keys) {
        std::lock_guard guard(lock_);
        held_ = std::move(keys);
    }
    void set_failing(bool failing) {
        std::lock_guard guard(lock_);
        failing_ = failing;
    }
    void refuse(std::vector<Refusal> refusals) { refuse_ = std::move(refusals); }
    uint64_t refreshes() {
        std::lock_guard guard(lock_);
        return refreshes_;
    }
    // Waits until the listener has taken two more readings, so the last state was seen.
    bool seen() {
        const uint64_t now = refreshes();
        return poll_until([&] { return refreshes() >= now + 2; });
    }

  private:
    std::mutex lock_;
    std::set<uint32_t> held_;
    std::set<uint32_t> read_;  // only the listener's thread reads it, between refreshes
    bool failing_ = false;
    uint64_t refreshes_ = 0;
    size_t watched_ = 0;
    std::vector<Refusal> refuse_;
};

uint32_t mod(HotkeyModifier modifier) { return 0x10000 + static_cast<uint32_t>(modifier); }

struct Listener {
    HotkeyWatch watch;
    HeldKeys keys;
    std::mutex lock;
    std::vector<std::string> presses;
    std::vector<std::string> lines;
    NamedThread thread;

    void start() {
        thread = NamedThread("tandra-hotkeys", [this](std::stop_token stop) {
            hotkey_listener_loop(
                std::move(stop), watch, keys,
                [this](const std::string& text) {
                    std::lock_guard guard(lock);
                    presses.push_back(text);
                },
                [this](const std::string& line) {
                    std::lock_guard guard(lock);
                    lines.push_back(line);
                },
                1ms);
        });
    }
    std::vector<std::string> pressed() {
        std::lock_guard guard(lock);
        return presses;
    }
};

TEST(HotkeyListenerLoop, APressFiresOnceAndHoldingDoesNotRepeat) {
    Listener listener;
    set_combos(listener.watch, {"Ctrl+F5", "Up"});
    listener.start();
    ASSERT_TRUE(listener.keys.seen());

    listener.keys.hold({mod(HotkeyModifier::ctrl), keysym_f5});
    ASSERT_TRUE(poll_until([&] { return listener.pressed().size() == 1; }));
    ASSERT_TRUE(listener.keys.seen());
    EXPECT_EQ(listener.pressed(), (std::vector<std::string>{"Ctrl+F5"}));

    // Let go and press again: a second press.
    listener.keys.hold({});
    ASSERT_TRUE(listener.keys.seen());
    listener.keys.hold({keysym_up});
    ASSERT_TRUE(poll_until([&] { return listener.pressed().size() == 2; }));
    EXPECT_EQ(listener.pressed().back(), "Up");
}

TEST(HotkeyListenerLoop, ExtraModifiersPreventAMatch) {
    Listener listener;
    set_combos(listener.watch, {"Ctrl+F5", "F5"});
    listener.start();
    ASSERT_TRUE(listener.keys.seen());
    listener.keys.hold({mod(HotkeyModifier::ctrl), mod(HotkeyModifier::alt), keysym_f5});
    ASSERT_TRUE(listener.keys.seen());
    listener.keys.hold({mod(HotkeyModifier::shift), keysym_f5});
    ASSERT_TRUE(listener.keys.seen());
    EXPECT_TRUE(listener.pressed().empty());
}

TEST(HotkeyListenerLoop, ACombinationHeldAtTheStartFiresOnlyAfterItWasLetGo) {
    Listener listener;
    set_combos(listener.watch, {"F5"});
    listener.keys.hold({keysym_f5});
    listener.start();
    ASSERT_TRUE(listener.keys.seen());
    EXPECT_TRUE(listener.pressed().empty());
    listener.keys.hold({});
    ASSERT_TRUE(listener.keys.seen());
    listener.keys.hold({keysym_f5});
    ASSERT_TRUE(poll_until([&] { return listener.pressed().size() == 1; }));
}

TEST(HotkeyListenerLoop, AFailingReadingSkipsPassesAndKeepsThePressMemory) {
    Listener listener;
    set_combos(listener.watch, {"F5"});
    listener.start();
    ASSERT_TRUE(listener.keys.seen());
    listener.keys.set_failing(true);
    listener.keys.hold({keysym_f5});
    ASSERT_TRUE(listener.keys.seen());
    EXPECT_TRUE(listener.pressed().empty());
    listener.keys.set_failing(false);
    ASSERT_TRUE(poll_until([&] { return listener.pressed().size() == 1; }));
}

TEST(HotkeyListenerLoop, ACombinationTheSystemRefusesIsSaidAndNeverFires) {
    Listener listener;
    listener.keys.refuse({{"F5", "another application holds it"}});
    set_combos(listener.watch, {"F5", "Up"});
    listener.start();
    ASSERT_TRUE(listener.keys.seen());
    listener.keys.hold({keysym_f5, keysym_up});
    ASSERT_TRUE(poll_until([&] { return listener.pressed().size() == 1; }));
    ASSERT_TRUE(listener.keys.seen());
    EXPECT_EQ(listener.pressed(), (std::vector<std::string>{"Up"}));
    std::lock_guard guard(listener.lock);
    EXPECT_EQ(listener.lines, (std::vector<std::string>{
                                  "tandra: the hotkey F5 isn't watched: another application holds it"}));
}

TEST(HotkeyListenerLoop, ABrokenCombosLockEndsTheListenerNamingIt) {
    Listener listener;
    try {
        auto watched = listener.watch.combos.strict();
        throw std::runtime_error("a holder failed");
    } catch (const std::runtime_error&) {
    }
    listener.start();
    listener.thread.join();
    std::lock_guard guard(listener.lock);
    ASSERT_EQ(listener.lines.size(), 1u);
    EXPECT_TRUE(listener.lines[0].starts_with("tandra: hotkeys stopped: combos")) << listener.lines[0];
}

TEST(HotkeyPresses, ThePressRunsEveryBoundRuleInOrderAndAnUnboundTextNothing) {
    auto bindings = std::make_shared<HotkeyBindings>();
    Uuid first{}, second{};
    first.bytes[15] = 1;
    second.bytes[15] = 2;
    *bindings->bound.strict() = {{"F5", {first, second}}};
    std::vector<Uuid> ran;
    const HotkeyPress press = run_bound_rules(bindings, [&](const Uuid& id) { ran.push_back(id); });
    press("F5");
    press("f5");
    EXPECT_EQ(ran, (std::vector<Uuid>{first, second}));
}

TEST(HotkeyListenerLoop, APressThatFindsTheBoundLockBrokenEndsTheListenerNamingIt) {
    auto bindings = std::make_shared<HotkeyBindings>();
    try {
        auto held = bindings->bound.strict();
        throw std::runtime_error("a holder failed");
    } catch (const std::runtime_error&) {
    }
    Listener listener;
    set_combos(listener.watch, {"F5"});
    std::vector<std::string> lines;
    std::mutex lines_lock;
    NamedThread thread("tandra-hotkeys", [&](std::stop_token stop) {
        hotkey_listener_loop(
            std::move(stop), listener.watch, listener.keys,
            run_bound_rules(bindings, [](const Uuid&) { ADD_FAILURE() << "a rule ran"; }),
            [&](const std::string& line) {
                std::lock_guard guard(lines_lock);
                lines.push_back(line);
            },
            1ms);
    });
    ASSERT_TRUE(listener.keys.seen());
    listener.keys.hold({keysym_f5});
    thread.join();  // ends by itself
    std::lock_guard guard(lines_lock);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("tandra: hotkeys stopped: bound")) << lines[0];
}

TEST(HotkeySession, WaylandOrNoDisplayHasNoGlobalKeys) {
    const std::string none = "global hotkeys are not available on this system";
    EXPECT_EQ(global_keys_unavailable("wayland", nullptr, ":0"), none);
    EXPECT_EQ(global_keys_unavailable("x11", "wayland-0", ":0"), none);
    EXPECT_EQ(global_keys_unavailable("x11", nullptr, nullptr), none);
    EXPECT_EQ(global_keys_unavailable(nullptr, "", ""), none);
    EXPECT_EQ(global_keys_unavailable("x11", "", ":0"), std::nullopt);
    EXPECT_EQ(global_keys_unavailable(nullptr, nullptr, ":1"), std::nullopt);
}

}  // namespace
}  // namespace tandra
