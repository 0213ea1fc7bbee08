// The rule engine's entry points: start and stop it on the open collection, read its run
// history and take its rule costs.

#include "automation/engine/engine_state.h"
#include "automation/engine/runs/rule_firing.h"
#include "base/uuid.h"
#include "ffi/c_text_argument.h"
#include "ffi/automation/automation_engines.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

using namespace tandra;

int32_t core_automation_start(TandraCore* core) {
    return guarded_entry("core_automation_start", [&]() -> int32_t {
        return core != nullptr && start_core_automation(*core) ? 1 : 0;
    });
}

void core_automation_stop(TandraCore* core) {
    guarded_entry("core_automation_stop", [&] { stop_core_automation(core); });
}

char* core_automation_runs(TandraCore* core) {
    return guarded_entry("core_automation_runs", [&]() -> char* {
        std::shared_ptr<EngineState> engine = core_automation(core);
        if (!engine) {
            return reply_to_c_string("[]");
        }
        return reply_to_c_string(run_records_json(copy_run_log(*engine)));
    });
}

char* core_automation_costs(TandraCore* core) {
    return guarded_entry("core_automation_costs", [&]() -> char* {
        std::shared_ptr<EngineState> engine = core_automation(core);
        if (!engine) {
            return reply_to_c_string("[]");
        }
        return reply_to_c_string(rule_costs_json(take_rule_costs(*engine)));
    });
}

char* core_automation_run_rule(TandraCore* core, const char* rule_id) {
    return guarded_entry("core_automation_run_rule", [&]() -> char* {
        std::shared_ptr<EngineState> engine = core_automation(core);
        if (!engine) {
            return error_reply("automations are stopped");
        }
        std::optional<Uuid> rule = parse_uuid_opt(c_text_argument(rule_id));
        if (!rule) {
            return error_reply("bad arguments");
        }
        if (auto started = run_rule_now(*engine, *rule); !started) {
            return error_reply(started.error().message);
        }
        return reply_to_c_string(R"({"ok":true})");
    });
}
