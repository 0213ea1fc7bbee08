// Automation rules: reading in object and array form with their defaults, the members left out
// when written, the ids a rule mentions and rewriting them, and the hotkeys a rule may carry.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/automation/rule.h"
#include "model/rules/rule_hotkey.h"
#include "model/usage/rule_ids.h"

namespace tandra {
namespace {

using json::testing::document_text;
using json::testing::expect_round_trips;
using json::testing::expect_value_cases;
using json::testing::Member;
using json::testing::object_text;
using json::testing::TextCheck;
using json::testing::ValueCase;

#define ID "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"
#define ID2 "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c"
#define ID3 "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5d"

const Member required_members[] = {
    {"id", "\"" ID "\""}, {"name", R"("A")"},
    {"enabled", "true"},  {"trigger", R"({"kind": "manual"})"},
    {"steps", "[]"},
};

std::string with(std::string_view key, std::string_view value) {
    return object_text(required_members, key, value);
}
std::string plus(std::string_view extra) {
    std::string text = object_text(required_members);
    text.pop_back();
    return text + ", " + std::string(extra) + "}";
}

// The minimal rule written back, with `steps` and what follows "put_back".
std::string written(std::string_view steps = "[]", std::string_view middle = {},
                    std::string_view tail = {}) {
    return R"(ok {"id":")" ID
           R"(","name":"A","enabled":true,"trigger":{"kind":"manual"},"steps":)" +
           std::string(steps) + std::string(middle) +
           R"(,"concurrency":"restart","put_back":true)" + std::string(tail) + "}";
}

TEST(Rule, ReadsWithDefaultsAndWritesOnlyWhatDiffers) {
    const ValueCase cases[] = {
        {object_text(required_members), written()},
        {plus(R"("hotkey": null, "imported_from": null, "only_if": null, "else_steps": [])"),
         written()},
        {plus(R"("leave_user_changes": true, "put_back": true, "colour": {"x": [null]})"),
         written()},
        {plus(R"("leave_user_changes": false, "put_back": false, "concurrency": "parallel")"),
         R"(ok {"id":")" ID R"(","name":"A","enabled":true,"trigger":{"kind":"manual"},)"
         R"("steps":[],"concurrency":"parallel","put_back":false,"leave_user_changes":false})"},
        {plus(R"("hotkey": "Ctrl+F5", "imported_from": "AdvSS: Intro")"),
         written("[]", {}, R"(,"imported_from":"AdvSS: Intro","hotkey":"Ctrl+F5")")},
        // Kinds nobody knows are kept whole, inside the steps and the condition alike.
        {plus(R"("else_steps": [{"kind": "dance", "b": 1, "a": 2}],)"
              R"( "only_if": {"kind": "muted", "source": ")" ID2 R"(", "not": true})"),
         written("[]", R"(,"only_if":{"kind":"muted","not":true,"source":")" ID2
                       R"("},"else_steps":[{"a":2,"b":1,"kind":"dance"}])")},
        {with("steps", R"([{"kind": "switch_scene", "scene": ")" ID2 R"("}, {"kind": "stop"}])"),
         written(R"([{"kind":"switch_scene","scene":")" ID2 R"("},{"kind":"stop"}])")},
        // The array form: five members make a rule, the others take their defaults.
        {R"([")" ID R"(", "A", true, {"kind": "manual"}, []])", written()},
        {R"([")" ID R"(", "A", true, {"kind": "manual"}, [], null, [], "skip", false])",
         R"(ok {"id":")" ID R"(","name":"A","enabled":true,"trigger":{"kind":"manual"},)"
         R"("steps":[],"concurrency":"skip","put_back":false})"},
    };
    expect_value_cases<Rule>(cases, TextCheck::without_position);
}

