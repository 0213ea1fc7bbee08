#include "model/collection/collection_file.h"

#include <time.h>

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "model/collection/collection_build.h"
#include "model/collection/collection_lists.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

std::string saved_now() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return "";
    }
    return rfc3339_utc(now.tv_sec, static_cast<uint32_t>(now.tv_nsec));
}

}  // namespace

std::string rfc3339_utc(int64_t seconds, uint32_t nanoseconds) {
    const time_t t = static_cast<time_t>(seconds);
    tm utc{};
    if (nanoseconds >= 1'000'000'000u || gmtime_r(&t, &utc) == nullptr) {
        return "";
    }
    const int64_t year = int64_t{utc.tm_year} + 1900;
    if (year < 0 || year > 9999) {
        return "";
    }
    std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, utc.tm_mon + 1,
                                   utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    if (nanoseconds != 0) {
        std::string fraction = fmt::format("{:09}", nanoseconds);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text + "Z";
}

CollectionFile collection_file_of(const ModelState& state, std::string saved_at) {
    CollectionFile file;
    file.aliases = alias_records(state.aliases);
    file.app_version = std::string(collection_app_version);
    file.audio_groups = audio_group_records(state.audio_groups);
    file.canvases = canvas_records(state.canvases);
    file.detectors = detector_records(state.detectors);
    file.neon_palettes = state.neon_palettes;
    file.obs_groups = obs_group_ids(state.obs_groups, state.scenes);
    file.obs_replay_allowed = state.obs_replay_allowed;
    file.preview = state.preview;
    for (const auto& [canvas, scene] : state.program) {
        file.program.emplace(canvas, scene);
    }
    for (const auto& [item_id, names] : state.replaced) {
        if (!names.empty() && scene_item_lookup(state, item_id)) {
            file.replaced.emplace(item_id, names);
        }
    }
    file.rules = rule_records(state.rules);
    file.saved_at = std::move(saved_at);
    file.scene_dividers = scene_divider_records(state.scene_dividers);
    file.scene_order.assign(state.scene_order.begin(), state.scene_order.end());
    file.scenes = scene_records(state.scenes);
    file.schema = std::string(collection_schema);
    file.schema_version = collection_schema_version;
    file.sources = source_records(state.sources);
    file.transition = state.transition;
    file.transition_audio = state.transition_audio;
    for (const auto& [ends, transition] : state.transition_pairs) {
        file.transition_pairs.push_back({ends.first, ends.second, transition});
    }
    file.transitions = transition_records(state.transitions);
    if (state.vcam_scene && state.scenes.contains(*state.vcam_scene)) {
        file.vcam_scene = state.vcam_scene;
    }
    return file;
}

// The value tree's objects are ordered maps, so every object's members come out in byte order
// of their keys at every depth, whatever order a record declares them in.
Result<json::Value> encode_collection_file(const CollectionFile& file) {
    return json::to_document(file);
}

Result<std::string> serialize_collection(const ModelState& state, std::string saved_at) {
    json::Value tree = TRY(encode_collection_file(collection_file_of(state, std::move(saved_at))));
    std::string text;
    text.reserve(128);
    json::append_pretty(text, tree);
    text += '\n';
    return text;
}

Result<std::string> serialize_collection(const ModelState& state) {
    return serialize_collection(state, saved_now());
}

std::expected<ModelState, CollectionFileError> parse_collection(
    std::string_view bytes, std::vector<std::string>* repairs) {
    using namespace collection_file_errors;
    auto tree = json::parse_json_value(bytes);
    if (!tree) {
        return std::unexpected(Invalid{tree.error().text()});
    }
    const json::Value* schema = tree->find("schema");
    const std::string* schema_text = schema != nullptr ? schema->if_string() : nullptr;
    if (!tree->is_object() || schema_text == nullptr || *schema_text != collection_schema) {
        return std::unexpected(Invalid{"missing tandra.collection schema tag"});
    }
    // A newer file is reported as newer even when its members would not read.
    if (const json::Value* version = tree->find("schema_version")) {
        const uint64_t* number = std::get_if<uint64_t>(&version->data);
        if (number != nullptr && *number > collection_schema_version) {
            const uint32_t shown = *number > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(*number);
            return std::unexpected(Newer{shown});
        }
    }
    auto file = json::read_value<CollectionFile>(*tree);
    if (!file) {
        return std::unexpected(Invalid{file.error().message});
    }
    std::vector<std::string> mended;
    auto state = build_model(*std::move(file), &mended);
    if (!state) {
        return std::unexpected(Invalid{std::move(state).error()});
    }
    if (repairs != nullptr) {
        std::ranges::move(mended, std::back_inserter(*repairs));
    }
    return *std::move(state);
}

}  // namespace tandra
