#pragma once
// Read-only questions asked of one model state. None fails on an unknown id: the answer is
// nothing or a documented fallback. Every "first" means first in id order, the order the maps
// are walked in.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/records/layers/item_location.h"
#include "model/state/model_state.h"

namespace tandra {

// ---- Layers ----

// A layer found, with a copy of it.
struct LocatedItem {
    ItemLocation location;
    Item item;
};

// Scenes in id order, their layouts in canvas-id order, items bottom first; the first match.
std::optional<LocatedItem> scene_item_lookup(const ModelState& state, const Uuid& item_id);

// Every layer that shows the source, in the order of scene_item_lookup; empty when the id names
// no source.
std::vector<LocatedItem> source_placements(const ModelState& state, const Uuid& source_id);

// The pixel height of one unit of the layer's layout: the canvas height, times the custom
// frame's `h`. Nothing when a record on the way is missing or the product is not finite and
// above zero.
std::optional<double> layout_pixel_height(const ModelState& state, const Uuid& item_id);

// ---- Nodes and names ----

enum class NodeKind : uint8_t {
    source,
    scene,
    item,
    filter,
    canvas,
    rule,
    detector,
    scene_divider,
    none
};

// The display name of a source, scene or canvas, looked for in that order.
std::optional<Name> find_node(const ModelState& state, const Uuid& id);

// Sources, scenes, canvases, scene dividers, layers, filters, rules, detectors: the first that
// holds the id.
NodeKind node_kind(const ModelState& state, const Uuid& id);

// The first canvas in id order that is not vertical.
const Canvas* main_canvas(const ModelState& state);

// The first vertical canvas in id order; a loaded file may hold two.
const Canvas* vertical_canvas(const ModelState& state);

// vertical_canvas while it is switched on.
const Canvas* active_vertical_canvas(const ModelState& state);

// False only for a known, hidden canvas that is not the main one.
bool canvas_is_active(const ModelState& state, const Uuid& canvas_id);

// The first live node of the name space whose name has `key`: canvases for Canvases; sources,
// then scenes for Inputs. Other name spaces hold no live names.
std::optional<Uuid> resolve_ref_by_name(const ModelState& state, const Namespace& name_space,
                                        const NameKey& key);

// A refused name is never free; a valid one is free when no canvas, source or scene has its key.
bool name_is_free(const std::expected<Name, NameError>& candidate, const ModelState& state);

// How resolve_name found its node.
enum class NameMatch : uint8_t { current_name, alias, name_key, not_found };

struct NameResolution {
    std::optional<Uuid> id;  // none exactly when `match` is not_found
    NameMatch match = NameMatch::not_found;
    friend bool operator==(const NameResolution&, const NameResolution&) = default;
};

// The node a user's text names, trimmed: a live node with exactly that name, then an alias with
// exactly that name, then a live node with its key, then any alias with its key.
NameResolution resolve_name(const ModelState& state, const Namespace& name_space,
                            std::string_view text);

// The name the OBS compatibility layer shows for a source, scene or canvas: an OBS alias that
// still resolves to the node, else the node's own name.
std::optional<Name> obs_name(const ModelState& state, const Uuid& id);

// Whether `candidate` would clash in the name space: for a node's filters, a filter with the same
// lower-cased name; elsewhere a live node with the same key.
bool name_taken(const ModelState& state, const Namespace& name_space, std::string_view candidate);

// `wanted` trimmed when free, else the first free of "wanted (2)", "wanted (3)", ...
std::string unique_name(const ModelState& state, const Namespace& name_space,
                        std::string_view wanted);

// ---- Filters ----

// The filters of the source with that id, else of the scene with it.
const std::vector<Filter>* filters_of(const ModelState& state, const Uuid& node_id);

struct FilterLocation {
    Uuid owner;  // a source or a scene
    size_t index = 0;
    friend bool operator==(const FilterLocation&, const FilterLocation&) = default;
};

// Sources searched before scenes.
std::optional<FilterLocation> locate_filter(const ModelState& state, const Uuid& filter_id);

const Filter* find_filter(const ModelState& state, const Uuid& filter_id);

// The owner's filter whose name is exactly the trimmed text, else the target of an alias of the
// owner's filters with exactly that name, when the target is still one of them.
std::optional<Uuid> resolve_filter_name(const ModelState& state, const Uuid& owner,
                                        std::string_view name);

// resolve_filter_name, then the same two passes comparing lower-cased names.
std::optional<Uuid> resolve_filter_by_name(const ModelState& state, const Uuid& owner,
                                           std::string_view text);

// The OBS alias of the owner's filter that still resolves to it, else the filter's own name.
std::optional<std::string> obs_filter_name(const ModelState& state, const Uuid& owner,
                                           const Uuid& filter_id);

// ---- Scene order and nesting ----

// The last scene divider before `id` in scene_order; nothing when `id` is not there.
std::optional<Uuid> divider_before(const ModelState& state, const Uuid& id);

// Whether `target` can be reached from `start` through layers that show scenes; `start` itself
// counts. Each scene is searched once.
bool scene_reaches(const ModelState& state, const Uuid& start, const Uuid& target);

// Whether some layer of `layouts` shows a scene from which `scene_id` can be reached.
bool scene_shows_itself(const std::map<Uuid, SceneLayout>& layouts, const ModelState& state,
                        const Uuid& scene_id);

// ---- Dynamic and linked sources ----

// The sources whose `owner` is the dynamic source, in id order: the one scan for what a library
// owns, whoever asks (deletion, removal plans, library checks).
std::vector<Uuid> members_of_library(const ModelState& state, const Uuid& dynamic_id);

// The node the source's "source" property refers to, when it refers to one.
std::optional<Uuid> source_link_target(const ModelState& state, const Uuid& source_id);

// What a chain of mirror, dynamic and switcher sources finally shows; nothing for a plain source,
// a broken chain, a loop or more than 7 links.
std::optional<Uuid> resolve_link_target(const ModelState& state, const Uuid& start);

// ---- Program and preview ----

// The main canvas's program-table entry; another canvas's pinned scene while it exists, else
// the main canvas's entry.
std::optional<Uuid> canvas_program_scene(const ModelState& state, const Uuid& canvas_id);

// Studio mode: the preview names a scene that exists.
bool preview_is_scene(const ModelState& state);

// What swapping program and preview sets: the preview scene on the main canvas's program, and
// the scene it had there into the preview.
struct ProgramPreviewSwap {
    Uuid canvas;   // the main canvas
    Uuid program;  // the scene set_program takes to air: the preview scene
    Uuid preview;  // the scene set_preview takes: the one on air before
    friend bool operator==(const ProgramPreviewSwap&, const ProgramPreviewSwap&) = default;
};

// Nothing unless there is a main canvas with a program scene and a different preview scene.
std::optional<ProgramPreviewSwap> swap_program_preview_commands(const ModelState& state);

// ---- Transitions ----

// The scene's own transition_in, else the collection's default.
Transition scene_transition(const ModelState& state, const Uuid& scene_id);

// The pair (from, to), the pair (divider above from, to), to's transition_in, the default.
Transition transition_for(const ModelState& state, const std::optional<Uuid>& from, const Uuid& to);

// The override waiting on `key` when it targets `to`, else transition_for.
Transition next_transition(const ModelState& state, const Uuid& key,
                           const std::optional<Uuid>& from, const Uuid& to);

// How long next_transition of (key, from, to) plays: 0 for a cut, nothing for a stinger (its
// length is the video's), a layer-by-layer switch's planned length on the key's canvas (nothing
// without a plan), else the transition's own duration.
std::optional<uint32_t> transition_duration_ms(const ModelState& state, const Uuid& key,
                                               const Uuid& from, const Uuid& to);

// The default, the list, each scene's transition_in, each pair's: every transition record.
std::vector<const Transition*> all_transitions(const ModelState& state);

// ---- Layers at a moment ----

// A layer at a moment, as far as its reveal decides.
struct LayerPresence {
    enum class State : uint8_t { present, absent, in_transition };
    State state = State::present;
    uint32_t left_ms = 0;  // while in transition: until the window ends
    friend bool operator==(const LayerPresence&, const LayerPresence&) = default;
};

LayerPresence layer_presence_at(const Item& item, int64_t at_ms);

// The sources heard in the scene, and for those still fading in or out, for how long.
struct HeardSources {
    std::set<Uuid> heard;
    std::map<Uuid, uint32_t> in_transition_ms;
    friend bool operator==(const HeardSources&, const HeardSources&) = default;
};

HeardSources heard_sources(const ModelState& state, const Uuid& scene_id, int64_t at_ms);

// The heard set in id order.
std::vector<Uuid> heard_source_list(const ModelState& state, const Uuid& scene_id, int64_t at_ms);

// The earliest start of a pending layer show or hide after `now_ms`.
std::optional<int64_t> next_item_change(const ModelState& state, int64_t now_ms);

// ---- Sources on air ----

// The sources on air at `at_ms`, from each canvas's program scene (every scene when none has
// one), through present layers, nested scenes and node references; mirrors' references only
// when `follow_mirrors`.
std::set<Uuid> on_air_walk(const ModelState& state, int64_t at_ms, bool follow_mirrors);

std::set<Uuid> on_air_sources(const ModelState& state, int64_t at_ms);
std::set<Uuid> on_air_sources_direct(const ModelState& state, int64_t at_ms);

// The sources in use by the programs of all canvases: every layer that is visible or still
// hiding, the references of filters and sources, every member of a dynamic source and the sources
// owned by one in use. May hold ids of deleted nodes that references still name.
std::set<Uuid> program_source_ids(const ModelState& state, int64_t now_ms);

// program_source_ids, with the preview scene walked too.
std::set<Uuid> active_source_ids(const ModelState& state, int64_t now_ms);

// The wall clock in ms since 1970; 0 before it.
int64_t now_unix_ms();

}  // namespace tandra
