#include "ffi/model/sources_manager_replies.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/unicode.h"
#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"
#include "model/collection/model_handle.h"
#include "model/devices/capture_overlaps.h"
#include "model/devices/duplicate_finder.h"
#include "model/edit/sources/source_removal_plan.h"
#include "model/records/layers/item_content.h"
#include "model/state/model_state.h"
#include "model/usage/unused_sources.h"
#include "model/usage/usage_scene.h"
#include "model/usage/usage_source.h"

namespace tandra {
namespace {


inline constexpr std::string_view give_a_request = "give remove, delete, or merge with keep";

json::Value id_value(const Uuid& id) { return json::Value(uuid_text(id)); }

json::Value id_array(const std::vector<Uuid>& ids) {
    json::Array out;
    out.reserve(ids.size());
    for (const Uuid& id : ids) {
        out.push_back(id_value(id));
    }
    return json::Value(std::move(out));
}

// A record written as a generic value: every object's members in byte order.
template <typename T>
json::Value document(const T& record) {
    Result<json::Value> value = json::to_document(record);
    if (!value) {
        fatal("the sources overview: " + value.error().message);
    }
    return std::move(*value);
}

std::vector<std::string> aliases_of(const ModelState& state, const Uuid& source) {
    std::vector<std::string> names;
    for (const auto& [key, entry] : state.aliases) {
        if (entry.target == source) {
            names.emplace_back(entry.name.text());
        }
    }
    return names;
}

// The sources the user manages: those no other node owns, by lower-cased name, stably.
std::vector<const Source*> managed_sources(const ModelState& state) {
    std::vector<std::pair<std::string, const Source*>> keyed;
    for (const auto& [id, source] : state.sources) {
        if (!source->owner) {
            keyed.emplace_back(to_lower(source->name.text()), source.get());
        }
    }
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, const Source*>::first);
    std::vector<const Source*> sources;
    sources.reserve(keyed.size());
    for (const auto& entry : keyed) {
        sources.push_back(entry.second);
    }
    return sources;
}

json::Value source_entries(const ModelState& state) {
    json::Array out;
    for (const Source* source : managed_sources(state)) {
        json::Array aliases;
        for (std::string& name : aliases_of(state, source->id)) {
            aliases.emplace_back(std::move(name));
        }
        json::Object entry;
        entry.emplace("aliases", std::move(aliases));
        entry.emplace("id", id_value(source->id));
        entry.emplace("name", json::Value(std::string(source->name.text())));
        entry.emplace("type_id", json::Value(source->type_id));
        entry.emplace("usage", document(source_usage(state, source->id)));
        out.emplace_back(std::move(entry));
    }
    return json::Value(std::move(out));
}

json::Value scene_entries(const ModelState& state) {
    json::Array out;
    for (const SceneUsage& usage : scene_usages(state)) {
        out.push_back(document(usage));
    }
    return json::Value(std::move(out));
}

std::vector<Uuid> without(const std::vector<Uuid>& ids, const Uuid& id) {
    std::vector<Uuid> rest;
    for (const Uuid& other : ids) {
        if (other != id) {
            rest.push_back(other);
        }
    }
    return rest;
}

json::Value duplicate_capture_entries(const ModelState& state) {
    json::Array out;
    for (const CaptureOverlap& overlap : capture_overlaps(state)) {
        std::vector<Uuid> others = without(overlap.same, overlap.source);
        if (others.empty()) {
            continue;
        }
        json::Object entry;
        entry.emplace("mergeable", id_array(without(overlap.same_type, overlap.source)));
        entry.emplace("others", id_array(others));
        entry.emplace("source", id_value(overlap.source));
        entry.emplace("what", json::Value(overlap.kind));
        out.emplace_back(std::move(entry));
    }
    return json::Value(std::move(out));
}

json::Value sources_overview(const ModelState& state) {
    json::Object out;
    out.emplace("duplicate_captures", duplicate_capture_entries(state));
    out.emplace("duplicates", document(find_duplicates(state)));
    out.emplace("scenes", scene_entries(state));
    out.emplace("sources", source_entries(state));
    out.emplace("unused", id_array(unused_sources(state)));
    return json::Value(std::move(out));
}

// The member as an id; absent, or anything but an id text, counts as none.
std::optional<Uuid> id_member(const json::Object& request, std::string_view name) {
    auto found = request.find(name);
    if (found == request.end() || !found->second.is_string()) {
        return std::nullopt;
    }
    return parse_uuid_opt(*found->second.if_string());
}

std::optional<std::vector<Uuid>> id_list_member(const json::Object& request,
                                                std::string_view name) {
    auto found = request.find(name);
    if (found == request.end() || !found->second.is_array()) {
        return std::nullopt;
    }
    std::vector<Uuid> ids;
    for (const json::Value& element : *found->second.if_array()) {
        const std::string* text = element.if_string();
        std::optional<Uuid> id = text ? parse_uuid_opt(*text) : std::nullopt;
        if (!id) {
            return std::nullopt;
        }
        ids.push_back(*id);
    }
    return ids;
}

std::vector<Uuid> known_sources(const ModelState& state, std::vector<Uuid> ids) {
    std::erase_if(ids, [&](const Uuid& id) { return state.sources.find(id) == nullptr; });
    return ids;
}

std::optional<SourcePlan> cleanup_plan(const ModelState& state, const json::Value& request,
                                       UnknownMerged unknown) {
    const json::Object* members = request.if_object();
    if (members == nullptr) {
        return std::nullopt;
    }
    if (std::optional<Uuid> source = id_member(*members, "remove")) {
        return plan_source_removal(state, *source, false);
    }
    if (std::optional<Uuid> source = id_member(*members, "delete")) {
        return plan_source_removal(state, *source, true);
    }
    std::optional<std::vector<Uuid>> merged = id_list_member(*members, "merge");
    std::optional<Uuid> keep = id_member(*members, "keep");
    if (!merged || !keep) {
        return std::nullopt;
    }
    if (unknown == UnknownMerged::dropped) {
        *merged = known_sources(state, std::move(*merged));
    }
    return plan_source_merge(state, *keep, *merged);
}

// {"blocked"?, "layers", "name", "scene"}; an inside block names the scene in between as "of".
json::Value candidate_entry(const SceneCandidate& candidate) {
    json::Object entry;
    if (candidate.blocked) {
        json::Object blocked;
        if (const auto* inside = std::get_if<candidate_blocks::Inside>(&*candidate.blocked)) {
            blocked.emplace("kind", "inside");
            blocked.emplace("of", id_value(inside->scene));
        } else {
            blocked.emplace("kind", "itself");
        }
        entry.emplace("blocked", std::move(blocked));
    }
    entry.emplace("layers", candidate.layers);
    entry.emplace("name", json::Value(std::string(candidate.name.text())));
    entry.emplace("scene", id_value(candidate.scene));
    return json::Value(std::move(entry));
}

}  // namespace

