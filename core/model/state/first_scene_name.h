#pragma once
// What a new collection calls its first scene, so every way of starting one names it alike.

#include <string_view>

namespace tandra {

inline constexpr std::string_view first_scene_name = "Scene";

}  // namespace tandra
