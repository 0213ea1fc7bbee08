#pragma once
// "collection.json": the text form of a whole collection, written by the saver and read when a
// collection opens (also inside packages and backups).

#include <concepts>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/record.h"
#include "json/value.h"
#include "model/collection/collection_file_error.h"
#include "model/state/model_state.h"
#include "model/effects/transition_pair.h"

namespace tandra {

inline constexpr std::string_view collection_schema = "tandra.collection";
inline constexpr uint32_t collection_schema_version = 1;
inline constexpr std::string_view collection_app_version = "0.1.0";

// The file's top-level object, its members in the order of the array form (and of the
// missing-member checks). The file itself is written through a value tree, so its members stand
// in byte order of their keys whatever this order is.
struct CollectionFile {
    std::string schema;
    uint32_t schema_version = 0;
    std::string app_version;  // read and not used
    std::string saved_at;     // read and not used
    std::vector<Canvas> canvases;
    std::vector<Source> sources;
    std::vector<Scene> scenes;
    std::vector<Uuid> scene_order;
    std::vector<SceneDivider> scene_dividers;
    std::map<Uuid, Uuid> program;  // canvas id -> scene id
    std::optional<Uuid> preview;
    std::vector<AliasEntry> aliases;
    std::vector<AudioGroup> audio_groups;
    std::vector<Rule> rules;
    std::vector<Detector> detectors;
    Transition transition;
    std::vector<Transition> transitions;
    std::vector<TransitionPair> transition_pairs;
    std::optional<AudioVisibility> transition_audio;
    bool obs_replay_allowed = false;
    bool obs_replay_off = false;  // the older form: true forbids the replay; read, never written
    std::optional<Uuid> vcam_scene;
    std::optional<std::vector<Uuid>> obs_groups;  // none: derived when the model is built
    std::map<Uuid, std::vector<std::string>> replaced;
    std::vector<NeonPalette> neon_palettes;

    friend bool operator==(const CollectionFile&, const CollectionFile&) = default;
};

// The file record, and the write-only view the compact text of the state is written from (which
// lists the records where the state keeps them instead of copying them): one description, so the
// two write the same members.
template <typename Self>
    requires std::same_as<Self, CollectionFile> || Self::collection_file_view
constexpr auto describe(json::As<Self>) {
    using F = Self;
    constexpr auto never = [](const auto&) { return true; };
    return json::record(
        "CollectionFile", json::required("schema", &F::schema),
        json::required("schema_version", &F::schema_version),
        json::required("app_version", &F::app_version), json::required("saved_at", &F::saved_at),
        json::required("canvases", &F::canvases), json::required("sources", &F::sources),
        json::required("scenes", &F::scenes), json::required("scene_order", &F::scene_order),
        json::defaulted("scene_dividers", &F::scene_dividers),
        json::required("program", &F::program), json::optional_defaulted("preview", &F::preview),
        json::defaulted("aliases", &F::aliases), json::defaulted("audio_groups", &F::audio_groups),
        json::defaulted("rules", &F::rules).omit_when(json::when_empty),
        json::defaulted("detectors", &F::detectors).omit_when(json::when_empty),
        json::defaulted("transition", &F::transition).omit_when([](const Transition& t) {
            return is_default_transition(t);
        }),
        json::defaulted("transitions", &F::transitions).omit_when(json::when_empty),
        json::defaulted("transition_pairs", &F::transition_pairs).omit_when(json::when_empty),
        json::optional_defaulted("transition_audio", &F::transition_audio)
            .omit_when(json::when_none),
        json::defaulted("obs_replay_allowed", &F::obs_replay_allowed).omit_when(json::when_false),
        json::defaulted("obs_replay_off", &F::obs_replay_off).omit_when(never),
        json::optional_defaulted("vcam_scene", &F::vcam_scene).omit_when(json::when_none),
        json::optional_defaulted("obs_groups", &F::obs_groups).omit_when(json::when_none),
        json::defaulted("replaced", &F::replaced).omit_when(json::when_empty),
        json::defaulted("neon_palettes", &F::neon_palettes).omit_when(json::when_empty));
}

// The file record of a state, stamped `saved_at`.
CollectionFile collection_file_of(const ModelState& state, std::string saved_at);

// The file's value tree: the members written, every object's members in byte order of keys.
Result<json::Value> encode_collection_file(const CollectionFile& file);

// The file's text, saved now: pretty JSON, two-space indent, one final line feed. Fails only for
// a record that cannot be written as JSON; nothing is then to be written.
Result<std::string> serialize_collection(const ModelState& state);
Result<std::string> serialize_collection(const ModelState& state, std::string saved_at);

// The file record's document (encode_collection_file, stamped `saved_at`, or now) as compact
// text appended to `out`: the text to_compact_text of that document gives, written straight from
// the state without the document. Fails only where encode_collection_file fails; `out` then holds
// part of the text.
Result<void> append_collection_compact(std::string& out, const ModelState& state,
                                       std::string saved_at);
Result<void> append_collection_compact(std::string& out, const ModelState& state);

// A collection file's bytes as a checked model state; what was mended goes to `repairs` when
// given, only when the file reads.
std::expected<ModelState, CollectionFileError> parse_collection(
    std::string_view bytes, std::vector<std::string>* repairs = nullptr);

// The moment given as RFC 3339 UTC text: "2026-12-19T04:05:06.5Z" (fraction without trailing
// zeros, none when zero); empty when the year is outside 0 to 9999.
std::string rfc3339_utc(int64_t seconds, uint32_t nanoseconds);

}  // namespace tandra
