// Planning "Replace source": the commands that make a layer show a new or another existing
// source, carrying the old content's filters that suit it and rescaling its crop, and a report of
// what the plan does. Reads the latest published snapshot and changes nothing.

#include <cmath>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/unicode.h"
#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/plan_answer.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "model/collection/model_handle.h"
#include "model/commands/command.h"
#include "model/edit/layers/layer_edit_plans.h"
#include "model/edit/layers/replace_source_error.h"
#include "model/state/model_state.h"

namespace tandra {
namespace {

bool sizes_are_finite(const Sizes& sizes) {
    return std::isfinite(sizes.old_size[0]) && std::isfinite(sizes.old_size[1]) &&
           std::isfinite(sizes.new_size[0]) && std::isfinite(sizes.new_size[1]);
}

std::optional<Uuid> id_member(const json::Value& request, std::string_view name) {
    const json::Value* member = request.find(name);
    const std::string* text = member != nullptr ? member->if_string() : nullptr;
    return text != nullptr ? parse_uuid_opt(*text) : std::nullopt;
}

// {"carried": [names], "crop_rescaled": bool, "dropped": [[name, reason]], "renamed"?: [old, new]}
json::Object replace_report(const ModelState& state, const LayerEditPlan& plan) {
    json::Array carried;
    for (const AddedFilters& added : plan.added) {
        for (const std::string& name : added.names) {
            carried.emplace_back(name);
        }
    }
    json::Array dropped;
    for (const SkippedFilter& filter : plan.skipped) {
        dropped.emplace_back(json::Array{json::Value(filter.filter), json::Value(filter.reason)});
    }
    bool crop_rescaled = false;
    std::optional<json::Value> renamed;
    for (const Command& command : plan.commands) {
        if (const auto* swap = std::get_if<commands::ReplaceItemSource>(&command)) {
            crop_rescaled = crop_rescaled || swap->sizes.has_value();
        }
        if (const auto* rename = std::get_if<commands::Rename>(&command)) {
            const Shared<Source>* old = state.sources.find(rename->id);
            const std::string old_name = old != nullptr ? std::string((*old)->name.text()) : "";
            renamed = json::Value(json::Array{json::Value(old_name), json::Value(rename->name)});
        }
    }
    json::Object report;
    report.emplace("carried", std::move(carried));
    report.emplace("crop_rescaled", crop_rescaled);
    report.emplace("dropped", std::move(dropped));
    if (renamed) {
        report.emplace("renamed", std::move(*renamed));
    }
    return report;
}

char* replace_answer(const ModelState& state,
                     const std::expected<LayerEditPlan, ReplaceSourceError>& plan) {
    if (!plan) {
        return error_reply(replace_source_error_text(plan.error()));
    }
    return reply_to_c_string(plan_answer(plan->commands, replace_report(state, *plan)));
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_layer_replace_source_plan(TandraCore* core, const char* request_json) {
    return guarded_entry("core_layer_replace_source_plan", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        if (request_json == nullptr || !is_valid_utf8(request_json)) {
            return error_reply("bad request");
        }
        auto request = json::parse_json_value(request_json);
        if (!request) {
            return error_reply("bad request");
        }
        std::optional<Uuid> item = id_member(*request, "item");
        if (!item) {
            return error_reply("bad layer id");
        }
        // Sizes that do not read refuse the plan: planning without them would keep crops the
        // caller asked to rescale.
        std::optional<Sizes> sizes;
        if (const json::Value* member = request->find("sizes"); member != nullptr &&
                                                                !member->is_null()) {
            auto read = json::read_value<Sizes>(*member);
            if (!read) {
                return error_reply("bad sizes: " + read.error().text());
            }
            if (!sizes_are_finite(*read)) {
                return error_reply("bad sizes: a size is not a finite number");
            }
            sizes = std::move(*read);
        }
        std::optional<commands::CreateSource> create;
        if (const json::Value* member = request->find("create")) {
            auto command = json::read_value<Command>(*member);
            if (!command) {
                return error_reply("bad new source: " + command.error().text());
            }
            auto* definition = std::get_if<commands::CreateSource>(&*command);
            if (definition == nullptr) {
                return error_reply("not a new source");
            }
            create = std::move(*definition);
        }
        std::optional<Uuid> existing = id_member(*request, "source");
        if (!create && !existing) {
            return error_reply("no source to replace with");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        if (create) {
            return replace_answer(*snapshot, plan_replace_source(*snapshot, *item, *create, sizes));
        }
        return replace_answer(*snapshot, plan_swap_item_source(*snapshot, *item, *existing, sizes));
    });
}

}  // extern "C"
