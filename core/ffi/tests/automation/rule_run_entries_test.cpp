// The automation entries the Automations dock and the detector windows read: a rule started by
// its Run button and the run log newest first, the fire log's switch and records, the detectors'
// live states, the word reader and what the studio has on air.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra::ffi_testing {
namespace {

constexpr const char* rule_a = "7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e11";
constexpr const char* rule_b = "7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e12";

std::string manual_rule(const char* id, const char* name) {
    return std::string(R"({"cmd":"create_rule","rule":{"id":")") + id + R"(","name":")" + name +
           R"(","enabled":true,"trigger":{"kind":"manual"},"steps":[{"kind":"wait","ms":1}]}})";
}

std::string answer_of(char* text) {
    return text == nullptr ? std::string("(null)") : take(text);
}

std::vector<json::Value> runs_of(const std::string& text) {
    auto parsed = json::parse_json_value(text);
    EXPECT_TRUE(parsed.has_value() && parsed->is_array()) << text;
    return parsed && parsed->is_array() ? *parsed->if_array() : std::vector<json::Value>{};
}

std::string text_of(const json::Value& record, const char* member) {
    const json::Value* value = record.find(member);
    const std::string* text = value ? value->if_string() : nullptr;
    return text ? *text : std::string();
}

TEST(RuleRunEntries, RunRuleRefusesWhatItCannotStartWithItsReason) {
    CoreHandle core = open_in_memory();
    commit(core, manual_rule(rule_a, "Intro"));
    struct Refusal {
        const char* name;
        TandraCore* core;
        const char* id;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"no core", nullptr, rule_a, "bad arguments"},
        {"no id", core.get(), nullptr, "bad arguments"},
        {"not an id", core.get(), "intro", "bad arguments"},
        {"not UTF-8", core.get(), "\xff\xfe", "bad arguments"},
        {"no such rule", core.get(), "7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5eff",
         "no such automation"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(answer_of(core_run_rule(r.core, r.id)), r.reason) << r.name;
    }
    core_automation_stop(core.get());
    EXPECT_EQ(answer_of(core_run_rule(core.get(), rule_a)), "automations are stopped");
    EXPECT_EQ(answer_of(core_automation_run_rule(core.get(), rule_a)),
              R"({"error":"automations are stopped"})")
        << "the older name answers the same reason as JSON";
    EXPECT_EQ(answer_of(core_rule_runs(core.get())), "[]");
    EXPECT_EQ(answer_of(core_rule_runs(nullptr)), "[]");
}

TEST(RuleRunEntries, ARunStartedByItsButtonIsFirstInTheLogNewestFirst) {
    CoreHandle core = open_in_memory();
    commit(core, manual_rule(rule_a, "Intro") + "," + manual_rule(rule_b, "Outro"));
    ASSERT_EQ(core_automation_start(core.get()), 1);

    EXPECT_EQ(core_run_rule(core.get(), rule_a), nullptr);
    ASSERT_TRUE(poll_until([&] {
        return take(core_rule_runs(core.get())).find(R"("outcome":"done")") != std::string::npos;
    }));
    EXPECT_EQ(answer_of(core_automation_run_rule(core.get(), rule_b)), R"({"ok":true})");
    std::vector<json::Value> runs;
    ASSERT_TRUE(poll_until([&] {
        runs = runs_of(take(core_rule_runs(core.get())));
        return runs.size() == 2 && text_of(runs[0], "outcome") == "done";
    }));
    EXPECT_EQ(text_of(runs[0], "rule"), rule_b) << "the newest run comes first";
    EXPECT_EQ(text_of(runs[0], "rule_name"), "Outro");
    EXPECT_EQ(text_of(runs[1], "rule"), rule_a);
    for (const json::Value& run : runs) {
        EXPECT_EQ(text_of(run, "because"), "Run button");
    }
    const std::vector<json::Value> oldest_first = runs_of(take(core_automation_runs(core.get())));
    ASSERT_EQ(oldest_first.size(), 2u);
    EXPECT_EQ(text_of(oldest_first[0], "run"), text_of(runs[1], "run"));
}

