#pragma once
// The move-layer check, "--move-layer": layers dropped through the layers list out of a scene
// nested in the edited one (turned 15 degrees, stretched 0.5 x 0.8) and into it keep their four
// corners on the canvas, a turned layer takes on a skew to keep its sheared look, a layer filling
// its scene keeps its place too, a layer's own Move settings travel with it and undo puts every
// layer back. "--move-layer-property N" adds N seeded rounds of random placements, each layer
// moved across and back; "--move-vertical" then gives both scenes a vertical layout and checks a
// layer's linked vertical copy crossing with it, or unlinked where the scene it goes into has no
// vertical layout. One line per check; 0 when all held, 8 otherwise, 5 without a list.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow moveLayerHook();

}  // namespace tandra::selftest
