#include "control/remote_transitions.h"

#include <algorithm>
#include <array>

namespace tandra {
namespace {

constexpr std::array<std::string_view, 12> kind_words{
    "cut",  "fade",           "fade_to_color", "slide",  "swipe", "luma_wipe",
    "move", "layer_by_layer", "effect",        "shader", "pack",  "stinger"};

constexpr std::array<std::string_view, 4> kinds_not_offered{"pack", "effect", "shader", "stinger"};

}  // namespace

std::vector<std::string_view> remote_transition_kinds() {
    std::vector<std::string_view> kinds;
    for (std::string_view word : kind_words) {
        if (std::find(kinds_not_offered.begin(), kinds_not_offered.end(), word) ==
            kinds_not_offered.end()) {
            kinds.push_back(word);
        }
    }
    return kinds;
}

size_t count_items_nesting_scenes(const std::vector<const std::vector<Item>*>& lists,
                                  const std::set<Uuid>& scenes) {
    size_t count = 0;
    for (const std::vector<Item>* items : lists) {
        if (items == nullptr) {
            continue;
        }
        for (const Item& item : *items) {
            const auto* nested = std::get_if<item_contents::Scene>(&item.content);
            if (nested != nullptr && scenes.contains(nested->scene)) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace tandra
