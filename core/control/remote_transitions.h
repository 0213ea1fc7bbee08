#pragma once
// Two small reckonings of remote control's transition and layout actions: the transition kinds
// a remote client may choose, and how many layout items nest given scenes.

#include <set>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/records/layers/item.h"

namespace tandra {

// The kinds in their fixed order without those that need more than a word to choose ("effect",
// "shader", "pack", "stinger"): "cut", "fade", "fade_to_color", "slide", "swipe", "luma_wipe",
// "move", "layer_by_layer".
std::vector<std::string_view> remote_transition_kinds();

// The items of the lists whose content nests a scene of `scenes` (one nested twice counts twice).
size_t count_items_nesting_scenes(const std::vector<const std::vector<Item>*>& lists,
                                  const std::set<Uuid>& scenes);

}  // namespace tandra
