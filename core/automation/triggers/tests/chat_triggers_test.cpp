// Chat triggers: which events fire which rules, duplicates, cooldowns and the fields of a run.

#include <string>
#include <vector>

#include "automation/triggers/tests/trigger_fixture.h"
#include "automation/triggers/trigger_matchers.h"

namespace tandra::testing {
namespace {

ChatTriggerEvent message(std::string text, std::string user_id = "u1") {
    ChatTriggerEvent e;
    e.platform = "twitch";
    e.channel = "chan";
    e.user_id = std::move(user_id);
    e.user = "viewer";
    e.display = "Viewer";
    e.message = std::move(text);
    return e;
}

trigger_events::Chat chat(ChatTriggerEvent e) { return {std::move(e)}; }

class ChatTriggers : public TriggerFixture {};

struct TextCase {
    ChatMatch matches;
    std::string text;
    std::string message;
    bool fires;
};

TEST_F(ChatTriggers, MatchesMessagesByTheirText) {
    const std::vector<TextCase> cases = {
        {ChatMatch::contains, "", "anything", true},
        {ChatMatch::contains, "LL", "Hello", true},
        {ChatMatch::contains, "ÄPFEL", "äpfel bitte", true},
        {ChatMatch::contains, "bye", "Hello", false},
        {ChatMatch::starts_with, "HE", "hello", true},
        {ChatMatch::starts_with, "lo", "hello", false},
        {ChatMatch::command, "  !so  ", "!SO friend", true},
        {ChatMatch::command, "!so", "!sox friend", false},
        {ChatMatch::command, "!so", "hi !so", false},
        {ChatMatch::command, "!so", "   ", false},
        {ChatMatch::command, "!äh", "!ÄH", false},
        {ChatMatch::command, "!äh", "!äh", true},
        {ChatMatch::regex, "^go+al$", "gooooal", true},
        {ChatMatch::regex, "goal", "GOAL", false},
        {ChatMatch::regex, "(unclosed", "(unclosed", false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.message);
        model = ModelState{};
        firing.clear();
        TriggerChat t;
        t.matches = c.matches;
        t.text = c.text;
        add_rule(model, t);
        send(chat(message(c.message)), 1000);
        EXPECT_EQ(!firing.fired.empty(), c.fires);
    }
}

TEST_F(ChatTriggers, FiltersByWhoSentWhat) {
    struct Case {
        const char* what;
        std::function<void(TriggerChat&)> trigger;
        std::function<void(ChatTriggerEvent&)> event;
        bool fires;
    };
    const std::vector<Case> cases = {
        {"own message", [](TriggerChat&) {}, [](ChatTriggerEvent& e) { e.own = true; }, false},
        {"own allowed", [](TriggerChat& t) { t.allow_own = true; },
         [](ChatTriggerEvent& e) { e.own = true; }, true},
        {"other platform", [](TriggerChat& t) { t.platform = "kick"; }, [](ChatTriggerEvent&) {},
         false},
        {"moderator wanted", [](TriggerChat& t) { t.role = ChatRole::moderator; },
         [](ChatTriggerEvent&) {}, false},
        {"moderator present", [](TriggerChat& t) { t.role = ChatRole::moderator; },
         [](ChatTriggerEvent& e) { e.roles = {ChatRole::vip, ChatRole::moderator}; }, true},
        {"amount below minimum", [](TriggerChat& t) { t.minimum = 5; },
         [](ChatTriggerEvent& e) { e.amount = 4.99; }, false},
        {"amount NaN", [](TriggerChat& t) { t.minimum = 5; },
         [](ChatTriggerEvent& e) { e.amount = NAN; }, false},
        {"no minimum, no amount", [](TriggerChat&) {}, [](ChatTriggerEvent&) {}, true},
        {"NaN minimum", [](TriggerChat& t) { t.minimum = NAN; }, [](ChatTriggerEvent&) {}, true},
        {"other reward", [](TriggerChat& t) { t.reward = "Hydrate"; },
         [](ChatTriggerEvent& e) { e.reward = "Stretch"; }, false},
        {"follow ignores text",
         [](TriggerChat& t) {
             t.event = ChatKind::follow;
             t.matches = ChatMatch::command;
             t.text = "!never";
         },
         [](ChatTriggerEvent& e) { e.kind = ChatKind::follow; }, true},
        {"other kind", [](TriggerChat& t) { t.event = ChatKind::raid; }, [](ChatTriggerEvent&) {},
         false},
        {"synthetic", [](TriggerChat&) {}, [](ChatTriggerEvent& e) { e.synthetic = true; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model = ModelState{};
        state = TriggerState{};
        firing.clear();
        TriggerChat t;
        c.trigger(t);
        add_rule(model, t);
        ChatTriggerEvent e = message("hello");
        c.event(e);
        send(chat(e), 1000);
        EXPECT_EQ(!firing.fired.empty(), c.fires);
    }
}

TEST_F(ChatTriggers, FiresEachEventIdOnceWithinTheLastEvents) {
    add_rule(model, TriggerChat{});
    ChatTriggerEvent first = message("hi");
    first.id = "m-0";
    send(chat(first), 1);
    send(chat(first), 2);
    EXPECT_EQ(firing.fired.size(), 1u);
    for (int i = 1; i <= 4096; ++i) {
        ChatTriggerEvent other = message("hi");
        other.id = "m-" + std::to_string(i);
        send(chat(other), 3);
    }
    firing.clear();
    send(chat(first), 4);
    EXPECT_EQ(firing.fired.size(), 1u) << "a key pushed out of the last 4096 fires again";
    ChatTriggerEvent no_id = message("hi");
    firing.clear();
    send(chat(no_id), 5);
    send(chat(no_id), 6);
    EXPECT_EQ(firing.fired.size(), 2u);
}

TEST_F(ChatTriggers, KeepsRuleAndUserCooldowns) {
    TriggerChat per_rule;
    per_rule.cooldown_ms = 30000;
    const Uuid rule = add_rule(model, per_rule);
    send(chat(message("a")), 1000);
    send(chat(message("b")), 11000);
    send(chat(message("c")), 32000);
    EXPECT_EQ(fired_for(rule), 2u);

    TriggerChat per_user;
    per_user.user_cooldown_ms = 60000;
    model = ModelState{};
    firing.clear();
    const Uuid user_rule = add_rule(model, per_user);
    send(chat(message("a", "u1")), 100000);
    send(chat(message("b", "u1")), 101000);
    send(chat(message("c", "u2")), 102000);
    ChatTriggerEvent by_login = message("d", "");
    send(chat(by_login), 103000);
    send(chat(by_login), 104000);
    EXPECT_EQ(fired_for(user_rule), 3u) << "u1 once, u2 once, the login name once";
}

TEST_F(ChatTriggers, EditingTheTriggerRestartsItsCooldownsButOtherEditsDoNot) {
    TriggerChat t;
    t.cooldown_ms = 30000;
    const Uuid rule = add_rule(model, t);
    send(chat(message("a")), 1000);
    edit_rule(model, rule, [](Rule& r) { r.name = "renamed"; });
    send(chat(message("b")), 2000);
    EXPECT_EQ(fired_for(rule), 1u);
    EXPECT_TRUE(firing.cancelled.empty());
    edit_rule(model, rule, [](Rule& r) { std::get<TriggerChat>(r.trigger).cooldown_ms = 20000; });
    send(chat(message("c")), 3000);
    EXPECT_EQ(fired_for(rule), 2u);
    EXPECT_EQ(firing.cancelled, std::vector<Uuid>{rule});
    // Disabling cancels the runs at the next turn of the thread, with no event.
    firing.clear();
    edit_rule(model, rule, [](Rule& r) { r.enabled = false; });
    sync(4000);
    EXPECT_EQ(firing.cancelled, std::vector<Uuid>{rule});
    EXPECT_FALSE(state.rule_cooldowns.contains(rule));
}

TEST_F(ChatTriggers, AnUnchangedRuleKeepsItsStateEvenWithANaNInItsTrigger) {
    TriggerChat t;
    t.minimum = NAN;  // never equal to itself
    t.cooldown_ms = 30000;
    const Uuid rule = add_rule(model, t);
    send(chat(message("a")), 1000);
    send(chat(message("b")), 2000);
    EXPECT_EQ(fired_for(rule), 1u) << "the cooldown holds";
    EXPECT_TRUE(firing.cancelled.empty());
}

TEST_F(ChatTriggers, FixingAnInvalidPatternCompilesItAtTheNextSync) {
    TriggerChat t;
    t.matches = ChatMatch::regex;
    t.text = "(goal";
    const Uuid rule = add_rule(model, t);
    send(chat(message("goal")), 1);
    EXPECT_TRUE(firing.fired.empty());
    edit_rule(model, rule, [](Rule& r) { std::get<TriggerChat>(r.trigger).text = "go+al"; });
    send(chat(message("gooal")), 2);
    EXPECT_EQ(fired_for(rule), 1u);
}

TEST_F(ChatTriggers, HandsTheEventToTheRunAsFields) {
    add_rule(model, TriggerChat{});
    ChatTriggerEvent e = message("!so   friend \t thanks");
    e.amount = 4.5;
    e.unit = "USD";
    e.extra = {{"chat.badge", "gold"}, {"trigger.user", "replaced"}};
    send(chat(e), 1);
    ASSERT_EQ(firing.fired.size(), 1u);
    const RuleFire& fire = firing.fired[0].fire;
    EXPECT_EQ(fire.because, "Chat event");
    EXPECT_EQ(fire.run_key, std::nullopt);
    const TriggerFields expected = {
        {"amount.unit", "USD"},      {"amount.value", "4.5"},    {"chat.amount", "4.5"},
        {"chat.args", "friend thanks"}, {"chat.args.0", "friend"}, {"chat.args.1", "thanks"},
        {"chat.badge", "gold"},      {"chat.display", "Viewer"}, {"chat.message", e.message},
        {"chat.platform", "twitch"}, {"chat.reward", ""},        {"chat.user", "viewer"},
        {"chat.user_id", "u1"},      {"raid.from", "viewer"},    {"raid.viewers", "4.5"},
        {"trigger.amount", "4.5"},   {"trigger.display", "Viewer"},
        {"trigger.message", e.message}, {"trigger.platform", "twitch"}, {"trigger.reward", ""},
        {"trigger.user", "viewer"},  {"trigger.user_id", "u1"},
    };
    EXPECT_EQ(fire.fields, expected);
}

TEST_F(ChatTriggers, CountsAMatchLostToAFullUserTable) {
    TriggerChat t;
    t.user_cooldown_ms = 600000;
    const Uuid rule = add_rule(model, t);
    for (int i = 0; i < 4096; ++i) {
        send(chat(message("x", "user-" + std::to_string(i))), 1000);
    }
    firing.clear();
    send(chat(message("x", "newcomer")), 2000);
    EXPECT_EQ(fired_for(rule), 0u);
    EXPECT_EQ(firing.dropped, 1);
    send(chat(message("x", "newcomer")), 601000);  // the old entries have aged out
    EXPECT_EQ(fired_for(rule), 1u);
}

TEST(ChatNumbers, WritesAmountsInTheShortestPlainForm) {
    EXPECT_EQ(field_number(5.0), "5");
    EXPECT_EQ(field_number(4.99), "4.99");
    EXPECT_EQ(field_number(0.25), "0.25");
    EXPECT_EQ(field_number(1e21), "1000000000000000000000");
    EXPECT_EQ(field_number(-INFINITY), "-inf");
    EXPECT_EQ(field_number(-25.3f), "-25.3");
    EXPECT_EQ(field_number(-INFINITY * 1.0f), "-inf");
}

}  // namespace
}  // namespace tandra::testing
