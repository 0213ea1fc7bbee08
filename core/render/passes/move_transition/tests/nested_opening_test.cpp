#include "render/passes/move_transition/nested_opening.h"

#include <gtest/gtest.h>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/passes/move_transition/move_frame.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

// "Out" shows the scene "Box" at half size from (0.5, 0); "Box" holds a camera and a screen.
// "In" shows the camera itself.
struct Fixture {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid canvas = main_canvas_id(state);
    Uuid camera = picture("Camera");
    Uuid screen = picture("Screen");
    Uuid box = add_scene(state, "Box");
    Uuid out = add_scene(state, "Out");
    Uuid in = add_scene(state, "In");
    Uuid inner_camera = placed(box, item_contents::Source{camera}, {0.1, 0.1});
    Uuid inner_screen = placed(box, item_contents::Source{screen}, {0.5, 0.5});
    Uuid nested = placed(out, item_contents::Scene{box}, {0.5, 0}, 0.5);
    Uuid camera_in = placed(in, item_contents::Source{camera}, {1, 0.5});

    Uuid picture(std::string_view name) {
        const Uuid id = add_source(state, name, "tandra.image");
        set_source_property(state, id, "file", Value{PropertyText{"a.png"}});
        return id;
    }

    Uuid placed(const Uuid& scene, ItemContent content, std::pair<double, double> pos,
                double scale = 1) {
        const Uuid id = add_layer(state, scene, std::move(content));
        edit_layer(state, id, [&](Item& item) {
            Transform t;
            t.pos = pos;
            t.scale = {scale, scale};
            item.placement = Free{t};
        });
        return id;
    }

    LayoutContext context() const {
        LayoutMeasures m;
        m.image_size = [](const std::string&) { return std::optional(MeasuredPixels{400, 200}); };
        m.image_file = [](const Source& s) -> std::optional<std::string> {
            if (auto f = text_property(s.props, "file"))
                return std::string(*f);
            return std::nullopt;
        };
        const LayoutCanvas main = layout_canvas(*main_canvas(state));
        return LayoutContext{state, m, main, main, main, 0};
    }

    struct Matched {
        MoveLayerList outgoing;
        MoveLayerList incoming;
    };

    Matched match() const {
        const LayoutContext c = context();
        const LayoutVec frame{16.0 / 9.0, 1};
        const auto census = nesting_census(state, canvas, out, in);
        const NestedOpening opening{c, canvas, frame, census, {}, {}};
        const auto centre = [&](const MoveLayer& e) { return layer_center(c, e.layer, frame, 0); };
        const MoveMatching matching{state, false, centre, centre};
        Matched m{outgoing_move_layers((*state.scenes.find(out))->layouts.at(canvas), out),
                  incoming_move_layers((*state.scenes.find(in))->layouts.at(canvas), in)};
        match_move_sides(matching, opening, m.outgoing, m.incoming, 0, 0,
                         nested_opening_allowed(census, out, in));
        return m;
    }
};

TEST(NestedOpening, ANestedSceneOnOneSideOpensAndItsLayerPairsInTheNextPass) {
    const Fixture f;
    const auto m = f.match();
    ASSERT_EQ(m.outgoing.entries.size(), 3u);
    EXPECT_TRUE(m.outgoing.entries[0].opened);
    EXPECT_EQ(m.outgoing.entries[0].children, (std::vector<size_t>{1, 2}));
    const MoveLayer& camera = m.outgoing.entries[1];
    EXPECT_EQ(camera.layer.id, f.inner_camera);
    EXPECT_EQ(camera.path, (std::vector<Uuid>{f.out, f.box}));
    EXPECT_EQ(camera.partner, 0u);
    EXPECT_EQ(m.incoming.entries[0].partner, 1u);
    EXPECT_EQ(m.outgoing.entries[2].partner, std::nullopt);
    // Carried into the canvas: half size, from where the nested layer puts the box's origin.
    const Transform t = std::get<Free>(camera.layer.placement).transform;
    EXPECT_NEAR(t.pos.first, 0.55, 1e-12);
    EXPECT_NEAR(t.pos.second, 0.05, 1e-12);
    EXPECT_NEAR(t.scale.first, 0.5, 1e-12);
    EXPECT_EQ(move_draw_order(m.outgoing), (std::vector<size_t>{1, 2}));
}

TEST(NestedOpening, ANestedLayerThatCannotBeCarriedWholeStaysClosed) {
    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
    };
    const Case cases[] = {
        {"half transparent",
         [](Fixture& f) { edit_layer(f.state, f.nested, [](Item& i) { i.opacity = 0.5; }); }},
        {"blended",
         [](Fixture& f) {
             edit_layer(f.state, f.nested, [](Item& i) { i.blend = BlendMode::screen; });
         }},
        {"frozen on air",
         [](Fixture& f) {
             edit_layer(f.state, f.nested, [](Item& i) { i.freeze_on_air = true; });
         }},
        {"an inner layer sticking out of the frame",
         [](Fixture& f) {
             edit_layer(f.state, f.inner_screen, [](Item& i) {
                 std::get<Free>(i.placement).transform.pos = {1.6, 0.5};
             });
         }},
        {"the same nested scene on both sides",
         [](Fixture& f) {
             f.placed(f.in, item_contents::Scene{f.box}, {0, 0});
         }},
        {"the outgoing scene shown inside the incoming one",
         [](Fixture& f) {
             f.placed(f.in, item_contents::Scene{f.out}, {0, 0});
         }},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.change(f);
        const auto m = f.match();
        EXPECT_FALSE(m.outgoing.entries[0].opened) << c.what;
        EXPECT_EQ(m.outgoing.entries.size(), 1u) << c.what;
    }
}

