#include "import-obs/collection_import.h"

#include <algorithm>
#include <chrono>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "import-obs/macros/advss_macros.h"
#include "base/uuid.h"
#include "import-obs/encrypted_collection.h"
#include "import-obs/sources/camera_capture_readings.h"
#include "import-obs/sources/camera_sources.h"
#include "import-obs/sources/capture_sources.h"
#include "import-obs/sources/file_sources.h"
#include "import-obs/scenes/freeze_on_air.h"
#include "import-obs/scenes/conversion_lookups.h"
#include "import-obs/scenes/layer_placement.h"
#include "import-obs/scenes/name_lists.h"
#include "import-obs/scenes/move_framings.h"
#include "import-obs/scenes/obs_filters.h"
#include "import-obs/obs_hotkeys.h"
#include "import-obs/scenes/obs_transitions.h"
#include "import-obs/sources/obs_source_kinds.h"
#include "import-obs/scenes/scene_dividers.h"
#include "import-obs/macros/screen_detectors.h"
#include "import-obs/obs_json.h"
#include "import-obs/secret_scrub.h"
#include "import-obs/sources/receiver_sources.h"
#include "import-obs/sources/source_audio.h"
#include "import-obs/sources/switcher_source.h"
#include "import-obs/sources/text_sources.h"
#include "import-obs/sources/visualizer_source.h"
#include "json/number_value.h"
#include "json/text_reader.h"
#include "model/commands/command_error.h"
#include "model/automation/rule.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/alias_entry.h"
#include "model/records/values/name.h"
#include "model/records/values/new_id.h"
#include "model/state/first_scene_name.h"
#include "model/state/model_queries.h"
#include "model/state/switcher_switching.h"

namespace tandra {
namespace {
namespace conversion {

const json::Value& empty_object() {
    static const json::Value value{json::Object{}};
    return value;
}

const json::Value* member(const json::Value& value, std::string_view key) {
    return value.is_object() ? value.find(key) : nullptr;
}

std::string text_or(const json::Value& value, std::string_view key, std::string_view fallback) {
    const json::Value* found = member(value, key);
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? *text : std::string(fallback);
}

uint32_t canvas_side(double wanted) {
    return static_cast<uint32_t>(std::clamp(std::round(wanted), 16.0, 16384.0));
}

struct GlobalAudioRow {
    std::string_view key;
    std::string_view default_name;
};
constexpr auto global_audio_rows = std::to_array<GlobalAudioRow>({
    {"DesktopAudioDevice1", "Desktop Audio"},
    {"DesktopAudioDevice2", "Desktop Audio 2"},
    {"AuxAudioDevice1", "Mic/Aux"},
    {"AuxAudioDevice2", "Mic/Aux 2"},
    {"AuxAudioDevice3", "Mic/Aux 3"},
    {"AuxAudioDevice4", "Mic/Aux 4"},
});

bool is_audio_kind(std::string_view obs_id) {
    return studio_type_for_obs_kind(obs_id).type_id.starts_with("tandra.audio_");
}

bool is_container_kind(std::string_view obs_id) {
    return obs_id == "scene" || obs_id == "group";
}

// The working state of one conversion.
class Conversion {
  public:
    Conversion(const json::Value& root, const ImportOptions& options)
        : root_(root), options_(options) {}

    ImportedCollection run() {
        read_canvas();
        gather_sources();
        gather_global_audio();
        index_sources();
        make_state();
        map_names();
        freeze_candidates_ = gather_freeze_candidates(entries_, advss_macro_list(root_));
        import_sources();
        import_sidechains();
        import_scenes();
        import_groups();
        import_layers();
        if (imported_scenes_.empty()) {
            make_first_scene();
        }
        import_global_audio();
        import_mirrors();
        import_switchers();
        import_visualizers();
        import_scene_filters();
        import_freeze_on_air();
        note_move_filters_left();
        import_program_scene();
        import_transitions();
        import_transition_overrides();
        sort_advss_macros();
        finish();
        return ImportedCollection{std::move(state_), std::move(report_)};
    }

  private:
    const json::Value& root_;
    const ImportOptions& options_;
    ImportReport report_;
    std::vector<json::Value> global_copies_;    // owned, with their corrected uuid and name
    std::vector<const json::Value*> entries_;   // the source list
    std::unordered_map<std::string, const json::Value*> by_uuid_;
    // The first entry of each name: files written before OBS kept uuids name an item's source.
    std::unordered_map<std::string, const json::Value*> first_by_name_;
    std::unordered_set<std::string> placed_uuids_;
    std::unordered_set<std::string> placed_names_;  // items that name their source
    std::unordered_map<std::string, Uuid> ids_by_name_;
    std::vector<const json::Value*> imported_scenes_;
    std::vector<const json::Value*> scene_records_;  // made or refused, dividers aside
    std::set<Uuid> obs_group_ids_;
    std::vector<AliasEntry> aliases_;  // in the order they were made
    std::unordered_map<const json::Value*, Uuid> node_ids_;  // each entry's node, once chosen
    std::unordered_set<const json::Value*> looping_groups_;
    std::unordered_set<const json::Value*> size_hints_;  // sources whose size is known ahead
    std::map<Uuid, int64_t> layer_numbers_;  // new layer -> its OBS item number
    // (owner's OBS name, filter's OBS name) -> the filter made from it; a later one wins.
    std::map<std::pair<std::string, std::string>, Uuid> imported_filters_;
    struct FilterAlias {
        Uuid owner;
        AliasEntry alias;
    };
    std::vector<FilterAlias> filter_aliases_;
    struct GlobalAudio {
        std::string name;
        const json::Value* entry;                // the source that plays the device
        std::optional<std::string> scene_source;  // the "sources" entry that stood for it
        bool pending;                            // its kind isn't shown yet
    };
    std::vector<GlobalAudio> global_audio_;
    // A clone that shows a whole scene: its uuid -> the uuid of that scene.
    std::unordered_map<std::string, std::string> scene_clones_;
    std::unordered_map<std::string, std::string> scene_uuids_by_name_;
    struct Pointer {
        std::string name;
        Uuid node;
        std::vector<std::string> targets;  // a mirror's one, a switcher's list
        int64_t start = 0;
    };
    std::vector<Pointer> mirrors_;
    std::vector<Pointer> switchers_;
    std::vector<Pointer> visualizers_;
    ObsTransitions transitions_;
    std::set<std::string> consumed_macros_;  // used up before the automation passes
    std::vector<FreezeCandidate> freeze_candidates_;
    std::vector<Rule> rules_;  // in the order they were made
    std::set<std::string> mirror_names_;
    // (container's OBS name, Move filter's name) -> (layer, framing) it became.
    std::map<std::pair<std::string, std::string>, std::pair<Uuid, Uuid>> move_framings_;
    struct SeenCamera {
        Uuid node;
        PropertyMap properties;
        std::optional<size_t> merge;  // its entry in the report's camera merges
    };
    std::unordered_map<std::string, SeenCamera> seen_cameras_;
    std::unordered_map<const json::Value*, Uuid> merged_cameras_;  // OBS entry -> the camera kept
    int64_t import_time_ = 0;
    ModelState state_;
    EditHistory history_;
    Uuid canvas_;
    Uuid bootstrap_;
    std::optional<Uuid> first_scene_;  // made when no scene of the file's was imported

    void read_canvas() {
        report_.name = text_or(root_, "name", "");
        if (trim_white_space(report_.name).empty() || is_sops_encrypted_value(report_.name)) {
            report_.name = options_.file_name;
        }
        double width = 1920;
        double height = 1080;
        if (const json::Value* resolution = member(root_, "resolution")) {
            const json::Value* x = member(*resolution, "x");
            const json::Value* y = member(*resolution, "y");
            const std::optional<double> wx = x != nullptr ? json::number_value(x) : 0.0;
            const std::optional<double> wy = y != nullptr ? json::number_value(y) : 0.0;
            if (wx && wy && *wx > 0 && *wy > 0) {
                width = *wx;
                height = *wy;
            }
        }
        report_.canvas_width = canvas_side(width);
        report_.canvas_height = canvas_side(height);
    }

    void gather_sources() {
        for (std::string_view list : {"sources", "groups"}) {
            const json::Value* found = member(root_, list);
            if (found == nullptr || !found->is_array()) {
                continue;
            }
            for (const json::Value& entry : *found->if_array()) {
                entries_.push_back(&entry);
            }
        }
    }

    void gather_global_audio() {
        // The copies live in a vector that must not move once pointed at.
        global_copies_.reserve(global_audio_rows.size());
        const size_t listed = entries_.size();
        for (const GlobalAudioRow& row : global_audio_rows) {
            const json::Value* device = member(root_, row.key);
            if (device == nullptr || !device->is_object()) {
                continue;
            }
            const std::string obs_id = text_or(*device, "id", "");
            std::string name = text_or(*device, "name", "");
            if (name.empty()) {
                name = std::string(row.default_name);
            }
            if (!is_audio_kind(obs_id)) {
                report_.problems.push_back(fmt::format(
                    "global audio device \"{}\" is an OBS {} source, which Studio can't open yet; "
                    "not imported",
                    name, obs_id));
                continue;
            }
            const std::string own_uuid = text_or(*device, "uuid", "");
            const bool has_uuid = parse_uuid_opt(own_uuid).has_value();
            bool already_listed = false;
            bool uuid_taken = false;
            for (size_t i = 0; i < listed; ++i) {
                const json::Value& entry = *entries_[i];
                const std::string entry_uuid = text_or(entry, "uuid", "");
                uuid_taken = uuid_taken || (has_uuid && entry_uuid == own_uuid);
                if (!entry.is_object() || !is_audio_kind(text_or(entry, "id", ""))) {
                    continue;
                }
                if (text_or(entry, "name", "\x01") == name ||
                    (has_uuid && entry_uuid == own_uuid)) {
                    already_listed = true;
                    global_audio_.push_back({name, &entry, text_or(entry, "name", ""),
                                             studio_type_for_obs_kind(obs_id).status ==
                                                 ObsKindStatus::pending});
                    break;
                }
            }
            if (already_listed) {
                continue;
            }
            json::Value copy = *device;
            json::Object& fields = *copy.if_object();
            fields["uuid"] = json::Value(has_uuid && !uuid_taken ? own_uuid : uuid_text(new_id()));
            fields["name"] = json::Value(name);
            global_copies_.push_back(std::move(copy));
            entries_.push_back(&global_copies_.back());
            global_audio_.push_back({name, &global_copies_.back(), std::nullopt,
                                     studio_type_for_obs_kind(obs_id).status ==
                                         ObsKindStatus::pending});
        }
    }

    void index_sources() {
        for (const json::Value* entry : entries_) {
            const std::string* name = obs_json::text_member(*entry, "name");
            const std::string* uuid = obs_json::text_member(*entry, "uuid");
            if (name != nullptr && uuid != nullptr && is_container_kind(text_or(*entry, "id", ""))) {
                scene_uuids_by_name_.insert_or_assign(*name, *uuid);
            }
            if (const json::Value* uuid = member(*entry, "uuid"); uuid && uuid->is_string()) {
                by_uuid_.insert_or_assign(*uuid->if_string(), entry);
            }
            if (name != nullptr) {
                first_by_name_.emplace(*name, entry);
            }
            const json::Value* settings = member(*entry, "settings");
            const json::Value* items = settings ? member(*settings, "items") : nullptr;
            if (items == nullptr || !items->is_array()) {
                continue;
            }
            for (const json::Value& item : *items->if_array()) {
                if (const json::Value* used = member(item, "source_uuid"); used && used->is_string()) {
                    placed_uuids_.insert(*used->if_string());
                } else if (const std::string* named = obs_json::text_member(item, "name")) {
                    placed_names_.insert(*named);
                }
            }
        }
    }

    void make_state() {
        state_ = new_collection(report_.canvas_width, report_.canvas_height, options_.frame_rate,
                                "Import bootstrap " + uuid_text(new_id()));
        canvas_ = state_.canvases.begin()->first;
        bootstrap_ = state_.scenes.begin()->first;
        import_time_ = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    }

    void map_names() {
        for (const json::Value* entry : entries_) {
            const json::Value* name = member(*entry, "name");
            const json::Value* uuid = member(*entry, "uuid");
            if (name == nullptr || !name->is_string() || uuid == nullptr || !uuid->is_string() ||
                ids_by_name_.contains(*name->if_string())) {
                continue;
            }
            ids_by_name_.emplace(*name->if_string(), own_uuid(*entry).value_or(new_id()));
        }
    }

    // The entry's uuid as its node id, unless a later entry has the same uuid: that one keeps it
    // (it is the one the collection's references reach), and this one gets a new id.
    std::optional<Uuid> own_uuid(const json::Value& entry) const {
        const std::string* uuid = obs_json::text_member(entry, "uuid");
        if (uuid == nullptr) {
            return std::nullopt;
        }
        if (const auto owner = by_uuid_.find(*uuid); owner != by_uuid_.end() && owner->second != &entry) {
            return std::nullopt;
        }
        return parse_uuid_opt(*uuid);
    }

    // The node id of an entry: its uuid, else the id its name was given when it is the entry
    // the name maps to, else a new one.
    Uuid node_id(const json::Value& entry) {
        const auto known = node_ids_.find(&entry);
        if (known != node_ids_.end()) {
            return known->second;
        }
        const Uuid id = first_node_id(entry);
        node_ids_.emplace(&entry, id);
        return id;
    }