TEST(Rule, RefusesMissingAndMalformedMembers) {
    const std::string rule_length = ", expected struct Rule with 12 elements";
    const ValueCase cases[] = {
        {with("enabled", ""), "missing field `enabled`"},
        {R"({"steps": null, "trigger": {"kind": "manual"}, "name": "A", "id": ")" ID R"("})",
         "invalid type: null, expected a sequence"},
        {R"({"trigger": {"kind": "manual"}, "name": "A", "id": ")" ID R"("})",
         "missing field `enabled`"},
        {with("id", ""), "missing field `id`"},
        {plus(R"("put_back": null)"), "invalid type: null, expected a boolean"},
        {plus(R"("else_steps": null)"), "invalid type: null, expected a sequence"},
        {with("steps", "{}"), "invalid type: map, expected a sequence"},
        {plus(R"("concurrency": "Queue")"),
         "unknown variant `Queue`, expected one of `restart`, `queue`, `skip`, `parallel`"},
        {with("id", "7"), "invalid type: integer `7`, expected a formatted UUID string"},
        {with("name", "null"), "invalid type: null, expected a string"},
        {plus(R"("hotkey": 5)"), "invalid type: integer `5`, expected a string"},
        {with("steps", R"([{"kind": "stop"}, {"scene": ")" ID2 R"("}])"),
         "a condition, step or trigger needs a kind"},
        {with("trigger", R"({"scene": ")" ID2 R"("})"),
         "a condition, step or trigger needs a kind"},
        {plus(R"("only_if": {"kind": "muted", "source": ")" ID2 R"(", "not": 1})"),
         "not must be true or false"},
        {R"("rule")", "invalid type: string \"rule\", expected struct Rule"},
        {"[]", "invalid length 0" + rule_length},
        {R"([")" ID R"(", "A", true, {"kind": "manual"}])", "invalid length 4" + rule_length},
        // Too long an array: the value tree, a command's body and the text reader word it apart.
        {R"([")" ID R"(", "A", true, {"kind": "manual"}, [], null, [], "restart", true, true,)"
         R"( null, null, 0])",
         "invalid length 13, expected fewer elements in array",
         "invalid length 13, expected 12 elements in sequence", "trailing characters"},
    };
    expect_value_cases<Rule>(cases, TextCheck::without_position);
}

TEST(Rule, ReadFromTextRefusesRepeatsAndMisspeltNulls) {
    const std::string base = object_text(required_members);
    const std::string open = base.substr(0, base.size() - 1);
    EXPECT_EQ(json::testing::text_outcome<Rule>(open + R"(, "hotkey": )" + "\t\r\n null}"),
              written());
    EXPECT_EQ(json::testing::without_position(
                  json::testing::text_outcome<Rule>(open + R"(, "hotkey": nul})")),
              "expected ident");
    EXPECT_EQ(json::testing::without_position(
                  json::testing::text_outcome<Rule>(open + R"(, "hotkey": nu)")),
              "EOF while parsing a value");
    EXPECT_EQ(json::testing::without_position(
                  json::testing::text_outcome<Rule>(open + R"(, "name": "B"})")),
              "duplicate field `name`");
}

Rule full_rule() {
    Rule rule;
    rule.id = *parse_uuid_opt(ID);
    rule.name = "Intro";
    rule.enabled = true;
    rule.trigger = TriggerSceneOffAir{*parse_uuid_opt(ID2)};
    rule.steps = {StepWait{}, StepToggleItem{*parse_uuid_opt(ID3)}};
    rule.only_if = Condition{TestMuted{*parse_uuid_opt(ID2)}, true};
    rule.else_steps = {StepStop{}};
    rule.concurrency = Concurrency::queue;
    rule.put_back = false;
    rule.leave_user_changes = false;
    rule.imported_from = "AdvSS macro";
    rule.hotkey = "Alt+a";
    return rule;
}

