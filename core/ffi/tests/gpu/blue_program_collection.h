#pragma once
// A collection of a 64 x 36 canvas whose program shows a blue colour over the whole canvas, with
// a red colour source over the whole canvas that no scene on air uses and a scene "Red only" that
// holds only it.

#include "model/state/tests/model_fixtures.h"

namespace tandra::ffi_testing {

struct BlueProgramCollection {
    ModelState state = new_collection(64, 36, 30, "Scene");
    Uuid red;
    Uuid red_scene;
    BlueProgramCollection() {
        using namespace tandra::testing;
        const Uuid program = state.program.begin()->second;
        const Uuid blue = add_source(state, "Blue", "tandra.color");
        set_source_property(state, blue, "color", Value(Rgba{0, 0, 1, 1}));
        set_source_property(state, blue, "size", Value(std::pair<double, double>{64.0 / 36, 1}));
        add_layer(state, program, item_contents::Source{blue});
        red = add_source(state, "Red", "tandra.color");
        set_source_property(state, red, "color", Value(Rgba{1, 0, 0, 1}));
        set_source_property(state, red, "size", Value(std::pair<double, double>{64.0 / 36, 1}));
        red_scene = add_scene(state, "Red only");
        add_layer(state, red_scene, item_contents::Source{red});
    }
};

}  // namespace tandra::ffi_testing