    Uuid first_node_id(const json::Value& entry) {
        if (std::optional<Uuid> parsed = own_uuid(entry)) {
            return *parsed;
        }
        const json::Value* name = member(entry, "name");
        if (name != nullptr && name->is_string() && member(entry, "uuid") != nullptr) {
            for (const json::Value* first : entries_) {
                const json::Value* first_name = member(*first, "name");
                const json::Value* first_uuid = member(*first, "uuid");
                if (first_name && first_name->is_string() && first_uuid &&
                    first_uuid->is_string() && *first_name->if_string() == *name->if_string()) {
                    if (first == &entry) {
                        return ids_by_name_.at(*name->if_string());
                    }
                    break;
                }
            }
        }
        return new_id();
    }

    // Applies one import edit; the refusal's text, or none when it was committed.
    std::optional<std::string> apply(std::string_view label, std::vector<Command> commands) {
        Transaction transaction{std::string(label), origins::Import{}, std::move(commands),
                                std::nullopt};
        TransactionResult result = apply_transaction(state_, history_, std::move(transaction));
        if (const auto* rejected = std::get_if<transaction_results::Rejected>(&result)) {
            return command_error_text(rejected->error);
        }
        return std::nullopt;
    }

    bool name_in_use(std::string_view candidate) const {
        const NameKey key = name_key(candidate);
        for (const auto& [id, scene] : state_.scenes) {
            if (name_key(scene->name) == key) {
                return true;
            }
        }
        for (const auto& [id, source] : state_.sources) {
            if (name_key(source->name) == key) {
                return true;
            }
        }
        return false;
    }

    // The name trimmed, or the first of "name (2)", "name (3)"... that nothing uses yet.
    std::string free_name(std::string_view wanted) const {
        std::string trimmed(wanted);
        if (std::expected<Name, NameError> parsed = parse_name(wanted)) {
            trimmed = std::string(parsed->text());
        }
        if (!name_in_use(trimmed)) {
            return trimmed;
        }
        for (uint64_t n = 2;; ++n) {
            std::string candidate = fmt::format("{} ({})", trimmed, n);
            if (!name_in_use(candidate)) {
                return candidate;
            }
        }
    }

    static std::string trimmed(std::string_view text) {
        constexpr std::string_view space = " \t\r\n";
        const size_t first = text.find_first_not_of(space);
        if (first == std::string_view::npos) {
            return {};
        }
        return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
    }

    // A node whose name had to change keeps its OBS name as an alias, so that what still
    // calls it by that name finds it.
    void note_rename(std::string_view kind, const std::string& obs_name,
                     const std::string& studio_name, const Uuid& node) {
        if (studio_name == trimmed(obs_name)) {
            return;
        }
        report_.name_changes.push_back({std::string(kind), obs_name, studio_name});
        if (std::expected<Name, NameError> name = parse_name(obs_name)) {
            aliases_.push_back(AliasEntry{namespaces::Inputs{}, std::move(*name), node,
                                          AliasReason::import_dedupe, import_time_, true});
        }
    }

    // Phase 1, every entry that is neither a scene nor a group.
    void import_sources() {
        for (const json::Value* entry : entries_) {
            const std::string obs_id = text_or(*entry, "id", "");
            if (is_container_kind(obs_id)) {
                continue;
            }
            const std::string name = text_or(*entry, "name", "Unnamed");
            const json::Value* settings = member(*entry, "settings");
            if (clones_a_scene(*entry, obs_id, name)) {
                ++report_.shown_now[obs_id];
                continue;
            }
            const ObsKind kind = studio_type_for_obs_kind(obs_id);
            const ObsKindStatus status = place_source(
                *entry, kind, obs_id, name, settings != nullptr ? *settings : empty_object());
            count_kind(status, obs_id, name);
            if (settings != nullptr && capture_layout_size(obs_id, *settings)) {
                size_hints_.insert(entry);
            }
        }
    }

    PropertyMap properties_of(const Uuid& id) const {
        const auto* source = state_.sources.find(id);
        return source != nullptr ? (*source)->props.values : PropertyMap{};
    }

    // A later OBS source of a device already made into a camera: its layers show that camera.
    void merge_camera(const json::Value& entry, const std::string& name, const CameraDevice& camera,
                      const PropertyMap& properties) {
        SeenCamera& first = seen_cameras_.at(camera.key);
        const auto* kept_node = state_.sources.find(first.node);
        const std::string kept = kept_node != nullptr ? std::string((*kept_node)->name.text()) : "";
        if (!first.merge) {
            first.merge = report_.camera_merges.size();
            report_.camera_merges.push_back(CameraMerge{camera.label, kept, {}, {}});
        }
        CameraMerge& merge = report_.camera_merges[*first.merge];
        merge.others.push_back(name);
        bool own = false;
        if (const json::Value* filters = member(entry, "filters"); filters && filters->is_array()) {
            own = std::ranges::any_of(*filters->if_array(), [](const json::Value& filter) {
                return !inert_filter_reason(filter).has_value();
            });
        }
        // The kept camera's properties as made, before the source phase added its own.
        PropertyMap compared = first.properties;
        compared.erase("obs_settings");
        compared.erase("obs_id");
        if (own || properties != compared) {
            merge.lost_settings.push_back(name);
        }
        merged_cameras_.insert_or_assign(&entry, first.node);
        ids_by_name_.insert_or_assign(name, first.node);
        if (to_lower_ascii(name) != to_lower_ascii(kept)) {
            if (std::expected<Name, NameError> alias = parse_name(name)) {
                aliases_.push_back(AliasEntry{namespaces::Inputs{}, std::move(*alias), first.node,
                                              AliasReason::import_dedupe, import_time_, true});
            }
        }
    }

    static std::string to_lower_ascii(std::string text) {
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return text;
    }

    static std::optional<std::string> mirror_target(const json::Value& entry,
                                                    std::string_view obs_id) {
        const json::Value* settings = obs_json::object_member(entry, "settings");
        if (settings == nullptr) {
            return std::nullopt;
        }
        const std::string* target = obs_json::text_member(
            *settings, obs_id == "source-clone" ? "clone" : "Source.Mirror.Source");
        return target != nullptr ? std::optional<std::string>(*target) : std::nullopt;
    }

    static int64_t clone_type(const json::Value& entry, std::string_view obs_id) {
        const json::Value* settings = obs_json::object_member(entry, "settings");
        if (obs_id != "source-clone" || settings == nullptr) {
            return 0;
        }
        return obs_json::integer_member(*settings, "clone_type", 1).value_or(0);
    }

    // A clone of a whole scene becomes no source: its layers show that scene, nested.
    bool clones_a_scene(const json::Value& entry, std::string_view obs_id, const std::string& name) {
        if ((obs_id != "source-clone" && obs_id != "streamfx-source-mirror") ||
            clone_type(entry, obs_id) != 0) {
            return false;
        }
        const std::optional<std::string> target = mirror_target(entry, obs_id);
        const auto scene = target ? scene_uuids_by_name_.find(*target) : scene_uuids_by_name_.end();
        if (!target || target->empty() || scene == scene_uuids_by_name_.end()) {
            return false;
        }
        scene_clones_.insert_or_assign(text_or(entry, "uuid", ""), scene->second);
        report_.cloned_scenes.emplace_back(name, *target);
        std::string kept;
        if (const json::Value* filters = member(entry, "filters"); filters && filters->is_array()) {
            kept = joined_names(effective_filter_names(*filters->if_array()), ", ");
        }
        if (!kept.empty()) {
            report_.problems.push_back(fmt::format(
                "\"{}\" shows the scene \"{}\" nested, without its own filters ({})", name,
                *target, kept));
        }
        return true;
    }

    // Makes the source; answers the kind status its conversion settled on.
    ObsKindStatus place_source(const json::Value& entry, const ObsKind& kind,
                               const std::string& obs_id, const std::string& name,
                               const json::Value& settings) {
        commands::CreateSource create;
        create.id = node_id(entry);
        create.type_id = kind.type_id;
        create.name = free_name(name);
        ObsKindStatus status = kind.status;
        // The conversions read the settings as they are; the copy that is kept is scrubbed for
        // every kind, raw ones too, since it is saved and travels in bundles.
        json::Value carried;
        if (kind.settings != ObsSettingsForm::own) {
            carried = scrub_obs_settings(settings, report_.secret_count);
        }
        SourceTurn turn{obs_id,  name,   settings, carried, create.props.values,
                        status,  report_, report_.canvas_height, options_.locate_file, entry};
        convert_capture_source(turn);
        convert_file_source(turn);
        convert_text_source(turn);
        convert_gradient_source(turn);
        convert_receiver_source(turn);
        if (std::optional<std::string> heard = convert_visualizer_source(turn)) {
            visualizers_.push_back({name, create.id, {std::move(*heard)}, 0});
        }
        const std::optional<CameraDevice> camera = convert_camera_source(turn);
        if (camera && seen_cameras_.contains(camera->key)) {
            merge_camera(entry, name, *camera, create.props.values);
            return status;
        }
        if (obs_id == "source-clone" || obs_id == "streamfx-source-mirror") {
            mirror_names_.insert(name);
            create.props.values.insert_or_assign("source", Value(PropertyNodeRef{}));
            const std::optional<std::string> target = mirror_target(entry, obs_id);
            if (clone_type(entry, obs_id) != 0) {
                report_.problems.push_back(fmt::format(
                    "\"{}\" clones the current or previous scene, which a Studio mirror doesn't "
                    "do yet; it shows nothing",
                    name));
            } else if (target && !target->empty()) {
                mirrors_.push_back({name, create.id, {*target}, 0});
            }
        }
        if (obs_id == "source_switcher") {
            SwitcherReading reading = read_switcher_settings(settings, name, report_.problems,
                                                             create.props.values);
            switchers_.push_back({name, create.id, std::move(reading.names), reading.start});
        }
        if (kind.settings != ObsSettingsForm::own) {
            create.props.values.insert_or_assign("obs_settings",
                                                 Value(PropertyOpaque{std::move(carried)}));
            if (kind.keeps_obs_id) {
                create.props.values.insert_or_assign("obs_id", Value(PropertyText{obs_id}));
            }
        }
        const SourceSound sound = source_sound(entry, obs_id);
        create.audio = sound.audio;
        const json::Value* filters = member(entry, "filters");
        scan_ndi_output(name, sound.audio.has_value(), filters, create.props.values);
        const std::string studio_name = create.name;
        const Uuid id = create.id;
        const std::string type_id = create.type_id;
        if (std::optional<std::string> refused = apply("Import source", {std::move(create)})) {
            report_.problems.push_back(fmt::format("source \"{}\": {}", name, *refused));
            import_filters(filters, id, name, FilterOwner::source, false, type_id, &entry);
            return status;
        }
        note_rename("source", name, studio_name, id);
        ids_by_name_.emplace(name, id);
        if (camera) {
            seen_cameras_.emplace(camera->key, SeenCamera{id, properties_of(id), std::nullopt});
        }
        if (sound.to_speakers) {
            sort_speaker_page(name, settings, id);
        }
        if (sound.audio && volume_locked(entry)) {
            report_.locked_volumes.push_back(name);
        }
        import_filters(filters, id, name, FilterOwner::source, true, type_id, &entry);
        return status;
    }

    // OBS sends a source over NDI through an output filter on it; here the source itself
    // carries what it sends and under which name.
    static bool volume_locked(const json::Value& entry) {
        const json::Value* own = obs_json::object_member(entry, "private_settings");
        return own != nullptr && obs_json::is_true(*own, "volume_locked");
    }

    // A page OBS played to the speakers keeps its sound when its address looks like one that
    // plays some; any other becomes picture only.
    void sort_speaker_page(const std::string& name, const json::Value& settings, const Uuid& id) {
        std::string address;
        const std::string* url = obs_json::text_member(settings, "url");
        if (url != nullptr && !obs_json::is_true(settings, "is_local_file") &&
            !trim_white_space(*url).empty()) {
            address = *url;
        } else {
            address = text_or(settings, "local_file", "");
        }
        if (page_may_make_sound(address)) {
            report_.speaker_pages.push_back(name);
            return;
        }
        (void)apply("Import source", {commands::SetSourceNoAudio{id, true}});
        report_.silent_pages.push_back(name);
    }

    static void scan_ndi_output(const std::string& name, bool has_audio,
                                const json::Value* filters, PropertyMap& properties) {
        if (filters == nullptr || !filters->is_array()) {
            return;
        }
        for (const json::Value& filter : *filters->if_array()) {
            const std::string id = text_or(filter, "id", "");
            if (!filter.is_object() || !obs_json::bool_member(filter, "enabled").value_or(true) ||
                (id != "ndi_filter" && id != "ndi_audiofilter")) {
                continue;
            }
            const std::string sends = id == "ndi_audiofilter" ? "audio"
                                      : has_audio ? "video_audio"
                                                             : "video";
            const std::string filter_name = text_or(filter, "name", "NDI");
            const json::Value* settings = obs_json::object_member(filter, "settings");
            std::string pattern = settings ? text_or(*settings, "ndi_filter_ndiname", "") : "";
            if (trim_white_space(pattern).empty()) {
                pattern = "${filter} (${source})";
            }
            const std::string sent_as = std::string(trim_white_space(replaced_all(
                replaced_all(pattern, "${source}", name), "${filter}", filter_name)));
            properties.insert_or_assign("ndi_send", Value(PropertyEnum{sends}));
            properties.insert_or_assign("ndi_send_name", Value(PropertyText{sent_as}));
            return;
        }
    }

    static std::string replaced_all(std::string_view text, std::string_view from,
                                    std::string_view to) {
        std::string out;
        size_t at = 0;
        for (size_t found; (found = text.find(from, at)) != std::string_view::npos;
             at = found + from.size()) {
            out += text.substr(at, found - at);
            out += to;
        }
        out += text.substr(at);
        return out;
    }

