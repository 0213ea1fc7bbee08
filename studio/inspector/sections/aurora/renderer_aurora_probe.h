#pragma once
// The aurora section's probe bound to a renderer: the colour bands the aurora's layer glows with
// as last drawn. `renderer` is asked at each call; without one the aurora is not drawn yet.

#include <functional>

#include "inspector/sections/aurora/aurora_section.h"

struct TandraRenderer;

namespace tandra {

AuroraProbe rendererAuroraProbe(std::function<TandraRenderer*()> renderer);

}  // namespace tandra
