#pragma once
// How remote requests name the things of the open collection: by id (any of the four UUID
// spellings) or by name, read against one model snapshot. Each operation gives the id or the
// message the remote user is shown (quoted values stand between straight double quotes,
// unescaped); none changes or keeps anything. Ids and names are matched on the reference trimmed
// of Unicode white space; messages quote the reference as sent unless said otherwise.

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"

namespace tandra::control {

using Resolved = std::expected<Uuid, std::string>;

// A scene's id or name; a name of a source is "\"x\" is a source, not a scene".
Resolved resolve_scene_ref(const ModelState& state, std::string_view ref);

// A source's (or, when `scenes_allowed`, also a scene's) id or name.
Resolved resolve_source_ref(const ModelState& state, std::string_view ref, bool scenes_allowed);

// Sources looked at first; scenes only when allowed.
bool is_source_or_scene(const ModelState& state, bool scenes_allowed, const Uuid& id);

// A layer given as a JSON value (null for an absent parameter): a layer's id anywhere; with a
// scene, its number or a source's or scene's name or id among the layers of the scene's layout on
// the main canvas (the last placing it wins), or one of a layer's replaced names.
Resolved resolve_layer_ref(const ModelState& state, const json::Value& layer,
                           std::optional<std::string_view> scene_ref);

// The layers of `layers` one of whose replaced names is the trimmed text exactly, else under
// Unicode lower case; in list order.
std::vector<const Item*> layers_by_replaced_name(const ModelState& state,
                                                 std::span<const Item> layers,
                                                 std::string_view ref);

// One of the layer's framings by id, exact name, then Unicode lower-case name.
Resolved resolve_framing_ref(const Item& layer, std::string_view ref);

// A filter by id anywhere, or by name among the filters of the owner (a source or scene).
Resolved resolve_effect_ref(const ModelState& state, std::string_view effect_ref,
                            std::optional<std::string_view> owner_ref);

// A scene as resolve_scene_ref finds it, else a Scenes-list section by id or by its name under
// ASCII-only case folding.
Resolved resolve_scene_or_section_ref(const ModelState& state, std::string_view ref);

// An automation by id, exact name, then Unicode lower-case name, each in id order.
Resolved resolve_automation_ref(const ModelState& state, std::string_view ref);

// One scene collection as the studio host lists them.
struct ListedCollection {
    std::string id;
    std::string name;
    bool open = false;
};

// The entry's id text, by exact id, exact name, then either under Unicode lower case.
std::expected<std::string, std::string> resolve_collection_ref(
    std::span<const ListedCollection> listing, std::string_view ref);

// The scenes in the Scenes list's order: the scene order's entries that are scenes, then every
// other scene in id order.
std::vector<Uuid> scene_list_order(const ModelState& state);

}  // namespace tandra::control
