#include "render/passes/move_transition/layer_by_layer.h"

#include <gtest/gtest.h>

#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

Filter named_filter(std::string name) {
    Filter filter;
    filter.name = std::move(name);
    return filter;
}

LayerTransition fade(uint32_t duration_ms) {
    LayerTransition t;
    t.duration_ms = duration_ms;
    return t;
}

// "Out" holds a layer that hides in 200 ms and a shared one at the top left; "In" holds a layer
// without a show of its own (the 300 ms fallback plays) and the shared one at (1, 0.5).
struct Fixture {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid canvas = main_canvas_id(state);
    Uuid shared = add_source(state, "Shared");
    Uuid out = add_scene(state, "Out");
    Uuid in = add_scene(state, "In");
    Uuid hiding = add_layer(state, out, item_contents::Source{add_source(state, "Hides")});
    Uuid shared_out = placed(out, {0, 0});
    Uuid showing = add_layer(state, in, item_contents::Source{add_source(state, "Shows")});
    Uuid shared_in = placed(in, {1, 0.5});
    LayerByLayer options;

    Fixture() {
        edit_layer(state, hiding, [](Item& item) { item.transitions.hide = fade(200); });
        edit_scene(state, out, [](Scene& s) { s.filters.push_back(named_filter("out")); });
        edit_scene(state, in, [](Scene& s) { s.filters.push_back(named_filter("in")); });
        options.fallback = fade(300);
    }

    Uuid placed(const Uuid& scene, std::pair<double, double> pos) {
        const Uuid id = add_layer(state, scene, item_contents::Source{shared});
        edit_layer(state, id, [&](Item& item) {
            Transform t;
            t.pos = pos;
            item.placement = Free{t};
        });
        return id;
    }

    std::optional<LayerByLayerFrame> frame(int64_t now_ms) const {
        LayerByLayerRequest r;
        r.canvas = canvas;
        r.outgoing = out;
        r.incoming = in;
        r.transition.kind = options;
        r.start_ms = 1000;
        r.duration_ms = 500;
        r.now_ms = 1000 + now_ms;
        return build_layer_by_layer_scene(state, r);
    }
};

const Scene& scene_of(const LayerByLayerFrame& frame) {
    return **frame.model.scenes.find(frame.scene);
}

const Item& item_of(const LayerByLayerFrame& frame, const Uuid& canvas, const Uuid& id) {
    for (const Item& item : scene_of(frame).layouts.at(canvas).items) {
        if (item.id == id) {
            return item;
        }
    }
    static const Item none;
    ADD_FAILURE() << "no such layer";
    return none;
}

std::pair<double, double> pos_of(const Item& item) {
    return std::get<Free>(item.placement).transform.pos;
}

TEST(LayerByLayer, HidesThenShowsWhileSharedLayersGlide) {
    const Fixture f;
    const auto frame = f.frame(100);
    ASSERT_TRUE(frame);
    const Scene& scene = scene_of(*frame);
    EXPECT_EQ(scene.name.text(), "Layer by layer");
    const auto& items = scene.layouts.at(f.canvas).items;
    ASSERT_EQ(items.size(), 3u);  // the shared layer's outgoing side is left out
    EXPECT_EQ(items[0].id, f.hiding);
    EXPECT_EQ(items[1].id, f.showing);
    EXPECT_EQ(items[2].id, f.shared_in);

    EXPECT_FALSE(items[0].visible);
    EXPECT_EQ(items[0].reveal, (Reveal{false, 1000, fade(200)}));
    EXPECT_TRUE(items[1].visible);
    EXPECT_EQ(items[1].reveal, (Reveal{true, 1200, fade(300)}));
    // A fifth of the 500 ms glide, linearly.
    EXPECT_NEAR(pos_of(items[2]).first, 0.2, 1e-12);
    EXPECT_NEAR(pos_of(items[2]).second, 0.1, 1e-12);
    EXPECT_EQ(items[2].motion, std::nullopt);

    // The outgoing scene's filters until the entering phase, the incoming one's after.
    EXPECT_EQ(scene.filters.front().name, "out");
    EXPECT_EQ(scene_of(*f.frame(200)).filters.front().name, "in");
    EXPECT_EQ(f.state.scenes.find(frame->scene), nullptr);
}

TEST(LayerByLayer, WithoutGlideASharedLayerJumpsAtTheEnteringPhase) {
    Fixture f;
    f.options.glide = false;
    EXPECT_EQ(pos_of(item_of(*f.frame(199), f.canvas, f.shared_in)),
              (std::pair<double, double>{0, 0}));
    EXPECT_EQ(pos_of(item_of(*f.frame(200), f.canvas, f.shared_in)),
              (std::pair<double, double>{1, 0.5}));
}

TEST(LayerByLayer, AnInstantShowAppearsAtItsStart) {
    Fixture f;
    f.options.fallback = fade(0);
    const auto early = f.frame(199);
    const Item& before = item_of(*early, f.canvas, f.showing);
    EXPECT_FALSE(before.visible);
    EXPECT_EQ(before.reveal, std::nullopt);
    EXPECT_TRUE(item_of(*f.frame(200), f.canvas, f.showing).visible);
}

TEST(LayerByLayer, NothingForAnotherKindOrAMissingLayout) {
    Fixture f;
    LayerByLayerRequest r;
    r.canvas = f.canvas;
    r.outgoing = f.out;
    r.incoming = f.in;
    r.transition.kind = transition_kinds::Fade{};
    EXPECT_EQ(build_layer_by_layer_scene(f.state, r), std::nullopt);
    r.transition.kind = f.options;
    r.canvas = Uuid{{0x7F}};
    EXPECT_EQ(build_layer_by_layer_scene(f.state, r), std::nullopt);
}

}  // namespace
}  // namespace tandra::render