char* sources_report_reply(TandraCore* core) {
    if (core == nullptr) {
        return reply_to_c_string("{}");
    }
    std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
    return value_to_c_string(sources_overview(*snapshot));
}

char* source_plan_reply(TandraCore* core, const char* request_json, UnknownMerged unknown) {
    if (core == nullptr) {
        return error_reply(null_core_text);
    }
    if (request_json == nullptr || !is_valid_utf8(request_json)) {
        return error_reply("request_json is not UTF-8");
    }
    auto request = json::parse_json_value(request_json);
    if (!request) {
        return error_reply("bad request: " + request.error().text());
    }
    std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
    std::optional<SourcePlan> plan = cleanup_plan(*snapshot, *request, unknown);
    if (!plan) {
        return error_reply(give_a_request);
    }
    std::string out;
    out.reserve(128);
    if (Result<void> written = json::append_compact(out, *plan); !written) {
        fatal("the source plan: " + written.error().message);
    }
    return reply_to_c_string(out);
}

char* scene_targets_reply(TandraCore* core, const char* content_json) {
    if (core == nullptr) {
        return reply_to_c_string("[]");
    }
    if (content_json == nullptr || !is_valid_utf8(content_json)) {
        return error_reply("bad layer content");
    }
    auto content = json::read_text<ItemContent>(content_json);
    if (!content) {
        return error_reply("bad layer content");
    }
    std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
    json::Array out;
    for (const SceneCandidate& candidate : scene_candidates(*snapshot, *content)) {
        out.push_back(candidate_entry(candidate));
    }
    return value_to_c_string(json::Value(std::move(out)));
}

}  // namespace tandra