    enum class FilterOwner : uint8_t { source, scene };

    // The trimmed name, or the first "name (2)", "name (3)"... no filter of the chain uses.
    std::string free_filter_name(const Uuid& owner, std::string_view wanted) const {
        const std::string trimmed(trim_white_space(wanted));
        const std::vector<Filter>* chain = filters_of(state_, owner);
        const auto used = [&](const std::string& candidate) {
            if (chain == nullptr) {
                return false;
            }
            const std::string lower = to_lower(candidate);
            return std::ranges::any_of(
                *chain, [&](const Filter& filter) { return to_lower(filter.name) == lower; });
        };
        if (!used(trimmed)) {
            return trimmed;
        }
        for (uint64_t n = 2;; ++n) {
            std::string candidate = fmt::format("{} ({})", trimmed, n);
            if (!used(candidate)) {
                return candidate;
            }
        }
    }

    // The filters of one source or scene, appended to its chain in OBS order.
    void import_filters(const json::Value* filters, const Uuid& owner, const std::string& owner_name,
                        FilterOwner kind, bool created, const std::string& type_id,
                        const json::Value* source_entry = nullptr) {
        if (filters == nullptr || !filters->is_array()) {
            return;
        }
        const json::Array& entries = *filters->if_array();
        for (size_t position = 0; position < entries.size(); ++position) {
            const json::Value& entry = entries[position];
            const std::string obs_id = text_or(entry, "id", "");
            const std::string filter_name = text_or(entry, "name", "?");
            if (kind == FilterOwner::source && (obs_id == "ndi_filter" || obs_id == "ndi_audiofilter")) {
                if (created && obs_json::bool_member(entry, "enabled").value_or(true)) {
                    ++report_.filters_imported[obs_id];
                }
                continue;
            }
            if (obs_id == "freeze_filter" && is_freeze_candidate(owner_name, text_or(entry, "name", ""))) {
                continue;
            }
            const Uuid id = parse_uuid_opt(text_or(entry, "uuid", "")).value_or(new_id());
            if (std::optional<std::string> reason = inert_filter_reason(entry)) {
                report_.inert_filters.push_back(
                    fmt::format("\"{}\" on \"{}\": {}", filter_name, owner_name, *reason));
                continue;
            }
            if (kind == FilterOwner::source && obs_id == "move_value_filter") {
                convert_move_value(entry, owner, owner_name, type_id, created, *source_entry);
                continue;
            }
            const bool present =
                kind == FilterOwner::source ? created : state_.scenes.contains(owner);
            std::optional<commands::AddFilter> command;
            if (obs_id == "mask_filter") {
                command = convert_mask_filter(owner, entry, id, options_.locate_file, owner_name,
                                              report_);
            } else if (obs_id == "crop_filter") {
                const bool slideshow = kind == FilterOwner::source && type_id == "tandra.slideshow";
                if (!slideshow && crop_is_first_geometry_change(*filters, position)) {
                    command = convert_crop_filter(owner, entry, id);
                } else if (!slideshow && present) {
                    // Left out for its place, not for a filter Studio lacks: no later version
                    // would take it.
                    const size_t resize = first_size_change_before(*filters, position).value_or(0);
                    report_.crops_after_resize.push_back(
                        fmt::format("\"{}\" on \"{}\", after \"{}\"", filter_name, owner_name,
                                    text_or(entries[resize], "name", "?")));
                    continue;
                }
            } else {
                command = convert_obs_filter(owner, entry, id);
            }
            if (!command || !present) {
                ++report_.missing_filters[obs_id];
                continue;
            }
            const std::string obs_name = command->name;
            command->name = free_filter_name(owner, obs_name);
            const std::string studio_name = command->name;
            if (std::optional<std::string> refused =
                    apply(kind == FilterOwner::source ? "Import filter" : "Import scene filter",
                          {std::move(*command)})) {
                report_.problems.push_back(
                    kind == FilterOwner::source
                        ? fmt::format("filter on \"{}\": {}", owner_name, *refused)
                        : fmt::format("filter on scene \"{}\": {}", owner_name, *refused));
                ++report_.missing_filters[obs_id];
                continue;
            }
            if (studio_name != trim_white_space(obs_name)) {
                if (std::expected<Name, NameError> old = parse_name(obs_name)) {
                    filter_aliases_.push_back(
                        {owner, AliasEntry{namespaces::FiltersOf{owner}, std::move(*old), id,
                                           AliasReason::import_dedupe, import_time_, true}});
                }
                report_.name_changes.push_back(
                    {fmt::format("filter on \"{}\"", owner_name), obs_name, studio_name});
            }
            ++report_.filters_imported[obs_id];
            imported_filters_.insert_or_assign(
                std::pair{owner_name, text_or(entry, "name", "")}, id);
        }
    }

    bool is_freeze_candidate(const std::string& source, const std::string& filter) const {
        return std::ranges::any_of(freeze_candidates_, [&](const FreezeCandidate& c) {
            return c.source_name == source && c.filter_name == filter;
        });
    }

    std::string scene_list(const std::vector<Uuid>& scenes) const {
        return joined_names(quoted_scene_names(scenes, state_), ", ");
    }

    std::vector<std::pair<Uuid, Uuid>> places_of(const std::vector<Uuid>& scenes, const Uuid& source) const {
        std::vector<std::pair<Uuid, Uuid>> places;
        for (const Uuid& scene : scenes) {
            std::set<Uuid> visited;
            std::vector<std::pair<Uuid, Uuid>> found;
            find_source_places(state_, canvas_, scene, source, visited, found);
            for (const auto& place : found) {
                if (std::ranges::find(places, place) == places.end()) {
                    places.push_back(place);
                }
            }
        }
        return places;
    }

    // Phase 9: freeze filters become the layer setting that holds the picture on air.
    void import_freeze_on_air() {
        for (const FreezeCandidate& c : freeze_candidates_) {
            const auto source = ids_by_name_.find(c.source_name);
            if (source == ids_by_name_.end()) {
                continue;
            }
            std::vector<Uuid> targets;
            if (c.on_scenes) {
                for (const std::string& name : *c.on_scenes) {
                    const auto id = ids_by_name_.find(name);
                    if (id != ids_by_name_.end() && state_.scenes.contains(id->second)) {
                        targets.push_back(id->second);
                    }
                }
            } else {
                for (const auto& [id, scene] : state_.scenes) {
                    targets.push_back(id);
                }
            }
            const std::vector<std::pair<Uuid, Uuid>> places = places_of(targets, source->second);
            if (places.empty()) {
                report_.problems.push_back(fmt::format(
                    "Freeze filter \"{}\" on \"{}\": no layer places it where it freezes, so "
                    "nothing was set",
                    c.filter_name, c.source_name));
                continue;
            }
            std::vector<Command> edits;
            std::set<Uuid> frozen;
            std::vector<Uuid> holding_scenes;
            for (const auto& [layer, scene] : places) {
                edits.emplace_back(commands::SetItemFreezeOnAir{layer, true});
                frozen.insert(layer);
                if (std::ranges::find(holding_scenes, scene) == holding_scenes.end()) {
                    holding_scenes.push_back(scene);
                }
            }
            if (std::optional<std::string> refused =
                    apply("Freeze when this scene comes on air", std::move(edits))) {
                report_.problems.push_back(fmt::format("Freeze filter \"{}\" on \"{}\": {}",
                                                       c.filter_name, c.source_name, *refused));
                continue;
            }
            std::vector<Uuid> holding;
            std::vector<Uuid> live;
            for (const Uuid& id : state_.scene_order) {
                const auto* scene = state_.scenes.find(id);
                if (scene == nullptr ||
                    std::ranges::find(report_.groups, std::string((*scene)->name.text())) !=
                        report_.groups.end()) {
                    continue;
                }
                const std::vector<std::pair<Uuid, Uuid>> shown = places_of({id}, source->second);
                if (shown.empty()) {
                    continue;
                }
                const bool holds = std::ranges::any_of(
                    shown, [&](const auto& place) { return frozen.contains(place.first); });
                (holds ? holding : live).push_back(id);
            }
            std::string line;
            if (c.on_macro) {
                line = fmt::format(
                    "\"{}\" and \"{}\" (turning Freeze filter \"{}\" on \"{}\" on in {} and off in "
                    "the others) became the layer setting on \"{}\" in {}; the two macros weren't "
                    "imported as automations, and the filter wasn't imported",
                    *c.on_macro, c.off_macro, c.filter_name, c.source_name, scene_list(targets),
                    c.source_name, scene_list(holding_scenes));
                const auto without = [](std::vector<Uuid> list, const std::vector<Uuid>& gone) {
                    std::erase_if(list, [&](const Uuid& id) {
                        return std::ranges::find(gone, id) != gone.end();
                    });
                    return list;
                };
                const std::vector<Uuid> nested = without(holding, targets);
                if (!nested.empty()) {
                    line += fmt::format(". It also holds in {}, which show{} that layer through a "
                                        "nested scene",
                                        scene_list(nested), nested.size() == 1 ? "s" : "");
                }
                if (!live.empty()) {
                    line += fmt::format(". It's live in {}", scene_list(live));
                }
                if (c.freezes_by_itself) {
                    std::vector<Uuid> off;
                    for (const std::string& name : c.off_scenes) {
                        if (const auto id = ids_by_name_.find(name); id != ids_by_name_.end()) {
                            off.push_back(id->second);
                        }
                    }
                    const std::vector<Uuid> a = without(without(holding, targets), off);
                    const std::vector<Uuid> b = without(without(live, targets), off);
                    if (!a.empty() || !b.empty()) {
                        std::vector<Uuid> both = a;
                        both.insert(both.end(), b.begin(), b.end());
                        std::string verdicts;
                        if (!a.empty()) {
                            verdicts = fmt::format("holds it in {} every time", scene_list(a));
                        }
                        if (!b.empty()) {
                            verdicts += (verdicts.empty() ? "" : " and ") +
                                        fmt::format("shows it live in {} every time", scene_list(b));
                        }
                        line += fmt::format(
                            ". Neither macro waits for {}: there OBS froze it only when coming from "
                            "a scene that doesn't show it (\"{}\" also freezes by itself when its "
                            "source comes on air), and showed it frozen or live depending on the "
                            "scene before; Studio {}",
                            scene_list(both), c.filter_name, verdicts);
                    }
                }
            } else {
                line = fmt::format(
                    "Freeze filter \"{}\" on \"{}\" froze it whenever it came on air (its own "
                    "freeze-on-show setting); every layer placing it has the layer setting instead "
                    "(in {}), and the filter wasn't imported. OBS froze it only when it came on air "
                    "from a scene that doesn't show it; Studio holds it each time one of these "
                    "scenes comes on air",
                    c.filter_name, c.source_name, scene_list(holding_scenes));
                if (!live.empty()) {
                    line += fmt::format(". It's live in {}", scene_list(live));
                }
            }
            report_.freeze_on_air.push_back(std::move(line));
        }
        for (const FreezeCandidate& c : freeze_candidates_) {
            if (c.on_macro) {
                consumed_macros_.insert(*c.on_macro);
                consumed_macros_.insert(c.off_macro);
            }
        }
    }

    // Move filters of a scene whose item isn't in that scene have nothing to move.
    void note_move_filters_left() {
        for (const json::Value* entry : entries_) {
            if (!entry->is_object() || !is_container_kind(text_or(*entry, "id", ""))) {
                continue;
            }
            const json::Value* settings = member(*entry, "settings");
            const json::Value* items = settings ? member(*settings, "items") : nullptr;
            const std::set<std::string> names =
                items != nullptr ? scene_item_names(*items) : std::set<std::string>{};
            const json::Value* filters = member(*entry, "filters");
            if (filters == nullptr || !filters->is_array()) {
                continue;
            }
            for (const json::Value& filter : *filters->if_array()) {
                if (!filter.is_object() || text_or(filter, "id", "") != "move_source_filter") {
                    continue;
                }
                const json::Value* target = obs_json::at_pointer(filter, "/settings/source");
                const std::string aimed = target && target->is_string() ? *target->if_string() : "";
                if (!names.contains(aimed)) {
                    report_.move_filters_left.push_back(fmt::format(
                        "{}: {}", text_or(*entry, "name", "?"), text_or(filter, "name", "?")));
                }
            }
        }
    }