// The request for the frame half way through a move of a second from the fixture's outgoing
// scene to its incoming one.
MoveFrameRequest half_way_move(const Fixture& f, const MoveSettings& settings) {
    MoveFrameRequest r;
    r.canvas = f.canvas;
    r.outgoing = f.out;
    r.incoming = f.in;
    r.transition.kind = settings;
    r.transition.duration_ms = 1000;
    r.progress = 0.5;
    r.now_ms = 500;
    return r;
}

TEST(NestedOpening, TheMoveFrameGlidesTheInnerLayerAndLetsTheRestLeave) {
    const Fixture f;
    MoveSettings settings;
    settings.glide = Easing{Curve::linear, EaseMode::in};
    const auto frame = build_move_frame(f.context(), half_way_move(f, settings));
    ASSERT_TRUE(frame);
    const auto& items = (*frame->model.scenes.find(frame->scene))->layouts.at(f.canvas).items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, f.camera_in);
    EXPECT_EQ(items[1].id, f.inner_screen);
    const Transform glided = std::get<Free>(items[0].placement).transform;
    EXPECT_NEAR(glided.pos.first, (0.55 + 1) / 2, 1e-12);
    EXPECT_NEAR(glided.scale.first, 0.75, 1e-12);
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

TEST(NestedOpening, ARoundedNestedLayerBoundsItsLayersAndTheBoundMorphsAsTheyGlide) {
    Fixture f;
    edit_layer(f.state, f.nested, [](Item& i) {
        Look look;
        look.radius = 20;
        i.look = look;
    });
    const auto m = f.match();
    ASSERT_EQ(m.outgoing.entries.size(), 3u);
    ASSERT_EQ(m.outgoing.entries[1].clip_regions.size(), 1u);
    const ClipRegion& region = m.outgoing.entries[1].clip_regions.front();
    EXPECT_EQ(region.region, f.box);
    ASSERT_EQ(region.shapes.size(), 1u);
    EXPECT_NEAR(region.shapes[0].width, 16.0 / 9.0 * 0.5, 1e-12);  // the box's outline

    MoveSettings settings;
    settings.glide = Easing{Curve::linear, EaseMode::in};
    const auto frame = build_move_frame(f.context(), half_way_move(f, settings));
    ASSERT_TRUE(frame);
    const auto& items = (*frame->model.scenes.find(frame->scene))->layouts.at(f.canvas).items;
    ASSERT_GE(items.size(), 2u);
    // The box's outline, half-way to the camera's own, masks the gliding camera.
    const Item& mask = items[0];
    EXPECT_EQ(std::get<item_contents::Source>(mask.content).source, move_clip_source_id);
    EXPECT_EQ(frame->opacity.at(mask.id), clip_mask_only);
    EXPECT_EQ(mask.id, derive_id(f.camera_in, 1, 0x636c697000000000));
    const double width = std::get<Free>(mask.placement).transform.bounds->size.first;
    EXPECT_NEAR(width, (16.0 / 9.0 * 0.5 + 400.0 / 1080) / 2, 1e-9);
    EXPECT_EQ(items[1].id, f.camera_in);
    EXPECT_TRUE(items[1].clip.to_below);
    EXPECT_NE(frame->model.sources.find(move_clip_source_id), nullptr);
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

TEST(NestedOpening, ALayerClippedAfterABoundedGroupClipsToItsBasesOwnPicture) {
    // "In" shows a screen, the scene "Box" clipped to it, and a badge clipped to the screen
    // too; "Out" shows only the camera that "Box" holds.
    Fixture f;
    edit_scene(f.state, f.out, [&](Scene& s) { s.layouts.at(f.canvas).items.clear(); });
    edit_scene(f.state, f.in, [&](Scene& s) { s.layouts.at(f.canvas).items.clear(); });
    f.placed(f.out, item_contents::Source{f.camera}, {1, 0.5});
    const Uuid screen = f.placed(f.in, item_contents::Source{f.screen}, {0, 0});
    const Uuid box = f.placed(f.in, item_contents::Scene{f.box}, {0.5, 0}, 0.5);
    const Uuid badge = f.placed(f.in, item_contents::Source{f.picture("Badge")}, {0.2, 0.2});
    edit_layer(f.state, box, [](Item& i) { i.clip.to_below = true; });
    edit_layer(f.state, badge, [](Item& i) { i.clip.to_below = true; });

    const auto frame = build_move_frame(f.context(), half_way_move(f, MoveSettings{}));
    ASSERT_TRUE(frame);
    const auto& items = (*frame->model.scenes.find(frame->scene))->layouts.at(f.canvas).items;
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0].id, screen);
    const Item& base_copy = items[items.size() - 2];
    EXPECT_EQ(base_copy.id, derive_id(screen, 0x6261736500000001, 0));
    EXPECT_EQ(frame->opacity.at(base_copy.id), clip_mask_only);
    EXPECT_EQ(items.back().id, badge);
}

}  // namespace
}  // namespace tandra::render