TEST(RuleRunEntries, TheFireLogStatusFollowsItsSwitchAndTheEngine) {
    EXPECT_EQ(answer_of(core_fire_log_status(nullptr)), "{}");
    EXPECT_EQ(answer_of(core_recent_fires(nullptr, nullptr)), "[]");
    ScratchFolder data;
    ScopedEnv home("XDG_DATA_HOME", data.path().c_str());
    CoreHandle core = open_in_memory();
    ASSERT_EQ(core_automation_start(core.get()), 1);

    auto status = json::parse_json_value(take(core_fire_log_status(core.get())));
    ASSERT_TRUE(status && status->is_object());
    ASSERT_NE(status->find("folder"), nullptr);
    const std::string* folder = status->find("folder")->if_string();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->rfind(data.path().string(), 0), 0u) << *folder;
    const std::string on = take(core_fire_log_status(core.get()));
    EXPECT_EQ(on.substr(0, 31), R"({"dropped":0,"enabled":true,"fo)") << on;

    core_set_fire_log(core.get(), 0);
    EXPECT_NE(take(core_fire_log_status(core.get())).find(R"("enabled":false)"),
              std::string::npos);
    // No fire yet: every detector's records, one detector's and a text that is no id alike.
    for (const char* detector : {static_cast<const char*>(nullptr), "not an id", rule_a}) {
        EXPECT_EQ(answer_of(core_recent_fires(core.get(), detector)), "[]");
    }
    core_automation_stop(core.get());
    EXPECT_EQ(answer_of(core_fire_log_status(core.get())), "{}");
    EXPECT_EQ(answer_of(core_detector_states(core.get())), "[]");
}

TEST(RuleRunEntries, EachWatchedSourceOfARunningDetectorHasItsState) {
    constexpr const char* camera = "7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e21";
    constexpr const char* detector = "7a1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e22";
    CoreHandle core = open_in_memory();
    EXPECT_EQ(answer_of(core_detector_states(nullptr)), "[]");
    commit(core, create_source(camera, "tandra.color", "Camera") +
                     R"(,{"cmd":"create_detector","detector":{"id":")" + detector +
                     R"(","name":"Score","enabled":true,"watch":[{"source":")" + camera +
                     R"("}],"region":[0,0,1,1],"reference":["image","score.png",1080]}})");
    ASSERT_EQ(core_automation_start(core.get()), 1);
    std::vector<json::Value> states;
    ASSERT_TRUE(poll_until([&] {
        states = runs_of(take(core_detector_states(core.get())));
        return !states.empty();
    }));
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(text_of(states[0], "detector"), detector);
    const json::Value* sources = states[0].find("sources");
    ASSERT_TRUE(sources != nullptr && sources->is_array());
    ASSERT_EQ(sources->if_array()->size(), 1u);
    const json::Value& watched = (*sources->if_array())[0];
    EXPECT_EQ(text_of(watched, "source"), camera);
    const std::string state = text_of(watched, "state");
    EXPECT_TRUE(state == "unknown" || state == "gone") << state << ": nothing like it is seen";
    core_automation_stop(core.get());
    EXPECT_EQ(answer_of(core_detector_states(core.get())), "[]");
}

TEST(RuleRunEntries, TheWordReaderIsTesseractWhenItsModelLoadsElseNone) {
    EXPECT_EQ(core_words_engine(), 2) << "the studio's setup installs Tesseract and English";
    ScratchFolder empty;
    ScopedEnv models("TESSDATA_PREFIX", empty.path().c_str());
    EXPECT_EQ(core_words_engine(), 0) << "no English model in that folder";
}

TEST(RuleRunEntries, NothingOnAirIsNoBusyReason) {
    EXPECT_EQ(core_busy_reason(), nullptr);
    CoreHandle core = open_in_memory();
    EXPECT_EQ(core_busy_reason(), nullptr) << "an open core with nothing live or recording";
}

}  // namespace
}  // namespace tandra::ffi_testing