    // A Move Value filter that types new words into a text source becomes an automation its
    // hotkey runs; any other use is left out with why.
    void convert_move_value(const json::Value& filter, const Uuid& source, const std::string& source_name,
                            const std::string& type_id, bool created, const json::Value& entry) {
        static const json::Value none{json::Object{}};
        const json::Value* found = obs_json::object_member(filter, "settings");
        const json::Value& s = found != nullptr ? *found : none;
        const auto other_integer = [&](std::string_view key, int64_t a, int64_t b) {
            const std::optional<int64_t> value = obs_json::integer_member(s, key, INT64_MAX);
            return value && *value != a && *value != b;
        };
        std::optional<std::string_view> reason;
        if (!text_or(s, "filter", "").empty()) {
            reason = "changes another filter's setting, which Studio's automations can't type into";
        } else if (text_or(s, "setting_name", "\x01") != "text" ||
                   obs_json::integer_member(s, "value_type", std::nullopt) != 4 ||
                   type_id != "tandra.text") {
            reason = "changes a setting other than a text layer's words";
        } else if (other_integer("move_value_type", 0, 4)) {
            reason = "picks its words at random or from settings, which Studio can't yet";
        } else if (other_integer("start_trigger", 0, 5)) {
            reason = "starts on a source event Studio's automations don't watch yet";
        }
        if (reason) {
            report_.automation_notes.push_back(fmt::format("Move Value \"{}\" on \"{}\" {}; not imported",
                                                           text_or(filter, "name", "?"), source_name,
                                                           *reason));
            ++report_.missing_filters["move_value_filter"];
            return;
        }
        const bool typing = obs_json::integer_member(s, "move_value_type", std::nullopt) == 4;
        std::vector<Step> steps;
        if (const std::optional<int64_t> delay = obs_json::integer_member(s, "start_delay", INT64_MAX);
            delay && *delay > 0) {
            steps.emplace_back(StepWait{static_cast<uint32_t>(std::min<int64_t>(*delay, 3600000)),
                                        std::nullopt});
        }
        uint64_t duration = 300;
        if (obs_json::bool_member(s, "custom_duration") != false) {
            const json::Value* given = member(s, "duration");
            if (const auto* u = given ? std::get_if<uint64_t>(&given->data) : nullptr) {
                duration = *u;
            } else if (given != nullptr && std::holds_alternative<int64_t>(given->data)) {
                duration = 0;
            }
        }
        steps.emplace_back(StepSetText{
            source, text_or(s, "setting_text", ""),
            typing ? static_cast<uint32_t>(std::min<uint64_t>(duration, 3600000)) : 0});
        const std::string filter_name = text_or(filter, "name", "Move Value");
        Rule rule;
        rule.id = parse_uuid_opt(text_or(filter, "uuid", "")).value_or(new_id());
        rule.name = fmt::format("{}: {}", filter_name, source_name);
        rule.enabled = true;
        rule.trigger = TriggerManual{};
        rule.steps = std::move(steps);
        rule.concurrency = Concurrency::restart;
        rule.put_back = false;
        rule.leave_user_changes = true;
        rule.imported_from = fmt::format("OBS Move Value: {} on {}", filter_name, source_name);
        if (const json::Value* hotkeys = obs_json::object_member(entry, "hotkeys")) {
            if (const json::Value* binding = hotkeys->find(filter_name)) {
                rule.hotkey = obs_key_chord(*binding);
            }
        }
        if (!created) {
            return;
        }
        rules_.push_back(std::move(rule));
        ++report_.filters_imported["move_value_filter"];
    }

    // Phase 8: the filters of every scene and group, once their layers are in.
    void import_scene_filters() {
        for (const json::Value* scene : scene_records_) {
            import_container_filters(*scene);
        }
        const json::Value* groups = member(root_, "groups");
        if (groups == nullptr || !groups->is_array()) {
            return;
        }
        for (const json::Value& group : *groups->if_array()) {
            if (!looping_groups_.contains(&group)) {
                import_container_filters(group);
            }
        }
    }

    // A scene's Move filters became framings of the layers they move; the others carry over.
    void import_container_filters(const json::Value& container) {
        const json::Value* filters = member(container, "filters");
        if (filters == nullptr || !filters->is_array()) {
            return;
        }
        const json::Value kept{filters_without_move_source(*filters->if_array())};
        import_filters(&kept, node_id(container), text_or(container, "name", ""),
                       FilterOwner::scene, true, "");
    }

    void count_kind(ObsKindStatus status, const std::string& obs_id, const std::string& name) {
        switch (status) {
            case ObsKindStatus::shown: ++report_.shown_now[obs_id]; break;
            case ObsKindStatus::pending: ++report_.pending_kinds[obs_id]; break;
            case ObsKindStatus::placeholder: report_.placeholders[obs_id].push_back(name); break;
        }
    }

    // Phase 3: the scenes in the order the scene list gives, then the rest in file order.
    void import_scenes() {
        std::vector<const json::Value*> scenes;
        if (const json::Value* sources = member(root_, "sources"); sources && sources->is_array()) {
            for (const json::Value& entry : *sources->if_array()) {
                if (text_or(entry, "id", "") == "scene") {
                    scenes.push_back(&entry);
                }
            }
        }
        // By name, the later of two scenes with one name winning, as every look-up by name here.
        std::unordered_map<std::string, const json::Value*> scenes_by_name;
        for (const json::Value* scene : scenes) {
            if (const std::string* name = obs_json::text_member(*scene, "name")) {
                scenes_by_name.insert_or_assign(*name, scene);
            }
        }
        std::vector<const json::Value*> ordered;
        std::unordered_set<const json::Value*> placed;
        if (const json::Value* order = member(root_, "scene_order"); order && order->is_array()) {
            for (const json::Value& wanted : *order->if_array()) {
                const std::string* name = obs_json::text_member(wanted, "name");
                const auto scene = name != nullptr ? scenes_by_name.find(*name) : scenes_by_name.end();
                if (scene != scenes_by_name.end() && placed.insert(scene->second).second) {
                    ordered.push_back(scene->second);
                }
            }
        }
        for (const json::Value* scene : scenes) {
            if (placed.insert(scene).second) {
                ordered.push_back(scene);
            }
        }
        for (const json::Value* scene : ordered) {
            const std::string name = text_or(*scene, "name", "Scene");
            const Uuid id = node_id(*scene);
            if (std::optional<std::string> label = divider(*scene, name)) {
                const std::optional<std::string> shown =
                    label->empty() ? std::nullopt : std::optional<std::string>(*label);
                if (!apply("Import divider",
                           {commands::CreateSceneDivider{id, shown, std::nullopt}})) {
                    report_.dividers.emplace_back(name, *label);
                }
                continue;
            }
            const std::string studio_name = free_name(name);
            scene_records_.push_back(scene);
            if (std::optional<std::string> refused =
                    apply("Import scene", {commands::CreateScene{id, studio_name, std::nullopt}})) {
                report_.problems.push_back(fmt::format("scene \"{}\": {}", name, *refused));
                continue;
            }
            imported_scenes_.push_back(scene);
            ids_by_name_.emplace(name, id);
            ++report_.scene_count;
            note_rename("scene", name, studio_name, id);
        }
    }

    // The label of an empty scene that no layer shows and whose name is decorated like a
    // divider; none for every other scene.
    std::optional<std::string> divider(const json::Value& scene, const std::string& name) const {
        const json::Value* settings = member(scene, "settings");
        const json::Value* items = settings ? member(*settings, "items") : nullptr;
        if (items != nullptr && items->is_array() && !items->if_array()->empty()) {
            return std::nullopt;
        }
        if (placed_uuids_.contains(text_or(scene, "uuid", ""))) {
            return std::nullopt;
        }
        if (obs_json::text_member(scene, "uuid") == nullptr && placed_names_.contains(name)) {
            return std::nullopt;
        }
        return divider_label(name);
    }

    // Whether the group's layers lead back to the group itself, through any nesting. Walks
    // each scene and group once, so a loop anywhere in the file ends the walk.
    bool contains_itself(const json::Value& group) const {
        const std::string own = text_or(group, "uuid", "");
        std::vector<const json::Value*> pending{&group};
        std::unordered_set<const json::Value*> walked;
        while (!pending.empty()) {
            const json::Value* container = pending.back();
            pending.pop_back();
            if (!walked.insert(container).second) {
                continue;
            }
            const json::Value* settings = member(*container, "settings");
            const json::Value* items = settings ? member(*settings, "items") : nullptr;
            if (items == nullptr || !items->is_array()) {
                continue;
            }
            for (const json::Value& item : *items->if_array()) {
                const std::string* uuid = obs_json::text_member(item, "source_uuid");
                if (uuid != nullptr && !own.empty() && *uuid == own) {
                    return true;
                }
                const json::Value* found = shown_entry(item);
                if (found == &group) {
                    return true;
                }
                if (found != nullptr && is_container_kind(text_or(*found, "id", ""))) {
                    pending.push_back(found);
                }
            }
        }
        return false;
    }

    // The entry an item shows: the one of its "source_uuid"; in a file written before OBS kept
    // uuids, the first entry of its "name". None when neither finds one.
    const json::Value* shown_entry(const json::Value& item) const {
        if (const std::string* uuid = obs_json::text_member(item, "source_uuid")) {
            const auto found = by_uuid_.find(*uuid);
            return found != by_uuid_.end() ? found->second : nullptr;
        }
        if (const std::string* name = obs_json::text_member(item, "name")) {
            const auto found = first_by_name_.find(*name);
            return found != first_by_name_.end() ? found->second : nullptr;
        }
        return nullptr;
    }

    // Phase 4: each group as a nested scene, framed at its own size.
    void import_groups() {
        const json::Value* groups = member(root_, "groups");
        if (groups == nullptr || !groups->is_array() || groups->if_array()->empty()) {
            return;
        }
        (void)apply("Import divider",
                    {commands::CreateSceneDivider{new_id(), std::string("Groups from OBS"),
                                                  std::nullopt}});
        for (const json::Value& group : *groups->if_array()) {
            const std::string name = text_or(group, "name", "Group");
            if (contains_itself(group)) {
                looping_groups_.insert(&group);
                keep_looping_group(group, name);
                continue;
            }
            const Uuid id = node_id(group);
            const std::string studio_name = free_name(name);
            if (std::optional<std::string> refused =
                    apply("Import group", {commands::CreateScene{id, studio_name, std::nullopt}})) {
                report_.problems.push_back(fmt::format("group \"{}\": {}", name, *refused));
            } else if (state_.scenes.contains(id)) {
                note_rename("group", name, studio_name, id);
            }
            const json::Value* settings = member(group, "settings");
            const std::optional<double> cx = valid_size(settings ? member(*settings, "cx") : nullptr);
            const std::optional<double> cy = valid_size(settings ? member(*settings, "cy") : nullptr);
            const double height = report_.canvas_height;
            (void)apply("Group size",
                        {commands::SetLayoutFrame{
                            id, canvas_,
                            FrameSize{frame_sizes::Custom{cx.value_or(report_.canvas_width) / height,
                                                          cy.value_or(height) / height}}}});
            report_.groups.push_back(studio_name);
            if (state_.scenes.contains(id)) {
                obs_group_ids_.insert(id);
            }
        }
    }

    // Phase 5: every item of every scene, then of every group, as a layer, bottom first.
    void import_layers() {
        const double canvas_height = report_.canvas_height;
        for (const json::Value* scene : imported_scenes_) {
            import_container_layers(*scene, canvas_height);
        }
        const json::Value* groups = member(root_, "groups");
        if (groups == nullptr || !groups->is_array()) {
            return;
        }
        for (const json::Value& group : *groups->if_array()) {
            // A group that shows itself stayed a placeholder; its layers have nowhere to go.
            if (looping_groups_.contains(&group)) {
                continue;
            }
            const json::Value* settings = member(group, "settings");
            const std::optional<double> cy =
                valid_size(settings ? member(*settings, "cy") : nullptr);
            import_container_layers(group, cy.value_or(canvas_height));
        }
    }

    void import_container_layers(const json::Value& container, double reference) {
        const Uuid container_id = node_id(container);
        const std::string container_name = text_or(container, "name", "");
        const json::Value* settings = member(container, "settings");
        const json::Value* found = settings ? member(*settings, "items") : nullptr;
        if (found == nullptr || !found->is_array()) {
            return;
        }
        const json::Array items = *found->if_array();
        for (const json::Value& item : items) {
            if (!item.is_object() || obs_json::is_true(item, "group_item_backup")) {
                continue;
            }
            const json::Value* shown = shown_entry(item);
            if (shown == nullptr) {
                const std::string* named = obs_json::text_member(item, "source_uuid");
                if (named == nullptr) {
                    named = obs_json::text_member(item, "name");
                }
                report_.problems.push_back(
                    named != nullptr
                        ? fmt::format("a layer points at a source that isn't in the collection ({})",
                                      *named)
                        : fmt::format("a layer in \"{}\" names no source; not imported",
                                      container_name));
                continue;
            }
            if (looping_groups_.contains(shown)) {
                report_.problems.push_back(fmt::format(
                    "layer \"{}\" shows the group \"{}\", which contains itself; not imported",
                    text_or(item, "name", "?"), text_or(*shown, "name", "Group")));
                continue;
            }
            const std::optional<ItemContent> content = layer_content(*shown);
            if (!content) {
                continue;
            }
            Item layer = layer_from_obs_item(item, reference, container_name,
                                             report_.transition_notes);
            layer.id = new_id();
            layer.content = *content;
            for (MoveFraming& move :
                 convert_move_framings(container, item, reference, container_name, report_)) {
                move_framings_.insert_or_assign({container_name, move.filter_name},
                                                std::pair{layer.id, move.framing.id});
                layer.framings.push_back(std::move(move.framing));
            }
            if (scene_clones_.contains(text_or(*shown, "uuid", "\x01"))) {
                if (const std::string* label = obs_json::text_member(*shown, "name");
                    label != nullptr && !label->empty()) {
                    layer.label = *label;
                }
            }
            note_sized_on_connect(item, *shown);
            const std::string item_name = text_or(item, "name", "?");
            const Uuid layer_id = layer.id;
            if (std::optional<std::string> refused =
                    apply("Import layer", {commands::AddItem{container_id, canvas_, std::move(layer),
                                                             std::nullopt}})) {
                report_.problems.push_back(fmt::format("layer \"{}\": {}", item_name, *refused));
                continue;
            }
            ++report_.layer_count;
            if (std::optional<int64_t> number = obs_json::integer_member(item, "id", std::nullopt);
                number && *number > 0) {
                layer_numbers_.emplace(layer_id, *number);
            }
        }
    }

