// The rule engine through the C interface, on a collection saved in a folder: a rule runs when
// its scene goes on air, waits, shows a layer, and its run is in the history the front end reads.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra::ffi_testing {
namespace {

constexpr const char* scene_x = "6f1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e01";
constexpr const char* logo = "6f1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e02";
constexpr const char* logo_layer = "6f1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e03";
constexpr const char* rule = "6f1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e04";

std::string hidden_item(const std::string& id, const std::string& source) {
    std::string item = source_item(id, source);
    constexpr std::string_view shown = R"("visible":true)";
    item.replace(item.find(shown), shown.size(), R"("visible":false)");
    return item;
}

uint64_t ms_of(const json::Value& record, const char* member) {
    const json::Value* value = record.find(member);
    const uint64_t* ms = value ? std::get_if<uint64_t>(&value->data) : nullptr;
    return ms ? *ms : 0;
}

bool layer_visible(const CoreHandle& core) {
    const std::string state = take(core_state(core.get()));
    // The layer's members come in name order: its "visible" is the next one after its "id".
    const size_t at = state.find(std::string(R"("id":")") + logo_layer);
    const size_t visible = state.find(R"("visible":)", at);
    constexpr std::string_view shown = R"("visible":true)";
    return at != std::string::npos && state.compare(visible, shown.size(), shown) == 0;
}

TEST(AutomationRuns, ASceneSwitchRunsTheRuleAndItsRunIsRecorded) {
    ScratchFolder folder;
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(take(core_automation_runs(core.get())), "[]");
    const std::string canvas = first_id(core, "canvases");
    commit(core, create_scene(scene_x, "X") + "," + create_source(logo, "tandra.color", "Logo") +
                     "," + add_item(scene_x, canvas, hidden_item(logo_layer, logo)));
    commit(core, std::string(R"({"cmd":"create_rule","rule":{"id":")") + rule +
                     R"(","name":"Logo after X","enabled":true,)"
                     R"("trigger":{"kind":"scene_on_air","scene":")" + scene_x +
                     R"("},"steps":[{"kind":"wait","ms":1000},)"
                     R"({"kind":"set_item_visible","item":")" + logo_layer +
                     R"(","visible":true}]}})");
    // The engine runs from the core's opening; starting it again leaves it as it is.
    ASSERT_EQ(core_automation_start(core.get()), 1);
    EXPECT_FALSE(layer_visible(core));

    commit(core, std::string(R"({"cmd":"set_program","canvas":")") + canvas + R"(","scene":")" +
                     scene_x + R"("})");
    std::string runs;
    ASSERT_TRUE(poll_until([&] {
        runs = take(core_automation_runs(core.get()));
        return runs.find(R"("outcome":"done")") != std::string::npos;
    })) << runs;
    EXPECT_TRUE(layer_visible(core));

    auto parsed = json::parse_json_value(runs);
    ASSERT_TRUE(parsed.has_value()) << runs;
    const json::Value& run = (*parsed->if_array())[0];
    EXPECT_EQ(*run.find("rule")->if_string(), rule);
    EXPECT_EQ(*run.find("because")->if_string(), "X went on air");
    const std::vector<json::Value>& steps = *run.find("steps")->if_array();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_GE(ms_of(steps[0], "finished_ms") - ms_of(steps[0], "started_ms"), 1000u);
    EXPECT_GE(ms_of(run, "finished_ms") - ms_of(run, "started_ms"), 1000u);
    EXPECT_EQ(take(core_automation_costs(core.get())), "[]");

    EXPECT_EQ(take(core_automation_run_rule(core.get(), rule)), R"({"ok":true})");
    EXPECT_EQ(take(core_automation_run_rule(core.get(), logo)),
              R"({"error":"no such automation"})");
    EXPECT_EQ(take(core_automation_run_rule(core.get(), "not an id")),
              R"({"error":"bad arguments"})");
    core_automation_stop(core.get());
    EXPECT_EQ(take(core_automation_runs(core.get())), "[]");
    EXPECT_EQ(take(core_automation_run_rule(core.get(), rule)),
              R"({"error":"automations are stopped"})");
    ASSERT_EQ(core_automation_start(core.get()), 1);  // started again, with a history of its own
    EXPECT_EQ(take(core_automation_run_rule(core.get(), rule)), R"({"ok":true})");
    EXPECT_EQ(take(core_automation_runs(nullptr)), "[]");
    EXPECT_EQ(core_automation_start(nullptr), 0);
}

TEST(AutomationRuns, ASaveReplayStepReachesTheCoresReplayBuffer) {
    CoreHandle core = open_in_memory();
    commit(core, create_scene(scene_x, "X") + "," + std::string(R"({"cmd":"create_rule","rule":{"id":")") +
                     rule + R"(","name":"Clip it","enabled":true,)"
                     R"("trigger":{"kind":"scene_on_air","scene":")" + scene_x +
                     R"("},"steps":[{"kind":"save_replay"}]}})");
    ASSERT_EQ(core_automation_start(core.get()), 1);
    EXPECT_EQ(take(core_automation_run_rule(core.get(), rule)), R"({"ok":true})");
    // No buffer runs: the core's saver says so (without one the step would ask for the preview).
    std::string runs;
    EXPECT_TRUE(poll_until([&] {
        runs = take(core_automation_runs(core.get()));
        return runs.find(R"("outcome":"failed")") != std::string::npos;
    })) << runs;
    EXPECT_NE(runs.find("the replay buffer isn't running"), std::string::npos) << runs;
    core_automation_stop(core.get());
}

TEST(AutomationRuns, ClosingTheCoreStopsARunWaitingOnItsTimer) {
    CoreHandle core = open_in_memory();
    const std::string canvas = first_id(core, "canvases");
    commit(core, create_scene(scene_x, "X") + "," + std::string(R"({"cmd":"create_rule","rule":{"id":")") +
                     rule + R"(","name":"Long","enabled":true,)"
                     R"("trigger":{"kind":"scene_on_air","scene":")" + scene_x +
                     R"("},"steps":[{"kind":"wait","ms":3600000}]}})");
    commit(core, std::string(R"({"cmd":"set_program","canvas":")") + canvas + R"(","scene":")" +
                     scene_x + R"("})");
    ASSERT_TRUE(poll_until([&] {
        return take(core_automation_runs(core.get())).find(R"("outcome":"running")") !=
               std::string::npos;
    }));
    core.reset();  // returns once the engine's threads have ended
    const std::vector<std::string> left = core_threads();
    for (const std::string& name : left) {
        EXPECT_NE(name.rfind("tandra-automati", 0), 0u) << name;
    }
}

}  // namespace
}  // namespace tandra::ffi_testing
