#pragma once
// Which of a scene's filters the renderer draws itself, and whether the scene is lit: drawn by
// the lighting step because one of those filters matches it to the light around it.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "render/composition/scenes/scene_groups.h"

namespace tandra::render {

// The filter kinds that have a pass on the card.
bool filter_kind_has_pass(std::string_view type_id);

// Some filter is enabled and of a kind with a pass.
bool has_pass_filters(std::span<const SceneFilter> filters);

// The index of the filter that lights the scene: the last enabled ambient-match filter; none
// when the scene is not lit.
std::optional<size_t> lighting_filter(std::span<const SceneFilter> filters);

}  // namespace tandra::render