    // A scene or group nests the scene made from it; any other entry shows its source.
    std::optional<ItemContent> layer_content(const json::Value& entry) {
        const bool container = is_container_kind(text_or(entry, "id", ""));
        const auto clone = scene_clones_.find(text_or(entry, "uuid", "\x01"));
        if (container || clone != scene_clones_.end()) {
            const json::Value* shown = &entry;
            if (!container) {
                const auto scene = by_uuid_.find(clone->second);
                shown = scene != by_uuid_.end() ? scene->second : nullptr;
            }
            const std::optional<Uuid> id =
                shown != nullptr ? std::optional<Uuid>(node_id(*shown)) : std::nullopt;
            if (!id || !state_.scenes.contains(*id)) {
                if (text_or(entry, "id", "") == "source-clone") {
                    report_.problems.push_back(fmt::format(
                        "\"{}\" clones a scene that isn't in this collection",
                        text_or(entry, "name", "?")));
                }
                return std::nullopt;  // a refused scene said so when it was refused
            }
            return ItemContent{item_contents::Scene{*id}};
        }
        if (const auto merged = merged_cameras_.find(&entry);
            merged != merged_cameras_.end()) {
            return ItemContent{item_contents::Source{merged->second}};
        }
        return ItemContent{item_contents::Source{node_id(entry)}};
    }

    // Sources whose size only their first picture tells, placed without a box to fit.
    void note_sized_on_connect(const json::Value& item, const json::Value& entry) {
        static const std::unordered_set<std::string_view> sized_late{
            "slideshow",       "slideshow_v2",     "vlc_source",
            "ndi_source",      "game_capture",     "source-clone",
            "ffmpeg_source",   "spout_capture",    "window_capture",
            "monitor_capture", "source_switcher",  "pipewire-screen-capture-source",
            "pipewire-window-capture-source",      "pipewire-desktop-capture-source",
        };
        if (obs_json::integer_member(item, "bounds_type", 1).value_or(0) > 0) {
            return;
        }
        if (scene_clones_.contains(text_or(entry, "uuid", "\x01"))) {
            return;
        }
        const std::string obs_id = text_or(entry, "id", "");
        const bool late = sized_late.contains(obs_id) ||
                          (obs_id == "dshow_input" && !size_hints_.contains(&entry));
        if (!late) {
            return;
        }
        const std::string name = text_or(entry, "name", "");
        if (std::ranges::find(report_.sized_on_connect, name) == report_.sized_on_connect.end()) {
            report_.sized_on_connect.push_back(name);
        }
    }

    // Phase 2: compressors that listen to another source.
    void import_sidechains() {
        const json::Value* sources = member(root_, "sources");
        if (sources == nullptr || !sources->is_array()) {
            return;
        }
        for (const json::Value& entry : *sources->if_array()) {
            const std::string* name = obs_json::text_member(entry, "name");
            const json::Value* filters = member(entry, "filters");
            if (name == nullptr || filters == nullptr || !filters->is_array()) {
                continue;
            }
            for (const json::Value& filter : *filters->if_array()) {
                const json::Value* settings = obs_json::object_member(filter, "settings");
                const std::string listens =
                    settings != nullptr ? text_or(*settings, "sidechain_source", "") : "";
                if (text_or(filter, "id", "") != "compressor_filter" || listens.empty() ||
                    listens == "none") {
                    continue;
                }
                const auto made = imported_filters_.find({*name, text_or(filter, "name", "")});
                if (made == imported_filters_.end()) {
                    continue;
                }
                const auto source = ids_by_name_.find(listens);
                if (source == ids_by_name_.end() ||
                    node_kind(state_, source->second) == NodeKind::none) {
                    report_.problems.push_back(fmt::format(
                        "sidechain source \"{}\" on \"{}\" was not found", listens, *name));
                    continue;
                }
                if (std::optional<std::string> refused = apply(
                        "Import sidechain",
                        {commands::SetFilterProperty{made->second, "sidechain",
                                                     Value(PropertyNodeRef{source->second})}})) {
                    report_.problems.push_back(
                        fmt::format("sidechain on \"{}\": {}", *name, *refused));
                }
            }
        }
    }

    // Phase 6: each global audio device as a layer of every scene that doesn't show it yet, or of
    // the first scene made in their place, so the devices are heard as they were in OBS.
    void import_global_audio() {
        std::vector<std::pair<Uuid, std::string>> scenes;
        for (const json::Value* scene : imported_scenes_) {
            scenes.emplace_back(node_id(*scene), text_or(*scene, "name", ""));
        }
        if (first_scene_ && report_.first_scene) {
            scenes.emplace_back(*first_scene_, report_.first_scene->name);
        }
        std::map<Uuid, uint64_t> counters;
        for (const GlobalAudio& device : global_audio_) {
            const Uuid source = node_id(*device.entry);
            if (!state_.sources.contains(source)) {
                continue;
            }
            std::vector<std::string> already;
            uint64_t added = 0;
            for (const auto& [scene, scene_name] : scenes) {
                if (shows_source(scene, source)) {
                    already.push_back(scene_name);
                    continue;
                }
                Item layer;
                layer.id = new_id();
                layer.content = item_contents::Source{source};
                layer.placement = Free{};
                uint64_t& counter = counters[scene];
                if (std::optional<std::string> refused =
                        apply("Import global audio",
                              {commands::AddItem{scene, canvas_, std::move(layer), counter}})) {
                    report_.problems.push_back(fmt::format("global audio \"{}\" in scene \"{}\": {}",
                                                           device.name, scene_name, *refused));
                    continue;
                }
                ++counter;
                ++added;
                ++report_.layer_count;
            }
            std::string where;
            if (first_scene_ && added == 1) {
                where = device.scene_source
                            ? fmt::format(
                                  "the scene source \"{}\" (not doubled), added to the "
                                  "new scene \"{}\"",
                                  *device.scene_source, scenes.front().second)
                            : fmt::format("added to the new scene \"{}\"", scenes.front().second);
                report_.first_scene->global_audio = true;
            } else if (!device.scene_source) {
                if (scenes.empty()) {
                    where = "no scenes to add it to";
                } else if (added == scenes.size()) {
                    where = fmt::format("added to all {} scenes", scenes.size());
                } else {
                    std::string names;
                    for (const std::string& n : already) {
                        names += (names.empty() ? "" : ", ") + n;
                    }
                    where = fmt::format("added to {} of {} scenes (already in {})", added,
                                        scenes.size(), names);
                }
            } else if (added == 0) {
                where = fmt::format("the scene source \"{}\", already in every scene",
                                    *device.scene_source);
            } else {
                where = fmt::format(
                    "the scene source \"{}\" (not doubled), added to the {} of {} scenes that "
                    "didn't have it",
                    *device.scene_source, added, scenes.size());
            }
            if (device.pending) {
                where += "; on macOS desktop audio needs ScreenCaptureKit audio, so it keeps its "
                         "settings and is heard once that lands";
            }
            report_.notes.push_back(fmt::format("{} (global audio) \u2192 {}", device.name, where));
        }
    }

    bool shows_source(const Uuid& scene, const Uuid& source) const {
        const auto* found = state_.scenes.find(scene);
        if (found == nullptr) {
            return false;
        }
        const auto layout = (*found)->layouts.find(canvas_);
        if (layout == (*found)->layouts.end()) {
            return false;
        }
        return std::ranges::any_of(layout->second.items, [&](const Item& item) {
            const auto* shown = std::get_if<item_contents::Source>(&item.content);
            return shown != nullptr && shown->source == source;
        });
    }

    // Phase 7: mirrors point at what they mirror, now that every node exists.
    void import_mirrors() {
        for (const Pointer& mirror : mirrors_) {
            const std::string& target = mirror.targets.front();
            const auto found = ids_by_name_.find(target);
            if (found == ids_by_name_.end()) {
                report_.problems.push_back(fmt::format(
                    "\"{}\" mirrors \"{}\", which isn't in this collection", mirror.name, target));
                continue;
            }
            if (std::optional<std::string> refused = apply(
                    "Import mirror", {commands::SetProperty{mirror.node, "source",
                                                            Value(PropertyNodeRef{found->second})}})) {
                report_.problems.push_back(fmt::format("\"{}\" can't mirror \"{}\": {}",
                                                       mirror.name, target, *refused));
            }
        }
    }

    // Phase 7: switchers take the ids of the sources they switch between.
    void import_switchers() {
        for (const Pointer& switcher : switchers_) {
            std::vector<Uuid> found;
            for (const std::string& listed : switcher.targets) {
                const auto id = ids_by_name_.find(listed);
                if (id != ids_by_name_.end() && state_.sources.contains(id->second)) {
                    found.push_back(id->second);
                } else if (scene_uuids_by_name_.contains(listed)) {
                    report_.problems.push_back(fmt::format(
                        "\"{}\" switches to the scene \"{}\", which a Switcher doesn't show yet; "
                        "it's left out",
                        switcher.name, listed));
                } else {
                    report_.problems.push_back(fmt::format(
                        "\"{}\" switches to \"{}\", which isn't in this collection; it's left out",
                        switcher.name, listed));
                }
            }
            std::vector<Command> edits;
            edits.emplace_back(commands::SetProperty{
                switcher.node, "sources", Value(PropertyText{switcher_sources_text(found)})});
            if (!found.empty()) {
                const size_t at = std::min<size_t>(found.size() - 1,
                                                   static_cast<size_t>(switcher.start));
                edits.emplace_back(
                    commands::SetProperty{switcher.node, "source", Value(PropertyNodeRef{found[at]})});
            }
            if (std::optional<std::string> refused = apply("Import switcher", std::move(edits))) {
                report_.problems.push_back(fmt::format(
                    "\"{}\" can't switch between its sources: {}", switcher.name, *refused));
            }
        }
    }

    // Phase 7: visualizers listen to the source OBS drew the sound of.
    void import_visualizers() {
        for (const Pointer& visualizer : visualizers_) {
            const std::string& heard = visualizer.targets.front();
            const auto found = ids_by_name_.find(heard);
            if (found == ids_by_name_.end() || node_kind(state_, found->second) == NodeKind::none) {
                report_.problems.push_back(fmt::format(
                    "\"{}\" listens to \"{}\", which isn't in this collection; it stays still until "
                    "you pick a sound",
                    visualizer.name, heard));
                continue;
            }
            if (std::optional<std::string> refused = apply(
                    "Import visualizer", {commands::SetProperty{visualizer.node, "audio",
                                                                Value(PropertyNodeRef{found->second})}})) {
                report_.problems.push_back(fmt::format("\"{}\" can't listen to \"{}\": {}",
                                                       visualizer.name, heard, *refused));
            }
        }
    }

    static std::optional<double> valid_size(const json::Value* value) {
        const std::optional<double> size = json::number_value(value);
        if (size && std::isfinite(*size) && *size > 0) {
            return size;
        }
        return std::nullopt;
    }

    // A group that shows itself can't be a nested scene: it stays as a placeholder source
    // that keeps its settings, and the report says why.
    void keep_looping_group(const json::Value& group, const std::string& name) {
        const json::Value* settings = member(group, "settings");
        (void)place_source(group, studio_type_for_obs_kind("group"), "group", name,
                           settings != nullptr ? *settings : empty_object());
        report_.problems.push_back(fmt::format(
            "group \"{}\" contains itself; kept as a placeholder, its layers not imported", name));
    }

    // Phase 10: the scene OBS had on air goes on air and the bootstrap scene goes; without a scene
    // of the file's, the first scene made in phase 6 is already on air.
    void import_program_scene() {
        std::optional<Uuid> program;
        const json::Value* current = member(root_, "current_program_scene");
        const json::Value* wanted = nullptr;
        if (current != nullptr && current->is_string()) {
            for (const json::Value* entry : entries_) {
                if (text_or(*entry, "id", "") == "scene" &&
                    text_or(*entry, "name", "\x01") == *current->if_string()) {
                    wanted = entry;  // the later of two equal names is found
                }
            }
        }
        // Found by its name, with or without a uuid: files written before OBS kept uuids have none.
        if (wanted != nullptr) {
            const Uuid id = scene_id_of(*wanted);
            if (state_.scenes.contains(id)) {
                program = id;
            }
        }
        if (!program && !imported_scenes_.empty()) {
            program = scene_id_of(*imported_scenes_.front());
            if (current != nullptr && current->is_string()) {
                report_.problems.push_back(fmt::format(
                    "the program scene \"{}\" isn't among the imported scenes; \"{}\" is on air "
                    "instead",
                    *current->if_string(), text_or(*imported_scenes_.front(), "name", "Scene")));
            }
        }
        if (program) {
            (void)apply("Program scene", {commands::SetProgram{canvas_, *program}});
        }
        if (!imported_scenes_.empty()) {
            (void)apply("Remove bootstrap", {commands::DeleteNode{bootstrap_}});
        }
    }

    // Phase 6: without a scene of the file's, the user starts from one scene named as a new
    // collection's first, at the top of the list and on air, and the report says why. It is made
    // before the global audio devices, which go into it.
    void make_first_scene() {
        const Uuid id = new_id();
        const std::string name = free_name(first_scene_name);
        if (std::optional<std::string> refused =
                apply("First scene", {commands::CreateScene{id, name, uint64_t{0}},
                                      commands::SetProgram{canvas_, id},
                                      commands::DeleteNode{bootstrap_}})) {
            report_.problems.push_back(fmt::format("the first scene: {}", *refused));
            return;
        }
        first_scene_ = id;
        report_.first_scene = ImportReport::FirstScene{name, !scene_records_.empty()};
    }

