#pragma once
// Whether what an automation changed has finished moving: a layer (its show or hide, its
// filters' fades, the program transition around it), a scene on air on the main canvas with
// everything in it, a text still revealing. Judged from a collection snapshot and a sample of
// the running state the automation engine takes at the moment it asks.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/filter.h"
#include "model/records/layers/item.h"
#include "model/state/layer_transition_plan.h"
#include "model/state/model_state.h"

namespace tandra {

// A program transition still running on a canvas.
struct RunningTransition {
    Uuid canvas;
    Uuid from_scene;
    Uuid to_scene;
    int64_t started_ms = 0;  // Unix ms
    uint64_t length_ms = 0;
    // Runs for as long as the sample lists it, whatever its length (one held by hand).
    bool open_ended = false;
    // A Move transition: layers both scenes show glide, except those their scene marks to skip.
    bool moves_layers = false;
    // A "layer_by_layer" transition: the layers it moves and when each is done.
    std::optional<LayerPlan> plan;
};

// A develop filter's developing, as the renderer sees it.
struct DevelopWindow {
    int64_t started_ms = 0;
    uint64_t length_ms = 0;
};

// How far the running studio is, as the automation engine saw it.
struct SettleSample {
    std::optional<uint64_t> rev;  // the revision the running state has caught up with
    std::vector<RunningTransition> transitions;
    std::set<Uuid> busy_sources;               // loading, or not drawn yet
    std::map<Uuid, DevelopWindow> developing;  // by develop filter id
};

// The numbers are those the automation engine reports.
enum class SettleOutcome : uint8_t { busy = 0, settled = 1, missing = 2 };

// A layer: missing when no scene holds it; never settled while hidden.
SettleOutcome layer_settled(const ModelState& state, const Uuid& item_id, int64_t now_ms,
                            const SettleSample& sample);

// A scene: settled only once it is on air on the main canvas and all in it has settled.
SettleOutcome scene_settled(const ModelState& state, const Uuid& scene_id, int64_t now_ms,
                            const SettleSample& sample);

// A text source whose text is still typing itself in or about to reveal.
bool text_revealing(const ModelState& state, const Uuid& source_id, int64_t now_ms,
                    const SettleSample& sample);

// The recursive steps. Nesting below eight levels, and a scene met again along `path`, count as
// settled.
bool scene_content_settled(const ModelState& state, const Uuid& canvas, const Uuid& scene_id,
                           int64_t now_ms, const SettleSample& sample, int depth,
                           std::vector<Uuid>& path);
bool item_settled(const ModelState& state, const Uuid& canvas, const Item& item, int64_t now_ms,
                  const SettleSample& sample, int depth, std::vector<Uuid>& path);

// The filters of a source, else of a scene; a node without filters is settled.
bool filters_settled(const ModelState& state, const Uuid& node_id, int64_t now_ms,
                     const SettleSample& sample);

// A develop filter ("tandra.filter.develop") still developing after its replay or rewind.
bool develop_busy(const ModelState& state, const Filter& filter, int64_t now_ms);

// Whether the scene shows the item, itself or through nested scenes. With `moving`, a layer its
// scene marks to skip the glide does not count.
bool scene_holds_item(const ModelState& state, const Uuid& canvas, const Uuid& scene_id,
                      const Uuid& item_id, bool moving, int depth, std::vector<Uuid>& path);

}  // namespace tandra
