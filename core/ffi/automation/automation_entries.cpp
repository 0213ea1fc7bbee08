// The rule engine's entry points: start and stop it on the open collection, read its run
// history and take its rule costs.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "automation/engine/engine_state.h"
#include "automation/firelog/fire_log.h"
#include "automation/engine/runs/rule_firing.h"
#include "base/uuid.h"
#include "ffi/c_text_argument.h"
#include "ffi/automation/automation_engines.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"
#include "words/word_reader.h"

using namespace tandra;

namespace {

// Why the rule with that id can't run now, or none once it has started (as by its Run button).
std::optional<std::string> run_rule_refusal(TandraCore* core, const char* rule_id) {
    if (core == nullptr || bad_c_text(rule_id)) {
        return "bad arguments";
    }
    std::optional<Uuid> rule = parse_uuid_opt(c_text_argument(rule_id));
    if (!rule) {
        return "bad arguments";
    }
    std::shared_ptr<EngineState> engine = core_automation(core);
    if (!engine) {
        return "automations are stopped";
    }
    if (auto started = run_rule_now(*engine, *rule); !started) {
        return started.error().message;
    }
    return std::nullopt;
}

}  // namespace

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

char* core_rule_runs(TandraCore* core) {
    return guarded_entry("core_rule_runs", [&]() -> char* {
        std::shared_ptr<EngineState> engine = core_automation(core);
        if (!engine) {
            return reply_to_c_string("[]");
        }
        std::vector<RunRecord> runs = copy_run_log(*engine);
        std::ranges::reverse(runs);
        return reply_to_c_string(run_records_json(runs));
    });
}

char* core_run_rule(TandraCore* core, const char* rule_id) {
    return guarded_entry("core_run_rule", [&]() -> char* {
        std::optional<std::string> refused = run_rule_refusal(core, rule_id);
        return refused ? reply_to_c_string(*refused) : nullptr;
    });
}

char* core_detector_states(TandraCore* core) {
    return guarded_entry("core_detector_states", [&]() -> char* {
        Result<std::string> text = detector_statuses_text(core_detector_statuses(core));
        return reply_to_c_string(text ? *text : std::string("[]"));
    });
}

char* core_fire_log_status(TandraCore* core) {
    return guarded_entry("core_fire_log_status", [&]() -> char* {
        if (core == nullptr || !core->fire_log || !core_automation(core)) {
            return reply_to_c_string("{}");
        }
        std::optional<std::filesystem::path> folder = core->fire_log->folder();
        json::Object status;
        status.emplace("dropped", json::Value(core->fire_log->fires_dropped()));
        status.emplace("enabled", json::Value(core->fire_log->enabled()));
        status.emplace("folder", folder ? json::Value(folder->string()) : json::Value(nullptr));
        return value_to_c_string(json::Value(std::move(status)));
    });
}

char* core_recent_fires(TandraCore* core, const char* detector_id) {
    return guarded_entry("core_recent_fires", [&]() -> char* {
        if (core == nullptr || !core->fire_log) {
            return reply_to_c_string("[]");
        }
        const std::optional<Uuid> detector =
            detector_id == nullptr ? std::nullopt : parse_uuid_opt(c_text_argument(detector_id));
        Result<std::string> text = fire_events_text(core->fire_log->recent_fires(detector));
        return reply_to_c_string(text ? *text : std::string("[]"));
    });
}

int32_t core_words_engine(void) {
    return guarded_entry("core_words_engine", [] { return words::words_engine_code(); });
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
        std::optional<std::string> refused = run_rule_refusal(core, rule_id);
        return refused ? error_reply(*refused) : reply_to_c_string(R"({"ok":true})");
    });
}