    // Phase 11: the saved transitions, the default one and each scene's own, in one edit.
    void import_transitions() {
        transitions_ = convert_obs_transitions(root_, options_.locate_file, report_);
        const ObsTransitions& converted = transitions_;
        std::vector<Command> edits;
        if (!converted.saved.empty()) {
            edits.emplace_back(commands::SetSavedTransitions{converted.saved});
        }
        const std::string current = text_or(root_, "current_transition", "Fade");
        if (std::optional<Transition> chosen =
                transition_by_obs_name(converted.by_name, current, converted.duration_ms)) {
            report_.transition_notes.push_back(
                is_cut_transition(chosen->kind)
                    ? fmt::format("default \"{}\" (a cut)", current)
                    : fmt::format("default \"{}\", {} ms", current, converted.duration_ms));
            edits.emplace_back(commands::SetTransition{std::move(*chosen)});
        } else {
            report_.transitions_left.push_back(fmt::format(
                "the default \"{}\" isn't in the collection's transition list; Studio cuts until "
                "one is picked",
                current));
        }
        for (const json::Value* entry : entries_) {
            const json::Value* own = obs_json::object_member(*entry, "private_settings");
            if (own == nullptr) {
                continue;
            }
            const std::string wanted(trim_white_space(text_or(*own, "transition", "")));
            if (wanted.empty()) {
                continue;
            }
            const std::string scene_name = text_or(*entry, "name", "?");
            const Uuid scene = scene_id_of(*entry);
            if (!state_.scenes.contains(scene)) {
                continue;
            }
            const std::optional<int64_t> duration =
                obs_json::integer_member(*own, "transition_duration", 20000);
            const uint32_t ms = duration && *duration >= 1
                                    ? static_cast<uint32_t>(std::min<int64_t>(*duration, 20000))
                                    : 300;
            if (std::optional<Transition> found =
                    transition_by_obs_name(converted.by_name, wanted, ms)) {
                report_.transition_notes.push_back(fmt::format(
                    "\"{}\" comes on air with \"{}\", {} ms", scene_name, wanted, ms));
                edits.emplace_back(commands::SetSceneTransition{scene, std::move(*found)});
            } else {
                report_.transitions_left.push_back(fmt::format(
                    "\"{}\" came on air with \"{}\", which isn't in the collection's transition "
                    "list any more (removed from OBS); it plays the default",
                    scene_name, wanted));
            }
        }
        if (const json::Value* quick = member(root_, "quick_transitions");
            quick != nullptr && quick->is_array() && !quick->if_array()->empty()) {
            report_.transitions_left.push_back(fmt::format(
                "{} quick transitions (studio mode's one-click buttons) aren't in Studio yet",
                quick->if_array()->size()));
        }
        report_.transition_notes.insert(report_.transition_notes.end(), converted.notes.begin(),
                                        converted.notes.end());
        if (!edits.empty()) {
            if (std::optional<std::string> refused = apply("Import transitions", std::move(edits))) {
                report_.problems.push_back(fmt::format("transitions: {}", *refused));
            }
        }
    }

    static std::string macro_name(const json::Value& macro) {
        return text_or(macro, "name", "?");
    }

    // Macros that only ever set the transition a scene comes on air with become that scene's
    // own transition instead of automations.
    void import_transition_overrides() {
        struct Entry {
            std::string macro;
            std::optional<std::string> transition;
            std::optional<uint32_t> duration_ms;
            bool paused;
        };
        std::map<std::string, std::vector<Entry>> by_scene;
        for (const json::Value* macro : advss_macro_list(root_)) {
            const json::Value* conditions = member(*macro, "conditions");
            if (conditions != nullptr && conditions->is_array() && !conditions->if_array()->empty() &&
                !macro_condition_list(*conditions)) {
                continue;
            }
            const std::optional<std::vector<const json::Value*>> actions =
                enabled_segments(*macro, "actions");
            if (!actions || actions->empty()) {
                continue;
            }
            const std::optional<std::vector<AdvssTransitionOverride>> overrides =
                read_transition_override_actions(*actions);
            if (!overrides) {
                continue;
            }
            for (const AdvssTransitionOverride& action : *overrides) {
                by_scene[action.scene].push_back({macro_name(*macro), action.transition,
                                                  action.duration_ms,
                                                  obs_json::is_true(*macro, "pause")});
            }
        }
        for (const auto& [scene_name, entries] : by_scene) {
            std::set<std::pair<std::optional<std::string>, std::optional<uint32_t>>> choices;
            std::set<std::string> macros;
            for (const Entry& entry : entries) {
                choices.emplace(entry.transition, entry.duration_ms);
                macros.insert(entry.macro);
            }
            if (choices.size() > 1) {
                continue;
            }
            consumed_macros_.insert(macros.begin(), macros.end());
            std::string names;
            for (const std::string& macro : macros) {
                names += (names.empty() ? "\"" : " and \"") + macro + "\"";
            }
            const Entry& first = entries.front();
            const std::string description =
                first.transition.value_or("its transition") +
                (first.duration_ms ? fmt::format(", {} ms", *first.duration_ms) : std::string());
            const auto scene = ids_by_name_.find(scene_name);
            if (scene_name.empty() || scene == ids_by_name_.end() ||
                !state_.scenes.contains(scene->second)) {
                report_.automation_notes.push_back(fmt::format(
                    "{} set the transition into a scene that no longer exists in OBS (to {}), so "
                    "they never ran there; not imported",
                    names, description));
                continue;
            }
            if (std::ranges::all_of(entries, [](const Entry& e) { return e.paused; })) {
                report_.automation_notes.push_back(fmt::format(
                    "{} would make \"{}\" come on air with {}, but they're paused in OBS; not "
                    "applied (set it on the scene to use it)",
                    names, scene_name, description));
                continue;
            }
            const Scene& target = **state_.scenes.find(scene->second);
            const Transition base = target.transition_in.value_or(state_.transition);
            const uint32_t duration = first.duration_ms.value_or(base.duration_ms);
            std::optional<Transition> chosen;
            if (first.transition) {
                chosen = transition_by_obs_name(transitions_.by_name, *first.transition, duration);
                if (!chosen) {
                    report_.automation_notes.push_back(fmt::format(
                        "{} set \"{}\"'s transition to \"{}\", which isn't in the collection's "
                        "transition list; not imported",
                        names, scene_name, *first.transition));
                    continue;
                }
            } else {
                chosen = base;
                chosen->duration_ms = duration;
            }
            if (std::optional<std::string> refused =
                    apply("Import transition override",
                          {commands::SetSceneTransition{scene->second, std::move(*chosen)}})) {
                report_.problems.push_back(
                    fmt::format("transition into \"{}\": {}", scene_name, *refused));
                continue;
            }
            report_.automation_notes.push_back(
                fmt::format("{} became \"{}\"'s own transition ({}), not automations", names,
                            scene_name, description));
        }
    }

    // The macros no pass took: the ones that could never run are noted, the rest are listed
    // as not imported yet.
    void sort_advss_macros() {
        std::vector<const json::Value*> leftover;
        for (const json::Value* macro : advss_macro_list(root_)) {
            if (const std::string* name = obs_json::text_member(*macro, "name");
                name != nullptr && consumed_macros_.contains(*name)) {
                continue;
            }
            std::vector<Rule> made = screenshot_rules(*macro);
            if (made.empty()) {
                made = app_in_front_rules(*macro);
            }
            if (made.empty()) {
                made = scene_filter_rules(*macro);
            }
            if (!made.empty()) {
                report_.advss_imported.push_back(rule_name(*macro));
                rules_.insert(rules_.end(), std::make_move_iterator(made.begin()),
                              std::make_move_iterator(made.end()));
                continue;
            }
            const json::Value* found = member(*macro, "conditions");
            static const json::Value none{json::Array{}};
            const json::Value& conditions = found != nullptr && found->is_array() ? *found : none;
            const std::optional<std::vector<KeptCondition>> kept = macro_condition_list(conditions);
            if (!conditions.if_array()->empty() && !kept) {
                report_.automation_notes.push_back(fmt::format(
                    "\"{}\" has its conditions switched off in OBS, so it never runs there; not "
                    "imported",
                    macro_name(*macro)));
                continue;
            }
            if (kept && std::ranges::all_of(*kept, [](const KeptCondition& c) {
                    const json::Value* scene = obs_json::at_pointer(*c.entry, "/sceneSelection/name");
                    return text_or(*c.entry, "id", "") == "scene" && scene != nullptr &&
                           scene->is_string() && scene->if_string()->empty();
                })) {
                report_.automation_notes.push_back(fmt::format(
                    "\"{}\" waits for a scene that no longer exists in OBS (or none was picked), "
                    "so it never runs there; not imported",
                    macro_name(*macro)));
                continue;
            }
            leftover.push_back(macro);
        }
        import_detectors();
        import_automations();
        std::set<std::string> accounted(report_.advss_imported.begin(), report_.advss_imported.end());
        for (const auto& [partner, other] : report_.put_backs) {
            accounted.insert(partner);
        }
        for (const auto& [names, automation] : report_.merged_automations) {
            accounted.insert(names.begin(), names.end());
        }
        for (const json::Value* macro : leftover) {
            if (!accounted.contains(text_or(*macro, "name", ""))) {
                report_.advss_left.push_back(describe_macro(*macro));
            }
        }
        report_.advss_left_count = report_.advss_left.size();
    }

    static std::string rule_name(const json::Value& macro) {
        return text_or(macro, "name", "AdvSS macro");
    }

    Rule advss_rule(const json::Value& macro, std::string name, Trigger trigger,
                    std::vector<Step> steps) const {
        return make_imported_rule(macro, std::move(name), std::move(trigger), std::move(steps),
                                  !obs_json::is_true(macro, "pause"));
    }

    std::optional<Uuid> scene_named(std::string_view name) const {
        const auto id = ids_by_name_.find(std::string(name));
        if (id != ids_by_name_.end() && state_.scenes.contains(id->second)) {
            return id->second;
        }
        return std::nullopt;
    }

    std::optional<Uuid> source_named(std::string_view name) const {
        const auto id = ids_by_name_.find(std::string(name));
        if (id != ids_by_name_.end() && state_.sources.contains(id->second)) {
            return id->second;
        }
        return std::nullopt;
    }

    static std::string text_at(const json::Value& value, std::string_view pointer) {
        const json::Value* found = obs_json::at_pointer(value, pointer);
        return found != nullptr && found->is_string() ? *found->if_string() : std::string();
    }

    static uint32_t seconds_ms(const json::Value& condition) {
        const std::optional<double> seconds =
            obs_json::number(obs_json::at_pointer(condition, "/durationModifier/seconds/value/value"));
        const double ms = std::round(seconds.value_or(0) * 1000);
        return static_cast<uint32_t>(std::clamp(std::isnan(ms) ? 0.0 : ms, 0.0, 3600000.0));
    }

    // The one condition of a macro, when it has exactly one and it isn't negated.
    static const json::Value* single_condition(const json::Value& macro) {
        const json::Value* conditions = member(macro, "conditions");
        if (conditions == nullptr || !conditions->is_array()) {
            return nullptr;
        }
        const std::optional<std::vector<KeptCondition>> kept = macro_condition_list(*conditions);
        if (!kept || kept->size() != 1 || (kept->front().logic_known && kept->front().logic != 0)) {
            return nullptr;
        }
        return kept->front().entry;
    }

    // A switch to a scene with the default cut, as the in-front rules do.
    std::optional<Step> scene_switch_step(const json::Value& action) const {
        if (!action.is_object() || text_or(action, "id", "") != "scene_switch") {
            return std::nullopt;
        }
        for (std::string_view pointer : {"/action", "/sceneType", "/sceneSelection/type"}) {
            const json::Value* found = obs_json::at_pointer(action, pointer);
            const auto* u = found ? std::get_if<uint64_t>(&found->data) : nullptr;
            const auto* i = found ? std::get_if<int64_t>(&found->data) : nullptr;
            if ((u != nullptr && *u != 0) || (i != nullptr && *i != 0)) {
                return std::nullopt;
            }
        }
        if (obs_json::integer_member(action, "transitionType", std::nullopt) != 1) {
            return std::nullopt;
        }
        if (const json::Value* duration = member(action, "duration")) {
            if (read_advss_duration(*duration).value_or(0) > 0) {
                return std::nullopt;
            }
        }
        const std::optional<Uuid> scene = scene_named(text_at(action, "/sceneSelection/name"));
        if (!scene || !obs_json::at_pointer(action, "/sceneSelection/name")->is_string()) {
            return std::nullopt;
        }
        return Step{StepSwitchScene{*scene, std::nullopt}};
    }

