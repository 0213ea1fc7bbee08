#pragma once
// `ModelState`: the open collection in memory. A value is never changed once published: an edit
// builds a new value that shares every unchanged record and map node with the one before, so a
// snapshot costs one reference count and any thread may keep one as long as it likes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/persistent_map.h"
#include "base/persistent_vector.h"
#include "base/uuid.h"
#include "model/automation/detector.h"
#include "model/automation/rule.h"
#include "model/records/values/alias_entry.h"
#include "model/records/sources/audio_group.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/scenes/canvas.h"
#include "model/records/sources/neon_records.h"
#include "model/records/scenes/scene.h"
#include "model/records/scenes/scene_divider.h"
#include "model/records/sources/source.h"
#include "model/records/transitions/transition.h"

namespace tandra {

// An immutable record shared between states.
template <typename T>
using Shared = std::shared_ptr<const T>;

template <typename T>
Shared<T> share(T record) {
    return std::make_shared<const T>(std::move(record));
}

template <typename T>
using IdMap = PersistentMap<Uuid, Shared<T>>;

// An ordered set of ids.
using IdSet = PersistentMap<Uuid, std::monostate>;

// A program switch asked for with a transition of its own, waiting for the program clock.
struct TransitionOverride {
    Transition transition;
    Uuid target;        // the scene being taken to program
    uint64_t sequence;  // from one process-wide counter, one more per entry
    friend bool operator==(const TransitionOverride&, const TransitionOverride&) = default;
};

// A text layer typing itself in.
struct Typing {
    std::string text;
    int64_t started_ms = 0;   // Unix ms
    uint64_t from_index = 0;  // the character typing starts from
    uint64_t length_ms = 0;
    friend bool operator==(const Typing&, const Typing&) = default;
};

// The last manual switch of a switcher source.
struct SwitcherAnchor {
    std::optional<uint64_t> from;  // the member on show when switched; none: no fade from it
    uint64_t to = 0;               // the member switched to, taken modulo the member count
    int64_t at_ms = 0;             // Unix ms when the switch took effect
    friend bool operator==(const SwitcherAnchor&, const SwitcherAnchor&) = default;
};

// A layer's shown and restart stamps, from one process-wide stamp counter.
struct ItemStamps {
    uint64_t shown = 0;
    uint64_t restart = 0;
    friend bool operator==(const ItemStamps&, const ItemStamps&) = default;
};

struct ModelState {
    // Out of line (model_state.cpp): copying, moving or dropping a state touches every map's
    // record type, and each file that kept a state before an edit built all of them.
    ModelState();
    ModelState(const ModelState& other);
    ModelState(ModelState&& other) noexcept;
    ModelState& operator=(const ModelState& other);
    ModelState& operator=(ModelState&& other) noexcept;
    ~ModelState();

    PersistentVector<Uuid> scene_order;  // scene and divider ids as the user orders them
    PersistentVector<Transition> transitions;
    Transition transition;  // the collection's default
    std::vector<NeonPalette> neon_palettes;
    IdMap<Canvas> canvases;
    IdMap<Scene> scenes;
    IdMap<Source> sources;
    IdMap<SceneDivider> scene_dividers;
    PersistentMap<Uuid, Uuid> program;  // canvas id -> the scene on air there
    IdMap<AudioGroup> audio_groups;
    IdMap<Rule> rules;
    IdMap<Detector> detectors;
    AliasIndex aliases;
    PersistentMap<std::pair<Uuid, Uuid>, Transition> transition_pairs;  // (from, to)

    // Runtime state: never written to the collection file, empty when a collection opens.
    PersistentMap<Uuid, TransitionOverride> transition_overrides;  // by canvas id
    PersistentMap<Uuid, Typing> typing;                            // by text-source id
    PersistentMap<Uuid, SwitcherAnchor> switcher_anchors;          // by switcher id
    PersistentMap<Uuid, int64_t> filter_replays;  // filter id -> Unix ms the replay was asked
    IdSet filter_rewinds;
    uint64_t rev = 0;  // one more for every committed transaction, undo or redo

    IdSet obs_groups;  // scenes that stand for groups imported from OBS Studio
    PersistentMap<Uuid, std::vector<std::string>> replaced;  // layer id -> names it had
    std::optional<Uuid> preview;
    bool obs_replay_allowed = false;
    std::optional<Uuid> vcam_scene;
    std::optional<AudioVisibility> transition_audio;

    PersistentMap<Uuid, ItemStamps> item_stamps;  // runtime, by layer id
};

// A collection with one canvas "Main" (`width` x `height` at `fps`/1) and one empty scene on
// program there. Stops the process if `scene_name` is not a valid name.
ModelState new_collection(uint32_t width, uint32_t height, uint32_t fps,
                          std::string_view scene_name);

}  // namespace tandra
