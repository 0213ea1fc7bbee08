#include "render/composition/scenes/scene_filters.h"

#include <algorithm>
#include <array>

namespace tandra::render {
namespace {

constexpr std::array<std::string_view, 17> pass_kinds{"tandra.filter.blur",
                                                      "tandra.filter.glow",
                                                      "tandra.filter.neon",
                                                      "tandra.filter.crop",
                                                      "tandra.filter.mask",
                                                      "tandra.filter.freeze",
                                                      "tandra.filter.effect",
                                                      "tandra.filter.shadow",
                                                      "tandra.filter.shader",
                                                      "tandra.filter.scroll",
                                                      "tandra.filter.outline",
                                                      "tandra.filter.develop",
                                                      "tandra.filter.ambient",
                                                      "tandra.filter.chroma_key",
                                                      "tandra.filter.bg_removal",
                                                      "tandra.filter.color_grade",
                                                      "tandra.filter.color_correction"};

bool active(const SceneFilter& filter) {
    return filter.enabled && filter_kind_has_pass(filter.type_id);
}

}  // namespace

bool filter_kind_has_pass(std::string_view type_id) {
    return std::find(pass_kinds.begin(), pass_kinds.end(), type_id) != pass_kinds.end();
}

bool has_pass_filters(std::span<const SceneFilter> filters) {
    return std::any_of(filters.begin(), filters.end(), active);
}

std::optional<size_t> lighting_filter(std::span<const SceneFilter> filters) {
    std::optional<size_t> last;
    for (size_t i = 0; i < filters.size(); ++i) {
        if (active(filters[i]) && filters[i].type_id == "tandra.filter.ambient") {
            last = i;
        }
    }
    return last;
}

}  // namespace tandra::render