    // Screenshots taken on a hotkey or when a scene comes on air.
    std::vector<Rule> screenshot_rules(const json::Value& macro) {
        if (const auto others = enabled_segments(macro, "elseActions"); others && !others->empty()) {
            return {};
        }
        const json::Value* condition = single_condition(macro);
        if (condition == nullptr) {
            return {};
        }
        Trigger trigger = TriggerManual{};
        std::optional<std::string> hotkey;
        std::vector<Step> steps;
        const std::string kind = text_or(*condition, "id", "");
        if (kind == "hotkey") {
            if (const json::Value* bind = member(*condition, "keyBind")) {
                hotkey = obs_key_chord(*bind);
            }
        } else if (kind == "scene") {
            const std::optional<Uuid> scene = scene_named(text_at(*condition, "/sceneSelection/name"));
            if (obs_json::integer_member(*condition, "type", std::nullopt) != 10 || !scene) {
                return {};
            }
            const json::Value* constraint =
                obs_json::at_pointer(*condition, "/durationModifier/time_constraint");
            int64_t mode = 0;
            if (constraint != nullptr) {
                if (const auto* u = std::get_if<uint64_t>(&constraint->data)) {
                    mode = static_cast<int64_t>(std::min<uint64_t>(*u, 1000));
                } else if (std::holds_alternative<int64_t>(constraint->data)) {
                    return {};
                }
            }
            if (mode == 0) {
                trigger = TriggerSceneOnAir{*scene, false};
            } else if (mode == 2) {
                trigger = TriggerSceneOnAir{*scene, true};
                if (const uint32_t ms = seconds_ms(*condition); ms > 0) {
                    steps.emplace_back(StepWait{ms, std::nullopt});
                }
            } else {
                return {};
            }
        } else {
            return {};
        }
        const std::optional<std::vector<const json::Value*>> actions = enabled_segments(macro, "actions");
        if (!actions || actions->empty()) {
            return {};
        }
        std::optional<std::string> note;
        for (const json::Value* action : *actions) {
            if (text_or(*action, "id", "") != "screenshot") {
                return {};
            }
            const int64_t target = obs_json::integer_member(*action, "targetType", 99).value_or(0);
            StepScreenshot shot;
            if (target == 2) {
                shot.of = ShotProgram{};
            } else if (target == 1) {
                const std::optional<Uuid> scene = scene_named(text_at(*action, "/sceneSelection/name"));
                if (!scene) {
                    return {};
                }
                shot.of = ShotScene{*scene};
            } else if (target == 0) {
                const json::Value* name = obs_json::at_pointer(*action, "/source/name");
                if (name == nullptr || !name->is_string()) {
                    return {};
                }
                if (const std::optional<Uuid> source = source_named(*name->if_string())) {
                    shot.of = ShotSource{*source};
                } else if (const std::optional<Uuid> scene = scene_named(*name->if_string())) {
                    shot.of = ShotScene{*scene};
                } else {
                    return {};
                }
            } else {
                return {};
            }
            const int64_t save = obs_json::integer_member(*action, "saveType", 99).value_or(0);
            if (save == 1) {
                const std::string path = text_or(*action, "savePath", "");
                const size_t slash = path.find_last_of("/\\");
                const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
                if (!folder.empty()) {
                    shot.folder = folder;
                    note = fmt::format("saves each screenshot in {} (AdvSS overwrote one file)", folder);
                } else {
                    note.reset();
                }
            } else if (save != 0) {
                return {};
            }
            steps.emplace_back(std::move(shot));
        }
        Rule rule = advss_rule(macro, rule_name(macro), std::move(trigger), std::move(steps));
        rule.hotkey = hotkey;
        if (note) {
            report_.automation_notes.push_back(fmt::format("\"{}\" {}", rule.name, *note));
        }
        return {std::move(rule)};
    }

    static std::string seconds_text(uint32_t ms) {
        std::string text = fmt::format("{}", ms / 1000.0);
        return text;
    }

    // Scenes switched while an application or window is in front.
    std::vector<Rule> app_in_front_rules(const json::Value& macro) {
        if (const std::optional<int64_t> mode = obs_json::integer_member(macro, "actionTriggerMode", 2);
            mode && *mode != 0 && *mode != 1) {
            return {};
        }
        const json::Value* condition = single_condition(macro);
        if (condition == nullptr || !obs_json::is_true(*condition, "focus")) {
            return {};
        }
        SavedInFront saved;
        const json::Value* constraint =
            obs_json::at_pointer(*condition, "/durationModifier/time_constraint");
        if (constraint != nullptr) {
            const auto* u = std::get_if<uint64_t>(&constraint->data);
            if (std::holds_alternative<int64_t>(constraint->data) || (u != nullptr && *u > 1)) {
                return {};
            }
            if (u != nullptr && *u == 1) {
                saved.start_ms = seconds_ms(*condition);
            }
        }
        const std::string kind = text_or(*condition, "id", "");
        std::string shown;
        if (kind == "process") {
            const std::string* process = obs_json::text_member(*condition, "process");
            if (obs_json::is_true(*condition, "checkPath") || process == nullptr) {
                return {};
            }
            std::string name(trim_white_space(*process));
            const json::Value* regex = obs_json::at_pointer(*condition, "/regexConfig/enable");
            if (regex != nullptr && regex->if_bool() && *regex->if_bool()) {
                const json::Value* partial = obs_json::at_pointer(*condition, "/regexConfig/partial");
                if (partial != nullptr && partial->if_bool() && *partial->if_bool()) {
                    return {};
                }
                const std::optional<std::string> literal = regex_literal(name);
                if (!literal) {
                    return {};
                }
                name = *literal;
            }
            if (name.empty() || name.find_first_of("/\\") != std::string::npos) {
                return {};
            }
            saved.program = name;
            shown = name;
        } else if (kind == "window") {
            const json::Value* regex = obs_json::object_member(*condition, "windowRegexConfig");
            const std::optional<int64_t> version = obs_json::integer_member(*condition, "version", std::nullopt);
            const std::optional<int64_t> options =
                regex ? obs_json::integer_member(*regex, "options", std::nullopt) : std::nullopt;
            if (!version || *version < 1 || !obs_json::is_true(*condition, "checkTitle") ||
                obs_json::is_true(*condition, "fullscreen") ||
                obs_json::is_true(*condition, "maximized") ||
                obs_json::is_true(*condition, "windowFocusChanged") ||
                obs_json::is_true(*condition, "checkWindowText") || regex == nullptr ||
                !obs_json::is_true(*regex, "enable") || !obs_json::is_true(*regex, "partial") ||
                !options || (*options & 1) == 0) {
                return {};
            }
            const std::string* window = obs_json::text_member(*condition, "window");
            const std::optional<std::string> literal =
                window ? regex_literal(*window) : std::nullopt;
            const std::string title = literal ? std::string(trim_white_space(*literal)) : "";
            if (title.empty()) {
                return {};
            }
            saved.any_app = true;
            saved.title = title;
            shown = fmt::format("a window whose title has \"{}\"", title);
        } else {
            return {};
        }
        const std::optional<std::vector<const json::Value*>> actions = enabled_segments(macro, "actions");
        if (!actions || actions->size() != 1) {
            return {};
        }
        const std::optional<Step> into = scene_switch_step(*actions->front());
        if (!into) {
            return {};
        }
        std::optional<Step> back;
        if (const auto others = enabled_segments(macro, "elseActions"); others && !others->empty()) {
            if (others->size() != 1 || !(back = scene_switch_step(*others->front()))) {
                return {};
            }
        }
        const std::string name = rule_name(macro);
        report_.automation_notes.push_back(fmt::format(
            "\"{}\" became \"While {} is in front\": it counts once it's been in front {} s, and as "
            "gone after {} s away (or when it closes), so alt-tabbing doesn't switch scenes",
            name, shown, seconds_text(saved.start_ms), seconds_text(saved.stop_ms)));
        TriggerAppInFront in_front;
        static_cast<AppWatch&>(in_front) = app_watch_from_saved(saved);
        std::vector<Rule> rules;
        rules.push_back(advss_rule(macro, name, Trigger{in_front}, {*into}));
        if (back) {
            TriggerAppLeftFront left;
            static_cast<AppWatch&>(left) = app_watch_from_saved(saved);
            rules.push_back(advss_rule(macro, fmt::format("{} (when it isn't)", name), Trigger{left},
                                       {*back}));
        }
        return rules;
    }

    // A macro that switches filters, or moves layers to framings, when one of some scenes
    // comes on air: one rule per scene. None when the macro does anything else.
    std::vector<Rule> scene_filter_rules(const json::Value& macro) const {
        if (const std::optional<int64_t> mode = obs_json::integer_member(macro, "actionTriggerMode", 2);
            mode && *mode != 0 && *mode != 1) {
            return {};
        }
        if (const auto others = enabled_segments(macro, "elseActions"); others && !others->empty()) {
            return {};
        }
        const json::Value* conditions = member(macro, "conditions");
        if (conditions == nullptr || !conditions->is_array()) {
            return {};
        }
        const std::optional<std::vector<KeptCondition>> kept = macro_condition_list(*conditions);
        if (!kept) {
            return {};
        }
        std::vector<Uuid> scenes;
        for (size_t i = 0; i < kept->size(); ++i) {
            const KeptCondition& c = (*kept)[i];
            if (text_or(*c.entry, "id", "") != "scene" ||
                obs_json::integer_member(*c.entry, "type", std::nullopt) != 10) {
                return {};
            }
            const int64_t logic = c.logic_known ? c.logic : 0;
            if (logic != (i == 0 ? 0 : 102)) {
                return {};
            }
            const json::Value* name = obs_json::at_pointer(*c.entry, "/sceneSelection/name");
            if (name == nullptr || !name->is_string() || name->if_string()->empty()) {
                continue;
            }
            const auto id = ids_by_name_.find(*name->if_string());
            if (id == ids_by_name_.end() || !state_.scenes.contains(id->second)) {
                return {};
            }
            scenes.push_back(id->second);
        }
        const json::Value* actions = member(macro, "actions");
        if (actions == nullptr || !actions->is_array()) {
            return {};
        }
        std::vector<std::pair<std::pair<std::string, std::string>, bool>> toggles;
        const std::vector<const json::Value*> enabled = *enabled_segments(macro, "actions");
        for (const json::Value* action : enabled) {
            const json::Value* source = obs_json::at_pointer(*action, "/source/name");
            const json::Value* filter = obs_json::at_pointer(*action, "/filter/name");
            const std::optional<int64_t> what = obs_json::integer_member(*action, "action", std::nullopt);
            if (text_or(*action, "id", "") != "filter" || source == nullptr || !source->is_string() ||
                filter == nullptr || !filter->is_string() || (what != 0 && what != 1)) {
                return {};
            }
            const std::pair<std::string, std::string> key{*source->if_string(), *filter->if_string()};
            if (!move_framings_.contains(key) && !imported_filters_.contains(key)) {
                return {};
            }
            const auto known = std::ranges::find(toggles, key, [](const auto& t) { return t.first; });
            if (known != toggles.end()) {
                known->second = what == 0;
            } else {
                toggles.emplace_back(key, what == 0);
            }
        }
        std::vector<Step> steps;
        for (const auto& [key, on] : toggles) {
            if (const auto framing = move_framings_.find(key); framing != move_framings_.end()) {
                if (on) {
                    steps.emplace_back(StepMoveToFraming{framing->second.first, framing->second.second});
                }
            } else {
                steps.emplace_back(StepSetFilterEnabled{imported_filters_.at(key), on});
            }
        }
        if (scenes.empty() || steps.empty()) {
            return {};
        }
        std::vector<Rule> rules;
        for (const Uuid& scene : scenes) {
            std::string name = rule_name(macro);
            if (scenes.size() > 1) {
                const auto* found = state_.scenes.find(scene);
                name = fmt::format("{} ({})", name,
                                   found != nullptr ? std::string((*found)->name.text()) : "");
            }
            rules.push_back(advss_rule(macro, std::move(name), TriggerSceneOnAir{scene, false}, steps));
        }
        return rules;
    }

    struct DetectAction {
        int kind = 0;  // 0 framing, 1 visibility, 2 mirror
        Uuid target;
        Uuid value;
        bool visible = false;
        friend bool operator==(const DetectAction&, const DetectAction&) = default;
    };
    struct DetectPlan {
        std::string name;
        DetectConditions watch;
        std::vector<DetectAction> actions;
        bool paused = false;
        bool done = false;
        bool used = false;
    };

    std::optional<DetectAction> detect_action(const json::Value& action) const {
        const std::string id = text_or(action, "id", "");
        const std::optional<int64_t> what = obs_json::integer_member(action, "action", std::nullopt);
        if (id == "scene_visibility") {
            const json::Value* type = obs_json::at_pointer(action, "/sceneItemSelection/type");
            const auto* u = type ? std::get_if<uint64_t>(&type->data) : nullptr;
            const auto* i = type ? std::get_if<int64_t>(&type->data) : nullptr;
            if ((what != 0 && what != 1) || (u && *u != 0) || (i && *i != 0)) {
                return std::nullopt;
            }
            const std::optional<Uuid> layer =
                find_scene_item(state_, ids_by_name_, text_at(action, "/sceneSelection/name"),
                                text_at(action, "/sceneItemSelection/item"), canvas_);
            if (!layer) {
                return std::nullopt;
            }
            return DetectAction{1, *layer, Uuid{}, what == 0};
        }
        if (id == "filter") {
            const auto framing = move_framings_.find(
                {text_at(action, "/source/name"), text_at(action, "/filter/name")});
            if (what != 0 || framing == move_framings_.end()) {
                return std::nullopt;
            }
            return DetectAction{0, framing->second.first, framing->second.second, false};
        }
        if (id == "source") {
            const std::string mirror = text_at(action, "/source/name");
            const auto mirror_id = ids_by_name_.find(mirror);
            const auto shown = ids_by_name_.find(text_or(action, "manualSettingValue", "\x01"));
            if (what != 2 || text_at(action, "/sourceSetting/id") != "clone" ||
                !mirror_names_.contains(mirror) || mirror_id == ids_by_name_.end() ||
                shown == ids_by_name_.end()) {
                return std::nullopt;
            }
            return DetectAction{2, mirror_id->second, shown->second, false};
        }
        return std::nullopt;
    }

    static std::vector<std::string> references_of(const DetectPlan& plan) {
        std::vector<std::string> out;
        for (const PicturePlan& p : plan.watch.pictures) {
            out.push_back(p.reference);
        }
        return out;
    }

