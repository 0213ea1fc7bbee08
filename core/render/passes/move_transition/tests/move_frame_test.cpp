#include "render/passes/move_transition/move_frame.h"

#include <gtest/gtest.h>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

constexpr double px = 1.0 / 1080;
constexpr double aspect = 16.0 / 9.0;
constexpr double half_width = 200 * px;  // every picture is 400 x 200 pixels
constexpr double half_height = 100 * px;

// Scene "Out" shows a shared picture at the top left and one of its own at (1, 0.5); scene "In"
// shows the shared picture at (1, 0.5) and one of its own at (0.2, 0.2). The move leaves to the
// left, shrinking and fading, and arrives from the right, all linearly, over one second.
struct Fixture {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid canvas = main_canvas_id(state);
    Uuid shared = picture("Shared");
    Uuid only_out = picture("Leaving");
    Uuid only_in = picture("Arriving");
    Uuid out = add_scene(state, "Out");
    Uuid in = add_scene(state, "In");
    Uuid shared_out = placed(out, shared, {0, 0});
    Uuid leaving = placed(out, only_out, {1, 0.5});
    Uuid shared_in = placed(in, shared, {1, 0.5});
    Uuid arriving = placed(in, only_in, {0.2, 0.2});

    Uuid picture(std::string_view name) {
        const Uuid id = add_source(state, name, "tandra.image");
        set_source_property(state, id, "file", Value{PropertyText{"a.png"}});
        return id;
    }

    Uuid placed(const Uuid& scene, const Uuid& source, std::pair<double, double> pos) {
        const Uuid id = add_layer(state, scene, item_contents::Source{source});
        edit_layer(state, id, [&](Item& item) {
            Transform t;
            t.pos = pos;
            item.placement = Free{t};
        });
        return id;
    }

    static MoveItem skipped() {
        MoveItem item;
        item.skip = true;
        return item;
    }

