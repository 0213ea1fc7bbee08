#include "model/collection/collection_file.h"

#include <time.h>

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "model/collection/collection_build.h"
#include "model/collection/collection_lists.h"
#include "model/state/model_queries.h"

namespace tandra {

// Records written from where the state keeps them. Only ever written.
template <typename T>
struct RecordRefs {
    std::vector<const T*> items;
    bool empty() const { return items.empty(); }
    friend bool operator==(const RecordRefs&, const RecordRefs&) = default;
};

}  // namespace tandra

namespace tandra::json {

template <typename T>
struct Codec<RecordRefs<T>> {
    static constexpr bool writes_document_order = true;
    template <typename In>
    static Read<void> read(In& in, RecordRefs<T>&) {
        return std::unexpected(in.fail(ReadError{"a view of records is never read"}));
    }
    static Result<void> write_compact(CompactWriter& w, const RecordRefs<T>& v) {
        TRY(w.enter());
        w.out() += '[';
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i > 0) {
                w.out() += ',';
            }
            TRY(write_compact_with<Codec<T>>(w, *v.items[i]));
        }
        w.out() += ']';
        w.leave();
        return {};
    }
    static Result<Value> write_document(DocWriter& w, const RecordRefs<T>& v) {
        TRY(w.enter());
        Array out;
        out.reserve(v.items.size());
        for (const T* e : v.items) {
            out.push_back(TRY(Codec<T>::write_document(w, *e)));
        }
        w.leave();
        return Value(std::move(out));
    }
};

}  // namespace tandra::json

namespace tandra {
namespace {

std::string saved_now() {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return "";
    }
    return rfc3339_utc(now.tv_sec, static_cast<uint32_t>(now.tv_nsec));
}

template <typename T, typename Map>
RecordRefs<T> refs_of(const Map& map) {
    RecordRefs<T> refs;
    refs.items.reserve(map.size());
    for (const auto& [id, record] : map) {
        refs.items.push_back(&*record);
    }
    return refs;
}

}  // namespace

// The collection file's members as the state holds them: what collection_file_of copies, listed.
// Outside the unnamed namespace, where the description's lookup finds it.
struct CollectionView {
    static constexpr bool collection_file_view = true;
    std::string schema;
    uint32_t schema_version = 0;
    std::string app_version;
    std::string saved_at;
    RecordRefs<Canvas> canvases;
    RecordRefs<Source> sources;
    RecordRefs<Scene> scenes;
    std::vector<Uuid> scene_order;
    RecordRefs<SceneDivider> scene_dividers;
    std::map<Uuid, Uuid> program;
    std::optional<Uuid> preview;
    RecordRefs<AliasEntry> aliases;
    RecordRefs<AudioGroup> audio_groups;
    RecordRefs<Rule> rules;
    RecordRefs<Detector> detectors;
    Transition transition;
    RecordRefs<Transition> transitions;
    std::vector<TransitionPair> transition_pairs;
    std::optional<AudioVisibility> transition_audio;
    bool obs_replay_allowed = false;
    bool obs_replay_off = false;
    std::optional<Uuid> vcam_scene;
    std::optional<std::vector<Uuid>> obs_groups;
    std::map<Uuid, std::vector<std::string>> replaced;
    RecordRefs<NeonPalette> neon_palettes;
    friend bool operator==(const CollectionView&, const CollectionView&) = default;
};

namespace {

// Kept in step with collection_file_of, member for member.
CollectionView collection_view_of(const ModelState& state, std::string saved_at) {
    CollectionView view;
    for (const auto& [key, entry] : state.aliases) {
        view.aliases.items.push_back(&entry);
    }
    view.app_version = std::string(collection_app_version);
    view.audio_groups = refs_of<AudioGroup>(state.audio_groups);
    view.canvases = refs_of<Canvas>(state.canvases);
    view.detectors = refs_of<Detector>(state.detectors);
    for (const NeonPalette& palette : state.neon_palettes) {
        view.neon_palettes.items.push_back(&palette);
    }
    view.obs_groups = obs_group_ids(state.obs_groups, state.scenes);
    view.obs_replay_allowed = state.obs_replay_allowed;
    view.preview = state.preview;
    for (const auto& [canvas, scene] : state.program) {
        view.program.emplace(canvas, scene);
    }
    for (const auto& [item_id, names] : state.replaced) {
        if (!names.empty() && scene_item_lookup(state, item_id)) {
            view.replaced.emplace(item_id, names);
        }
    }
    view.rules = refs_of<Rule>(state.rules);
    view.saved_at = std::move(saved_at);
    view.scene_dividers = refs_of<SceneDivider>(state.scene_dividers);
    view.scene_order.assign(state.scene_order.begin(), state.scene_order.end());
    view.scenes = refs_of<Scene>(state.scenes);
    view.schema = std::string(collection_schema);
    view.schema_version = collection_schema_version;
    view.sources = refs_of<Source>(state.sources);
    view.transition = state.transition;
    view.transition_audio = state.transition_audio;
    for (const auto& [ends, transition] : state.transition_pairs) {
        view.transition_pairs.push_back({ends.first, ends.second, transition});
    }
    for (const Transition& transition : state.transitions) {
        view.transitions.items.push_back(&transition);
    }
    if (state.vcam_scene && state.scenes.contains(*state.vcam_scene)) {
        view.vcam_scene = state.vcam_scene;
    }
    return view;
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

Result<void> append_collection_compact(std::string& out, const ModelState& state,
                                       std::string saved_at) {
    const CollectionView view = collection_view_of(state, std::move(saved_at));
    json::CompactWriter w(out, json::CompactOrder::document);
    return json::Codec<CollectionView>::write_compact(w, view);
}

Result<void> append_collection_compact(std::string& out, const ModelState& state) {
    return append_collection_compact(out, state, saved_now());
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