    // Scene-switcher macros that watch for pictures or words: detectors and the rules they fire.
    void import_detectors() {
        std::vector<DetectPlan> plans;
        for (const json::Value* macro : advss_macro_list(root_)) {
            std::optional<DetectConditions> watch = read_detect_conditions(*macro);
            if (!watch) {
                continue;
            }
            if (watch->sources.size() >= 2 && watch->pictures.size() >= 2) {
                report_.detect_notes.push_back(fmt::format(
                    "\"{}\" looks for several pictures on several sources in one macro; split it "
                    "per source; not imported yet",
                    macro_name(*macro)));
                continue;
            }
            const std::optional<std::vector<const json::Value*>> actions =
                enabled_segments(*macro, "actions");
            if (!actions || actions->empty() || obs_json::text_member(*macro, "name") == nullptr) {
                continue;
            }
            DetectPlan plan{text_or(*macro, "name", ""), std::move(*watch), {},
                            obs_json::is_true(*macro, "pause")};
            bool convertible = true;
            for (const json::Value* action : *actions) {
                std::optional<DetectAction> made = detect_action(*action);
                if (!made) {
                    convertible = false;
                    break;
                }
                plan.actions.push_back(*made);
            }
            if (convertible) {
                plans.push_back(std::move(plan));
            }
        }
        DetectorBuilder builder([this](std::string_view name) { return source_named(name); },
                                options_.locate_file, report_.problems, report_.detect_notes);

        // Macros that each show their own camera in one mirror when it sees the picture.
        using Key = std::tuple<std::vector<std::string>, Uuid, bool>;
        std::map<Key, std::vector<size_t>> feeds;
        for (size_t i = 0; i < plans.size(); ++i) {
            const DetectPlan& p = plans[i];
            const bool negated = p.watch.fully_negated || p.watch.partly_negated;
            if (p.watch.sources.size() != 1 || negated || p.actions.size() != 1 ||
                p.actions[0].kind != 2) {
                continue;
            }
            const auto own = ids_by_name_.find(p.watch.sources[0]);
            if (own == ids_by_name_.end() || own->second != p.actions[0].value) {
                continue;
            }
            feeds[Key{references_of(p), p.actions[0].target, p.paused}].push_back(i);
        }
        for (const auto& [key, members] : feeds) {
            if (members.size() < 2) {
                continue;
            }
            const DetectPlan& first = plans[members.front()];
            std::vector<std::string> sources;
            std::vector<std::string> names;
            for (size_t m : members) {
                sources.push_back(plans[m].watch.sources[0]);
                names.push_back(plans[m].name);
            }
            const std::optional<Uuid> detector = builder.find_or_make(
                sources, first.watch.pictures, first.watch.pictures.size() > 1 && first.watch.all);
            if (!detector) {
                continue;
            }
            const Uuid mirror = std::get<1>(key);
            const auto* mirror_node = state_.sources.find(mirror);
            std::string labels;
            for (const std::string& label : screen_detect_picture_labels(first.watch.pictures)) {
                labels += (labels.empty() ? "" : " or ") + label;
            }
            Rule rule;
            rule.id = new_id();
            rule.name = fmt::format("{} shows whichever screen sees {}",
                                    mirror_node ? std::string((*mirror_node)->name.text()) : "",
                                    labels);
            rule.enabled = !first.paused;
            rule.trigger = TriggerDetect{*detector, DetectStart::any, DetectStop::none};
            rule.steps = {Step{StepShowInMirror{mirror, std::nullopt}}};
            rule.concurrency = Concurrency::restart;
            rule.put_back = false;
            rule.leave_user_changes = true;
            std::string from;
            for (const std::string& n : names) {
                from += (from.empty() ? "" : " + ") + n;
            }
            rule.imported_from = "AdvSS: " + from;
            report_.merged_automations.emplace_back(names, rule.name);
            report_.advss_imported.insert(report_.advss_imported.end(), names.begin(), names.end());
            rules_.push_back(std::move(rule));
            for (size_t m : members) {
                plans[m].done = true;
            }
        }

        for (DetectPlan& plan : plans) {
            if (plan.done || plan.watch.fully_negated || plan.watch.partly_negated) {
                continue;
            }
            const bool one_source = plan.watch.sources.size() == 1;
            const std::optional<Uuid> detector = builder.find_or_make(
                plan.watch.sources, plan.watch.pictures,
                one_source && plan.watch.pictures.size() > 1 && plan.watch.all);
            if (!detector) {
                continue;
            }
            const bool every = plan.watch.sources.size() >= 2 && plan.watch.all;
            if (plan.watch.checks_twice) {
                std::string sources;
                for (const std::string& s : plan.watch.sources) {
                    sources += (sources.empty() ? "" : " and ") + s;
                }
                report_.detect_notes.push_back(fmt::format(
                    "\"{}\" checks {} twice for the same picture (another card was probably meant); "
                    "imported as written",
                    plan.name, sources));
            }
            DetectPlan* partner = find_partner(plans, plan);
            bool put_back = false;
            if (partner != nullptr) {
                partner->used = true;
                put_back = true;
                report_.put_backs.emplace_back(partner->name, plan.name);
                std::vector<std::string> mine = references_of(plan);
                std::vector<std::string> theirs = references_of(*partner);
                std::ranges::sort(mine);
                std::ranges::sort(theirs);
                if (mine != theirs) {
                    report_.detect_notes.push_back(fmt::format(
                        "\"{}\" looked for other pictures to undo it; Studio puts things back when "
                        "\"{}\" stops seeing its own",
                        partner->name, plan.name));
                } else if (partner->watch.partly_negated) {
                    report_.detect_notes.push_back(fmt::format(
                        "\"{}\" only undid it while some of its pictures stayed on screen; Studio "
                        "puts things back as soon as \"{}\" stops seeing them",
                        partner->name, plan.name));
                }
            }
            std::vector<Step> steps;
            for (const DetectAction& action : plan.actions) {
                if (action.kind == 1) {
                    steps.emplace_back(StepSetItemVisible{action.target, action.visible});
                } else if (action.kind == 0) {
                    steps.emplace_back(StepMoveToFraming{action.target, action.value});
                } else {
                    steps.emplace_back(StepShowInMirror{action.target, action.value});
                }
            }
            Rule rule;
            rule.id = new_id();
            rule.name = plan.name;
            rule.enabled = !plan.paused;
            rule.trigger = TriggerDetect{*detector, every ? DetectStart::all : DetectStart::any,
                                         every ? DetectStop::not_all : DetectStop::none};
            rule.steps = std::move(steps);
            rule.concurrency = Concurrency::restart;
            rule.put_back = put_back;
            rule.leave_user_changes = true;
            rule.imported_from = "AdvSS: " + plan.name;
            rules_.push_back(std::move(rule));
            report_.advss_imported.push_back(plan.name);
        }
        for (const DetectPlan& plan : plans) {
            if (plan.used) {
                report_.advss_imported.push_back(plan.name);
            }
        }
        if (builder.made().empty()) {
            return;
        }
        std::vector<Command> edits;
        for (const Detector& detector : builder.made()) {
            edits.emplace_back(commands::CreateDetector{detector});
        }
        if (std::optional<std::string> refused = apply("Import detectors", std::move(edits))) {
            report_.problems.push_back(fmt::format("detectors: {}", *refused));
        }
    }

    // The negated twin that undoes what `plan` does, by name first, then by its pictures.
    static DetectPlan* find_partner(std::vector<DetectPlan>& plans, const DetectPlan& plan) {
        const auto targets = [](const DetectPlan& p) {
            std::set<std::pair<int, Uuid>> out;
            for (const DetectAction& a : p.actions) {
                out.emplace(a.kind, a.target);
            }
            return out;
        };
        const auto sorted = [](std::vector<std::string> v) {
            std::ranges::sort(v);
            v.erase(std::unique(v.begin(), v.end()), v.end());
            return v;
        };
        const auto base_name = [](std::string name) {
            for (size_t at; (at = name.find(" (Revert)")) != std::string::npos;) {
                name.erase(at, 9);
            }
            return name;
        };
        const std::set<std::string> sources(plan.watch.sources.begin(), plan.watch.sources.end());
        const std::vector<std::string> pictures = sorted(references_of(plan));
        std::vector<DetectPlan*> candidates;
        for (DetectPlan& other : plans) {
            const bool negated = other.watch.fully_negated || other.watch.partly_negated;
            if (&other == &plan || !negated || other.used ||
                std::set<std::string>(other.watch.sources.begin(), other.watch.sources.end()) !=
                    sources ||
                targets(other) != targets(plan)) {
                continue;
            }
            candidates.push_back(&other);
        }
        for (DetectPlan* c : candidates) {
            if (sorted(references_of(*c)) == pictures && base_name(c->name) == plan.name) {
                return c;
            }
        }
        for (DetectPlan* c : candidates) {
            const std::vector<std::string> theirs = sorted(references_of(*c));
            const bool shares = std::ranges::any_of(theirs, [&](const std::string& r) {
                return std::ranges::binary_search(pictures, r);
            });
            if (base_name(c->name) == plan.name && shares) {
                return c;
            }
        }
        for (DetectPlan* c : candidates) {
            if (sorted(references_of(*c)) == pictures && c->paused == plan.paused) {
                return c;
            }
        }
        return nullptr;
    }

    // Rules that do exactly what an earlier one does are named; all go in in one edit.
    void import_automations() {
        for (size_t i = 1; i < rules_.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (rules_[j].trigger == rules_[i].trigger && rules_[j].steps == rules_[i].steps) {
                    report_.duplicate_automations.emplace_back(rules_[i].name, rules_[j].name);
                    break;
                }
            }
        }
        if (rules_.empty()) {
            return;
        }
        std::vector<Command> edits;
        for (const Rule& rule : rules_) {
            edits.emplace_back(commands::CreateRule{rule});
        }
        if (std::optional<std::string> refused = apply("Import automations", std::move(edits))) {
            report_.problems.push_back(fmt::format("automations: {}", *refused));
        }
    }

    // The id the scene phase gave the entry (a scene without a valid uuid was given a new one,
    // found by its name).
    Uuid scene_id_of(const json::Value& entry) const {
        if (const auto known = node_ids_.find(&entry); known != node_ids_.end()) {
            return known->second;
        }
        if (std::optional<Uuid> parsed = own_uuid(entry)) {
            return *parsed;
        }
        const auto found = ids_by_name_.find(text_or(entry, "name", ""));
        return found != ids_by_name_.end() ? found->second : Uuid{};
    }

    // Layers keep the item numbers they had in OBS; the others are numbered after them in
    // the order they were made.
    void renumber_layers() {
        if (layer_numbers_.empty()) {
            return;
        }
        std::vector<Uuid> ids;
        for (const auto& [id, scene] : state_.scenes) {
            ids.push_back(id);
        }
        for (const Uuid& id : ids) {
            Scene scene = **state_.scenes.find(id);
            std::vector<Item*> layers;
            for (auto& [canvas, layout] : scene.layouts) {
                for (Item& item : layout.items) {
                    layers.push_back(&item);
                }
            }
            std::ranges::sort(layers, [](const Item* a, const Item* b) {
                return std::tie(a->scene_item_id, a->id) < std::tie(b->scene_item_id, b->id);
            });
            std::set<int64_t> claimed;
            std::unordered_map<const Item*, int64_t> kept;
            for (const Item* item : layers) {
                const auto wanted = layer_numbers_.find(item->id);
                if (wanted != layer_numbers_.end() && claimed.insert(wanted->second).second) {
                    kept.emplace(item, wanted->second);
                }
            }
            int64_t next = claimed.empty() ? 1 : std::max<int64_t>(*claimed.rbegin() + 1, 1);
            for (Item* item : layers) {
                const auto own = kept.find(item);
                item->scene_item_id = own != kept.end() ? own->second : next++;
            }
            scene.next_item_id = std::max(scene.next_item_id, next);
            if (scene != **state_.scenes.find(id)) {
                state_.scenes.insert_or_assign(id, std::make_shared<const Scene>(std::move(scene)));
            }
        }
    }

    void finish() {
        renumber_layers();
        for (const AliasEntry& alias : aliases_) {
            if (state_.sources.contains(alias.target) || state_.scenes.contains(alias.target)) {
                state_.aliases.insert_or_assign(alias_key(alias), alias);
            }
        }
        for (const FilterAlias& entry : filter_aliases_) {
            const std::vector<Filter>* chain = filters_of(state_, entry.owner);
            if (chain != nullptr &&
                std::ranges::any_of(*chain, [&](const Filter& f) { return f.id == entry.alias.target; })) {
                state_.aliases.insert_or_assign(alias_key(entry.alias), entry.alias);
            }
        }
        for (const Uuid& id : obs_group_ids_) {
            if (state_.scenes.contains(id)) {
                state_.obs_groups.insert_or_assign(id, std::monostate{});
            }
        }
    }
};

}  // namespace conversion
}  // namespace

std::expected<ImportedCollection, std::string> import_obs_collection(std::string_view text,
                                                                     const ImportOptions& options) {
    std::expected<json::Value, json::ReadError> root = json::parse_json_value(text);
    if (!root) {
        return std::unexpected("not an OBS scene collection: " + root.error().text());
    }
    if (is_sops_encrypted_collection(*root)) {
        return std::unexpected(
            "this collection is encrypted with SOPS (its values read \"ENC[AES256_GCM,\u2026]\"); "
            "decrypt it with sops --decrypt and import the decrypted copy");
    }
    return conversion::Conversion(*root, options).run();
}

}  // namespace tandra
