#pragma once
// The "toss" effect's own motion: the layer is thrown in from nearer the camera, falls onto the
// canvas and wobbles as it settles. It takes no easing; the renderer draws the pose.

#include "model/records/layers/layer_transition.h"

namespace tandra {

struct TossSettings {
    double scale = 1.6;  // the size the fall starts from
    double spin = 14;    // degrees
    double bounce = 0.5;
    double settle = 0.35;  // the share of the time spent settling after landing

    friend bool operator==(const TossSettings&, const TossSettings&) = default;
};

struct TossPose {
    double fall = 0;  // 1 at the start of the fall, 0 from landing on
    double scale = 1;
    double angle = 0;  // degrees
    double lift = 0;
    double opacity = 1;

    friend bool operator==(const TossPose&, const TossPose&) = default;
};

// The params' numbers with the toss defaults for absent ones, kept in the ranges the motion
// needs (a NaN bounce, settle or scale counts as the low end).
TossSettings toss_settings(const LayerParams& params);

// The pose at `fraction` (the reveal's presence, clamped to 0..1) for a run that turns by
// `angle` degrees, chosen by the renderer from spin and random_spin.
TossPose toss_pose_at(const TossSettings& settings, double angle, double fraction);

}  // namespace tandra
