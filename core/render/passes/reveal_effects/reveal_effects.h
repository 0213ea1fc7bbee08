#pragma once
// A layer's running show or hide drawn by bending the quads it was laid out into: its picture
// and the quads of its look alike, so every kind of content animates the same way and nothing
// is drawn off screen first. The visibility v comes from the reveal's timing: 1 fully shown,
// 0 gone, already eased (the "back" ease overshoots).

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "base/uuid.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"
#include "render/composition/layout/laid_out_scene.h"

namespace tandra::render {

// A part of a quad in its own coordinates: 0 to 1 across and down.
struct QuadPart {
    double u0 = 0;
    double u1 = 1;
    double v0 = 0;
    double v1 = 1;
};

// The quad cut to a part of itself: corners, picture crop and look coordinates alike.
PlacedLayer cut_quad(const PlacedLayer& quad, const QuadPart& part);

// Bends quads[first ...] (one layer's) by the reveal's effect at visibility v in a frame
// `frame_aspect` wide and 1 high. The seed of a toss's random choices is the reveal's start, so
// one show or hide chooses the same in every frame. A roll cuts the quads and adds two shaded
// strips of the rolled band after them; a pack is drawn by its own pass.
void apply_reveal_effect(std::vector<PlacedLayer>& quads, size_t first, const Reveal& reveal,
                         double v, double frame_aspect);

// The side ("left", "right", "top", "bottom" as 0 ... 3) and spin (degrees) a toss flies with.
struct TossFlight {
    Edge edge = Edge::left;
    double spin = 14;
};
TossFlight toss_flight(const LayerTransition& transition, int64_t seed);

struct TossLift {
    bool active = false;
    double amount = 0;
};

// While the layer is tossed in or out: how high it is above the canvas (1 at the start of the
// flight, a little while it wobbles, 0 once settled).
TossLift toss_lift(const Item& layer, int64_t now_ms);

// The lift of every shadow filter of a source shown by a tossed layer, by filter id; a filter
// under several tossed layers takes the highest.
std::map<Uuid, float> shadow_lift_by_filter(const ModelState& model, int64_t now_ms);

}  // namespace tandra::render
