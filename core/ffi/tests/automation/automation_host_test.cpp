// What the rule engine reaches of the studio through the core it runs on, without a renderer:
// the plug-in manager's schemas and actions (a stand-in manager answers), the still freezer that
// finds no preview, and the fire log's switch under either of its names.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "automation/engine/engine_state.h"
#include "ffi/automation/automation_engines.h"
#include "ffi/plugin/plugin_operation.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra::ffi_testing {
namespace {

constexpr const char* counter_source = "6f1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e11";
constexpr const char* host_rule = "6f1c7a52-0d7e-4c1b-9a55-1b2f3c4d5e12";
constexpr const char* counter_type = "plugin.com.example.counter/counter";

// The schema the stand-in plug-in declares: a switch and a button the automations may use.
constexpr const char* counter_schema =
    R"({"props":[{"key":"live","type":"bool","label":"Live","automatable":true},)"
    R"({"key":"reset","type":"button","label":"Reset","automatable":true}]})";

// A plug-in manager that answers "schema" for the counter's type and "press" with `press`,
// keeping every request it was sent.
class StandInManager {
  public:
    explicit StandInManager(std::string press = R"({"ok":true})") : press_(std::move(press)) {
        set_plugin_operation_handler([this](const json::Value& request) {
            std::lock_guard guard(lock_);
            requests_.push_back(json::to_compact_text(request));
            const json::Value* op = request.find("op");
            const json::Value* type = request.find("type_id");
            std::string answer = R"({"error":"unknown operation"})";
            if (*op->if_string() == "schema") {
                answer = type != nullptr && *type->if_string() == counter_type
                             ? std::string(R"({"schema":)") + counter_schema + "}"
                             : R"({"error":"that plugin isn't installed"})";
            } else if (*op->if_string() == "press") {
                answer = press_;
            }
            return *json::parse_json_value(answer);
        });
    }
    ~StandInManager() { set_plugin_operation_handler({}); }

    std::vector<std::string> requests() {
        std::lock_guard guard(lock_);
        return requests_;
    }

  private:
    std::mutex lock_;
    std::vector<std::string> requests_;
    const std::string press_;
};

// Runs the rule made of the one step on a fresh core and answers its finished run's record.
std::string run_one_step(CoreHandle& core, const std::string& step) {
    commit(core, create_source(counter_source, counter_type, "Counter") + "," +
                     R"({"cmd":"create_rule","rule":{"id":")" + host_rule +
                     R"(","name":"Press it","enabled":true,"trigger":{"kind":"manual"},"steps":[)" +
                     step + "]}}");
    EXPECT_EQ(take(core_automation_run_rule(core.get(), host_rule)), R"({"ok":true})");
    std::string runs;
    EXPECT_TRUE(poll_until([&] {
        runs = take(core_automation_runs(core.get()));
        return runs.find(R"("outcome":"done")") != std::string::npos ||
               runs.find(R"("outcome":"failed")") != std::string::npos;
    })) << runs;
    return runs;
}

const std::string press_step =
    std::string(R"({"kind":"trigger_plugin_action","source":")") + counter_source + R"(","key":"reset"})";
const std::string switch_step = std::string(R"({"kind":"set_plugin_setting","source":")") +
                                counter_source + R"(","key":"live","switch":"on"})";

TEST(AutomationHost, APressStepReachesThePluginManagerThatRunsTheSource) {
    StandInManager manager;
    CoreHandle core = open_in_memory();
    const std::string runs = run_one_step(core, press_step);
    EXPECT_NE(runs.find(R"("outcome":"done")"), std::string::npos) << runs;
    const std::vector<std::string> sent = manager.requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), std::string(R"({"key":"reset","op":"press","source":")") + counter_source +
                               R"("})");
}

TEST(AutomationHost, ASettingStepChangesTheSettingTheRunningPluginDeclares) {
    StandInManager manager;
    CoreHandle core = open_in_memory();
    const std::string runs = run_one_step(core, switch_step);
    EXPECT_NE(runs.find(R"("outcome":"done")"), std::string::npos) << runs;
    const std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find(R"("live":{"t":"bool","v":true})"), std::string::npos) << state;
    const std::vector<std::string> sent = manager.requests();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), std::string(R"({"op":"schema","type_id":")") + counter_type + R"("})");
}

// Each refusal is the run's failure, as the manager or the studio words it.
TEST(AutomationHost, WhatStopsAPluginStepIsTheRunsFailure) {
    struct Case {
        const char* name;
        bool manager;
        const char* press;  // the manager's answer to a press
        std::string step;
        const char* failure;
    };
    const Case cases[] = {
        {"no manager runs a press", false, "", press_step, "Counter's plugin isn't running yet"},
        {"no manager runs a setting", false, "", switch_step,
         "Counter's plugin isn't running yet"},
        {"the source's plugin is restarting", true,
         R"x({"error":"that source's plugin isn't ready yet (it's starting or restarting)"})x",
         press_step, "that source's plugin isn't ready yet (it's starting or restarting)"},
        {"a setting pressed", true, R"({"ok":true})",
         std::string(R"({"kind":"trigger_plugin_action","source":")") + counter_source +
             R"(","key":"live"})",
         "live is a setting, not an action"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<StandInManager> manager;
        if (c.manager) {
            manager = std::make_unique<StandInManager>(c.press);
        }
        CoreHandle core = open_in_memory();
        const std::string runs = run_one_step(core, c.step);
        EXPECT_NE(runs.find(R"("outcome":"failed")"), std::string::npos) << runs;
        EXPECT_NE(runs.find(c.failure), std::string::npos) << runs;
    }
}

// Without a renderer drawing the program the core's freezer says the preview is closed (no
// freezer at all would ask for the GPU preview).
TEST(AutomationHost, AStillStepWithoutAPreviewSaysItClosed) {
    CoreHandle core = open_in_memory();
    const std::string runs =
        run_one_step(core, R"({"kind":"freeze_still","of":{"kind":"program"}})");
    EXPECT_NE(runs.find(R"("outcome":"failed")"), std::string::npos) << runs;
    EXPECT_NE(runs.find("the preview closed"), std::string::npos) << runs;
}

// Both names switch the running engine's fire log, and the core keeps the switch for the engine
// it starts next.
TEST(AutomationHost, EitherFireLogSwitchReachesTheRunningAndTheNextEngine) {
    using Entry = void (*)(TandraCore*, int32_t);
    struct Case {
        const char* name;
        Entry entry;
    };
    const Case cases[] = {{"core_set_fire_log", core_set_fire_log},
                          {"core_automation_set_fire_log", core_automation_set_fire_log}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreHandle core = open_in_memory();
        ASSERT_TRUE(core_automation(core.get()));
        EXPECT_TRUE(core_automation(core.get())->fire_log.load());
        c.entry(core.get(), 0);
        EXPECT_FALSE(core_automation(core.get())->fire_log.load());
        core_automation_stop(core.get());
        ASSERT_EQ(core_automation_start(core.get()), 1);
        EXPECT_FALSE(core_automation(core.get())->fire_log.load());
        c.entry(core.get(), 1);
        EXPECT_TRUE(core_automation(core.get())->fire_log.load());
        c.entry(nullptr, 0);  // ignored
    }
}

}  // namespace
}  // namespace tandra::ffi_testing