    void move_item(const Uuid& scene, const Uuid& layer, MoveItem item) {
        edit_scene(state, scene, [&](Scene& s) { s.move_items[layer] = item; });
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

    MoveFrameRequest request(double p) const {
        MoveSettings settings;
        settings.glide = Easing{Curve::linear, EaseMode::in};
        settings.exit = MoveEdge{MoveFrom::left, true, true, std::nullopt};
        settings.enter = MoveEdge{MoveFrom::right, false, false, std::nullopt};
        MoveFrameRequest r;
        r.canvas = canvas;
        r.outgoing = out;
        r.incoming = in;
        r.transition.kind = settings;
        r.transition.duration_ms = 1000;
        r.start_ms = 0;
        r.progress = p;
        r.now_ms = static_cast<int64_t>(p * 1000);
        return r;
    }

    std::optional<MoveFrame> frame(double p) const {
        return build_move_frame(context(), request(p));
    }
};

const std::vector<Item>& items_of(const MoveFrame& frame, const Uuid& canvas) {
    return (*frame.model.scenes.find(frame.scene))->layouts.at(canvas).items;
}

const Item* find_item(const std::vector<Item>& items, const Uuid& id) {
    for (const Item& item : items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

Transform transform_of(const Item& item) {
    return std::get<Free>(item.placement).transform;
}

TEST(MoveFrame, GlidesLeavesAndArrivesAlongTheTransition) {
    const Fixture f;
    struct Case {
        double p;
        std::pair<double, double> shared;
        double leaving_x;  // the leaving layer's centre
        double leaving_scale;
        double arriving_x;
    };
    const double leave_centre = 1 + half_width;
    const double arrive_centre = 0.2 + half_width;
    const double arrive_offset = 2 * aspect - arrive_centre;
    const Case cases[] = {
        {0, {0, 0}, leave_centre, 1, 0.2 + arrive_offset},
        {0.5, {0.5, 0.25}, (leave_centre - aspect) / 2, 0.5, 0.2 + arrive_offset / 2},
        {1, {1, 0.5}, -aspect, 0.0001, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        const auto frame = f.frame(c.p);
        ASSERT_TRUE(frame);
        const auto& items = items_of(*frame, f.canvas);
        ASSERT_EQ(items.size(), 3u);
        // The leaving layer is drawn right above the place its neighbour below glides to.
        EXPECT_EQ(items[0].id, f.shared_in);
        EXPECT_EQ(items[1].id, f.leaving);
        EXPECT_EQ(items[2].id, f.arriving);

        const Transform shared = transform_of(items[0]);
        EXPECT_NEAR(shared.pos.first, c.shared.first, 1e-12);
        EXPECT_NEAR(shared.pos.second, c.shared.second, 1e-12);

        const Transform leaving = transform_of(items[1]);
        EXPECT_NEAR(leaving.pos.first + c.leaving_scale * half_width, c.leaving_x, 1e-9);
        EXPECT_NEAR(leaving.scale.first, c.leaving_scale, 1e-12);
        EXPECT_FLOAT_EQ(frame->opacity.at(f.leaving), static_cast<float>(1 - c.p));

        EXPECT_NEAR(transform_of(items[2]).pos.first, c.arriving_x, 1e-9);
        EXPECT_FALSE(frame->opacity.contains(f.arriving));
    }
}

TEST(MoveFrame, SkippedLayersStandStillOrVanish) {
    Fixture f;
    f.move_item(f.out, f.leaving, Fixture::skipped());
    f.move_item(f.in, f.arriving, Fixture::skipped());
    const auto frame = f.frame(0);
    ASSERT_TRUE(frame);
    const auto& items = items_of(*frame, f.canvas);
    EXPECT_EQ(find_item(items, f.leaving), nullptr);
    const Item* arriving = find_item(items, f.arriving);
    ASSERT_NE(arriving, nullptr);
    EXPECT_EQ(transform_of(*arriving).pos, (std::pair<double, double>{0.2, 0.2}));
}

TEST(MoveFrame, ALayersOwnHideRunsWhenItsMoveGivesNoEdge) {
    Fixture f;
    edit_layer(f.state, f.leaving, [](Item& item) { item.transitions.hide = LayerTransition{}; });
    const auto frame = f.frame(0.5);
    ASSERT_TRUE(frame);
    const Item* leaving = find_item(items_of(*frame, f.canvas), f.leaving);
    ASSERT_NE(leaving, nullptr);
    ASSERT_TRUE(leaving->reveal);
    EXPECT_FALSE(leaving->reveal->showing);
    EXPECT_EQ(leaving->reveal->started_ms, 0);
    EXPECT_EQ(transform_of(*leaving).pos, (std::pair<double, double>{1, 0.5}));
}

TEST(MoveFrame, AnArcBowsTheGlideHalfWay) {
    Fixture f;
    edit_layer(f.state, f.shared_in, [](Item& item) {
        std::get<Free>(item.placement).transform.pos = {1, 0};
    });
    MoveItem arc;
    arc.path = glide_paths::Arc{1};
    f.move_item(f.in, f.shared_in, arc);
    const auto frame = f.frame(0.5);
    ASSERT_TRUE(frame);
    const Transform shared = transform_of(items_of(*frame, f.canvas)[0]);
    EXPECT_NEAR(shared.pos.first, 0.5, 1e-12);
    EXPECT_NEAR(std::abs(shared.pos.second), 0.5, 1e-12);  // centres 1 apart: half of it sideways
}

TEST(MoveFrame, EachFrameIsANewSceneOfTheSameLayers) {
    const Fixture f;
    const auto first = f.frame(0.25);
    const auto second = f.frame(0.25);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->scene, second->scene);
    const auto& a = items_of(*first, f.canvas);
    const auto& b = items_of(*second, f.canvas);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].id, b[i].id);
    }
    const Scene& scene = **first->model.scenes.find(first->scene);
    EXPECT_EQ(scene.name.text(), "Move transition");
    EXPECT_EQ(first->model.sources.find(move_clip_source_id), nullptr);  // no mask this frame
    EXPECT_EQ(f.state.scenes.find(first->scene), nullptr);  // the snapshot itself is untouched
}

TEST(MoveFrame, NothingForAnotherKindOrAMissingScene) {
    const Fixture f;
    MoveFrameRequest fade = f.request(0.5);
    fade.transition.kind = transition_kinds::Fade{};
    EXPECT_EQ(build_move_frame(f.context(), fade), std::nullopt);
    MoveFrameRequest gone = f.request(0.5);
    gone.outgoing = Uuid{{0x7F}};
    EXPECT_EQ(build_move_frame(f.context(), gone), std::nullopt);
}

}  // namespace
}  // namespace tandra::render