TEST(Rule, WritesEveryMemberInOrderAsTextAndByNameAsADocument) {
    const Rule rule = full_rule();
    expect_round_trips(rule);
    expect_round_trips(Rule{});
    auto compact = json::to_compact(rule);
    ASSERT_TRUE(compact);
    std::vector<size_t> at;
    for (const char* key :
         {"id", "name", "enabled", "trigger", "steps", "only_if", "else_steps", "concurrency",
          "put_back", "leave_user_changes", "imported_from", "hotkey"}) {
        at.push_back(compact->find("\"" + std::string(key) + "\":"));
        EXPECT_NE(at.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::ranges::is_sorted(at)) << *compact;
    const std::string document = document_text(rule);
    EXPECT_EQ(document.substr(0, 44), R"({"concurrency":"queue","else_steps":[{"kind")");
    EXPECT_NE(document.find(R"("put_back":false,"steps":)"), std::string::npos) << document;
}

TEST(RuleIds, FindsEveryMentionOnceWhereverItStands) {
    Rule rule = full_rule();
    rule.steps.push_back(StepSetText{*parse_uuid_opt(ID3), "see " ID2 " or x" ID, 0});
    EXPECT_EQ(rule_referenced_ids(rule),
              (std::set<Uuid>{*parse_uuid_opt(ID), *parse_uuid_opt(ID2), *parse_uuid_opt(ID3)}));

    Rule quiet;
    quiet.trigger = TriggerManual{};
    quiet.name = "a" ID2;  // run on from a hexadecimal digit: not an id
    EXPECT_EQ(rule_referenced_ids(quiet), (std::set<Uuid>{Uuid{}}));
}

TEST(RuleIds, RepointingRewritesTheTriggerAndNestedSteps) {
    Rule rule;
    rule.trigger = TriggerSceneOnAir{*parse_uuid_opt(ID2)};
    auto repeat = json::read_text<Step>(R"({"kind": "repeat", "times": {"kind": "literal",)"
                                        R"( "value": ["number", 2]}, "steps": [{"kind":)"
                                        R"( "switch_scene", "scene": ")" ID2 R"("}]})");
    ASSERT_TRUE(repeat) << repeat.error().text();
    rule.steps = {*repeat};

    const Uuid old_ids[] = {*parse_uuid_opt(ID2)};
    auto repointed = repoint_rule(rule, old_ids, *parse_uuid_opt(ID3));
    ASSERT_TRUE(repointed);
    EXPECT_EQ(rule_referenced_ids(*repointed), (std::set<Uuid>{Uuid{}, *parse_uuid_opt(ID3)}));
    EXPECT_EQ(std::get<TriggerSceneOnAir>(repointed->trigger).scene, *parse_uuid_opt(ID3));

    const Uuid unmentioned[] = {*parse_uuid_opt(ID)};
    EXPECT_EQ(repoint_rule(rule, unmentioned, *parse_uuid_opt(ID3)), rule);
}

TEST(RuleIds, RepointingRewritesAnIdInEitherCase) {
    // An id typed into a text in capitals is still found, so it is rewritten too.
    std::string upper = ID2;
    std::ranges::transform(upper, upper.begin(), [](char c) {
        return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    Rule rule;
    rule.trigger = TriggerSceneOnAir{*parse_uuid_opt(ID2)};
    rule.name = "Show " + upper;
    ASSERT_EQ(rule_referenced_ids(rule), (std::set<Uuid>{Uuid{}, *parse_uuid_opt(ID2)}));
    const Uuid old_ids[] = {*parse_uuid_opt(ID2)};
    auto repointed = repoint_rule(rule, old_ids, *parse_uuid_opt(ID3));
    ASSERT_TRUE(repointed);
    EXPECT_EQ(repointed->name, "Show " ID3);
    EXPECT_EQ(rule_referenced_ids(*repointed), (std::set<Uuid>{Uuid{}, *parse_uuid_opt(ID3)}));
}

TEST(RuleIds, ADetectorMentionsItsOwnIdAndWhatItWatches) {
    Detector detector;
    detector.id = *parse_uuid_opt(ID);
    detector.name = "Looks for " ID3;
    const Watch watch{.source = *parse_uuid_opt(ID2), .role = std::nullopt};
    detector.watch = {watch, watch};
    EXPECT_EQ(detector_referenced_ids(detector),
              (std::set<Uuid>{*parse_uuid_opt(ID), *parse_uuid_opt(ID2), *parse_uuid_opt(ID3)}));
}

TEST(RuleHotkey, AcceptsModifiersBeforeOneKeyName) {
    for (const char* good : {"Ctrl+Shift+F5", "Alt+a", "7", "Meta+PgDown", "F24", "Ctrl+F05",
                             "Shift+Backspace", "F"}) {
        EXPECT_TRUE(is_watchable_hotkey(good)) << good;
    }
    for (const char* bad : {"Ctrl+Ctrl+A", "ctrl+A", "Shift", "F25", "F0", "Ctrl+", "", "Ctrl+Alt",
                            "Ctrl+ab", "Ctrl+pgup", "+A", "Alt+Shift+Alt+X", "F1a"}) {
        EXPECT_FALSE(is_watchable_hotkey(bad)) << bad;
    }
}

}  // namespace
}  // namespace tandra
