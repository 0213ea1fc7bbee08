#pragma once
// What an OBS collection import did, as a record the conversion fills, the plain-text report the
// user reads, and the few sentences that say what needs their attention.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandra {

// OBS camera sources that opened one device, made one camera.
struct CameraMerge {
    std::string device;     // the device label they share
    std::string kept_name;  // the camera that stays
    std::vector<std::string> others;         // merged into it, in order
    std::vector<std::string> lost_settings;  // of those, the ones whose own settings went
    friend bool operator==(const CameraMerge&, const CameraMerge&) = default;
};

struct ImportReport {
    std::string name;
    uint32_t canvas_width = 0;
    uint32_t canvas_height = 0;
    uint64_t scene_count = 0;
    uint64_t layer_count = 0;
    // The empty scene made when no scene of the file's could be imported.
    struct FirstScene {
        std::string name;
        bool file_had_scenes = false;  // it had some, each refused
        bool global_audio = false;     // it holds the global audio devices
        friend bool operator==(const FirstScene&, const FirstScene&) = default;
    };
    std::optional<FirstScene> first_scene;
    std::vector<std::pair<std::string, std::string>> dividers;  // (scene name, label)
    std::vector<std::string> groups;  // OBS groups made into nested scenes
    std::map<std::string, uint64_t> shown_now;             // OBS kind -> sources
    std::map<std::string, uint64_t> pending_kinds;         // OBS kind -> sources
    std::map<std::string, std::vector<std::string>> placeholders;  // OBS kind -> names
    std::vector<std::string> pipewire_captures;
    // Window, game and display captures of other systems, whose target is picked again here.
    std::vector<std::string> other_captures;
    std::vector<std::string> notes;
    std::vector<std::string> locked_volumes;  // sources whose volume OBS kept locked
    std::vector<CameraMerge> camera_merges;
    std::vector<std::pair<std::string, std::string>> cloned_scenes;  // (source, scene)
    std::vector<std::pair<std::string, std::string>> missing_files;  // (label, path)
    std::vector<std::string> sized_on_connect;  // each name once
    struct NameChange {
        std::string kind;  // "scene", "group", "source"...
        std::string obs_name;
        std::string studio_name;
        friend bool operator==(const NameChange&, const NameChange&) = default;
    };
    std::vector<NameChange> name_changes;
    std::map<std::string, uint64_t> filters_imported;  // OBS filter id -> filters
    std::vector<std::string> move_filters_left;
    std::vector<std::string> inert_filters;
    // Crops behind a filter that may change the picture's size, where ours would cut another
    // picture: "\"<crop>\" on \"<owner>\", after \"<filter>\"".
    std::vector<std::string> crops_after_resize;
    std::map<std::string, uint64_t> missing_filters;  // OBS filter id -> filters
    std::vector<std::string> freeze_on_air;
    std::vector<std::string> advss_imported;
    std::vector<std::pair<std::string, std::string>> put_backs;
    std::vector<std::pair<std::vector<std::string>, std::string>> merged_automations;
    std::vector<std::string> automation_notes;
    std::vector<std::string> detect_notes;
    std::vector<std::pair<std::string, std::string>> duplicate_automations;
    uint64_t advss_left_count = 0;
    std::vector<std::string> advss_left;
    std::vector<std::string> speaker_pages;
    std::vector<std::string> silent_pages;
    std::vector<std::string> refresh_pages;  // web pages that refresh when shown
    std::vector<std::string> transition_notes;
    std::vector<std::string> transitions_left;
    uint64_t secret_count = 0;
    std::vector<std::string> problems;
    friend bool operator==(const ImportReport&, const ImportReport&) = default;
};

// Counts per OBS kind id, in the ids' byte order.
using KindTally = std::map<std::string, uint64_t>;

// One text per kind, in the tally's order, for the report's lines that list kinds: sources shown
// now ("2 image_source"; Spout's "on Windows"), sources waiting for their type, filters imported
// (worded by what each became) and filters not yet available.
std::vector<std::string> shown_source_kind_lines(const KindTally& shown);
std::vector<std::string> waiting_source_kind_lines(const KindTally& waiting);
std::vector<std::string> imported_filter_kind_lines(const KindTally& imported);
std::vector<std::string> missing_filter_kind_lines(const KindTally& missing);

// One line of the report for a camera merge.
std::string describe_camera_merge(const CameraMerge& merge);

// Every line ends with a line feed; values are written as they are.
std::string write_import_report(const ImportReport& report);

// The counts the import answer gives under "attention".
struct ObsAttention {
    uint64_t renamed = 0;
    uint64_t placeholders = 0;
    uint64_t pick_capture = 0;
    uint64_t missing_files = 0;
    uint64_t merged_cameras = 0;
    friend bool operator==(const ObsAttention&, const ObsAttention&) = default;
};

ObsAttention obs_attention(const ImportReport& report);

// One sentence per count that is not 0, joined by one space; empty when every count is 0.
std::string summarize_obs_import(const ObsAttention& counts);

}  // namespace tandra
