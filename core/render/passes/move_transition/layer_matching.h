#pragma once
// Which layer of the outgoing scene becomes which layer of the incoming one in a Move
// transition: both layouts flattened into lists of move layers, candidates of equal content
// scored (same layer id, same name path, shared clipped content, then nearest centres) and
// paired greedily, layers of like names paired when asked; and the draw orders and clip-group
// look-ups the frame is built from. Every choice is deterministic, so unchanged scenes pair the
// same way every frame.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/records/layers/item.h"
#include "model/records/scenes/scene_layout.h"
#include "model/state/model_state.h"
#include "render/passes/move_transition/layer_shape.h"

namespace tandra::render {

// The bounds a layer taken out of a nested layer must stay inside, one per nesting level.
struct ClipRegion {
    std::vector<LayerShape> shapes;
    Uuid region;                // the nested scene it comes from, or an id derived for it
    bool with_filters = false;  // the region scene's filters apply to the group
    bool isolated = false;      // the group is drawn as one layer: its clip relations stay inside

    friend bool operator==(const ClipRegion&, const ClipRegion&) = default;
};

// One entry of a side's list. Lists only grow; an index always names the same entry.
struct MoveLayer {
    std::optional<size_t> partner;  // index into the other side's list, set once
    Item layer;
    std::vector<Uuid> path;        // the side's scene, then each nested scene it came out of
    std::vector<size_t> children;  // what it was opened into
    std::vector<ClipRegion> clip_regions;
    bool opened = false;
};

struct MoveLayerList {
    std::vector<MoveLayer> entries;
    size_t top_count = 0;  // the entries made from the side's own layout
};

// The outgoing side: the visible layers that are not dividers. The incoming side: every layer.
MoveLayerList outgoing_move_layers(const SceneLayout& layout, const Uuid& scene);
MoveLayerList incoming_move_layers(const SceneLayout& layout, const Uuid& scene);

// Not opened, without a partner, visible and not a divider.
bool move_layer_eligible(const MoveLayer& entry);

// What a layer shows for matching: a source's link target when it has one, else the source; a
// nested scene; nothing for a divider.
std::optional<Uuid> matched_content(const ModelState& model, const Item& layer);

// The content node's name lowered, ASCII digits removed and trimmed: "Camera 2" and "camera"
// share the key "camera". None for a divider or a node that does not exist.
std::optional<std::string> layer_name_key(const ModelState& model, const Item& layer);

// The names of the nested scenes on the entry's path (those that still exist), then its label.
std::vector<std::string> layer_name_path(const ModelState& model, const MoveLayer& entry);

// For each sibling list, bottom first and dividers passed over: the content ids (links
// resolved) clipped to each base, by the base's index.
using MoveClipGroups = std::map<size_t, std::set<Uuid>>;
MoveClipGroups clip_groups(const ModelState& model, const MoveLayerList& list);

// The nearest entry below `index` in its sibling list that is neither a divider nor clipped to
// the layer below.
std::optional<size_t> find_clip_base(const MoveLayerList& list, size_t index);

// The entry or any entry it was opened into has a partner.
bool subtree_has_match(const MoveLayerList& list, size_t index);

// Appends what to draw for one entry, bottom to top: an opened entry with a match somewhere in
// it is replaced by its children, any other entry stands for itself.
void collect_draw_order(const MoveLayerList& list, size_t index, std::vector<size_t>& out);
// The whole side's draw order.
std::vector<size_t> move_draw_order(const MoveLayerList& list);

// Where a layer's centre lies on its side (placed at that side's time); none when it has none.
using MoveLayerCentre = std::function<std::optional<LayoutVec>(const MoveLayer&)>;

struct MoveMatching {
    const ModelState& model;
    bool match_names = false;
    MoveLayerCentre outgoing_centre;
    MoveLayerCentre incoming_centre;
};

// One pass of pairing the eligible entries of both lists: candidates scored and taken
// greedily, then like names when asked. Gives how many pairs it made.
size_t match_move_layers(const MoveMatching& matching, MoveLayerList& outgoing,
                         MoveLayerList& incoming);

// How often each scene is shown (by visible layers) in the trees of the two scenes, each layout
// taken for the canvas or else for the main canvas. Nested scenes may be opened only when
// neither scene is shown inside the other or inside itself.
std::map<Uuid, size_t> nesting_census(const ModelState& model, const Uuid& canvas,
                                      const Uuid& outgoing, const Uuid& incoming);
bool nested_opening_allowed(const std::map<Uuid, size_t>& census, const Uuid& outgoing,
                            const Uuid& incoming);

}  // namespace tandra::render
