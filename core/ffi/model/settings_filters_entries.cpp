// Copying a source's settings for the clipboard, and planning the paste of settings onto sources
// of the same kind and of one node's filters onto other layers. Each reads the latest published
// snapshot and changes nothing.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/written_document.h"
#include "base/uuid.h"
#include "ffi/arguments/record_argument.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/plan_answer.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"
#include "model/collection/model_handle.h"
#include "model/edit/layers/layer_edit_plans.h"
#include "model/edit/sources/source_settings_copy.h"
#include "model/state/model_state.h"

namespace tandra {
namespace {

// {"applied": [[source id, [setting names]]], "skipped": [{"reason", "source"}]}
char* settings_paste_answer(const SettingsPaste& plan) {
    json::Array applied;
    for (const auto& [source, names] : plan.applied) {
        applied.emplace_back(json::Array{id_json(source), texts_json(names)});
    }
    json::Array skipped;
    for (const SkippedTarget& target : plan.skipped) {
        json::Object entry;
        entry.emplace("reason", target.reason);
        entry.emplace("source", id_json(target.source));
        skipped.emplace_back(std::move(entry));
    }
    json::Object report;
    report.emplace("applied", std::move(applied));
    report.emplace("skipped", std::move(skipped));
    return reply_to_c_string(plan_answer(plan.commands, std::move(report)));
}

// {"applied": [[id, [new filters]]], "dropped": [[id, filter name, reason]], "skipped": [ids]}
char* filters_paste_answer(const LayerEditPlan& plan) {
    json::Array applied;
    for (const AddedFilters& added : plan.added) {
        applied.emplace_back(json::Array{id_json(added.target), texts_json(added.names)});
    }
    json::Array dropped;
    for (const SkippedFilter& filter : plan.skipped) {
        dropped.emplace_back(
            json::Array{id_json(filter.target), json::Value(filter.filter), json::Value(filter.reason)});
    }
    json::Array skipped;
    for (const Uuid& layer : plan.not_handled) {
        skipped.push_back(id_json(layer));
    }
    json::Object report;
    report.emplace("applied", std::move(applied));
    report.emplace("dropped", std::move(dropped));
    report.emplace("skipped", std::move(skipped));
    return reply_to_c_string(plan_answer(plan.commands, std::move(report)));
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_source_settings_copy(TandraCore* core, const char* source_id) {
    return guarded_entry("core_source_settings_copy", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        std::optional<Uuid> source = id_argument(source_id);
        if (!source) {
            return error_reply("bad source id");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        std::expected<Settings, Uuid> settings = copy_source_settings(*snapshot, *source);
        if (!settings) {
            return error_reply("there's no source " + uuid_text(settings.error()));
        }
        json::Object answer;
        answer.emplace("settings", written_document(*settings, "copied settings"));
        return value_to_c_string(json::Value(std::move(answer)));
    });
}

char* core_source_settings_paste_plan(TandraCore* core, const char* settings_json,
                                      const char* sources_json) {
    return guarded_entry("core_source_settings_paste_plan", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        std::optional<Settings> settings = record_argument<Settings>(settings_json);
        if (!settings) {
            return error_reply("bad settings");
        }
        std::optional<std::vector<Uuid>> sources = id_list_argument(sources_json);
        if (!sources) {
            return error_reply("bad source list");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return settings_paste_answer(plan_settings_paste(*snapshot, *settings, *sources));
    });
}

char* core_filters_paste_plan(TandraCore* core, const char* from_id, const char* layers_json) {
    return guarded_entry("core_filters_paste_plan", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        std::optional<Uuid> from = id_argument(from_id);
        if (!from) {
            return error_reply("bad source id");
        }
        std::optional<std::vector<Uuid>> layers = id_list_argument(layers_json);
        if (!layers) {
            return error_reply("bad layer list");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return filters_paste_answer(plan_paste_filters(*snapshot, *from, *layers));
    });
}

}  // extern "C"
