#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/command_canvas_fixture.h"

namespace tandra {
namespace {

using edit_testing::CanvasEditFixture;
using edit_testing::committed;
using edit_testing::events_of;
using edit_testing::free_at;
using edit_testing::transform_of;
using edit_testing::without_committed;

struct Refusal {
    std::string name;
    Command command;
    CommandError error;
};

class CommandCanvas : public CanvasEditFixture {
  protected:
    void expect_refusals(const std::vector<Refusal>& rows) {
        for (const Refusal& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(refusal({row.command}), row.error);
        }
    }
    commands::SetCanvasResolution resize(Uuid id, uint32_t w, uint32_t h,
                                         std::optional<AspectPolicy> policy = std::nullopt) {
        return {.canvas = id, .w = w, .h = h, .aspect_policy = policy};
    }
    commands::AddCanvas vertical_canvas_named(std::optional<std::string> name,
                                              Rational fps = {30, 1}) {
        return {.id = new_id(),
                .role = canvas_roles::Vertical{},
                .resolution = {720, 1280},
                .fps = fps,
                .name = std::move(name)};
    }
    void remove_vertical() { ASSERT_TRUE(apply_trusted({commands::RemoveCanvas{vertical}})); }
};

TEST_F(CommandCanvas, ResolutionRefusalsComeBeforeAnyLookUp) {
    const Uuid missing = new_id();
    expect_refusals({
        {"too narrow", resize(missing, 15, 1080), command_errors::ValueOutOfRange{"15×1080"}},
        {"too wide", resize(canvas, 16385, 1080), command_errors::ValueOutOfRange{"16385×1080"}},
        {"unknown", resize(missing, 1280, 720), command_errors::UnknownNode{missing}},
        {"no policy", resize(canvas, 1080, 1920), command_errors::AspectPolicyRequired{}},
    });
    EXPECT_TRUE(committed(edit({resize(canvas, 16, 16384, AspectPolicy::stretch)})));
    EXPECT_EQ(canvas_record(canvas).reference_height_px, 1080u);
}

TEST_F(CommandCanvas, AKeptAspectRatioMovesNothingAndIgnoresThePolicy) {
    const Uuid a = add_layer(free_at(0.3, 0.4));
    const auto result = applied(resize(canvas, 1280, 720, AspectPolicy::stretch));
    EXPECT_EQ(result.events, std::vector<ChangeEvent>{CanvasChangedEvent{canvas}});
    ASSERT_EQ(result.inverse.size(), 1u);
    EXPECT_TRUE(std::get<commands::RestoreCanvas>(result.inverse[0]).placements.empty());
    ASSERT_TRUE(committed(edit({resize(canvas, 1280, 720)})));
    EXPECT_EQ(transform_of(layer(a)).pos.first, 0.3);
}

TEST_F(CommandCanvas, ANewAspectRatioReplacesFreeLayersByThePolicy) {
    Bounds box;
    box.size = {0.4, 0.3};
    const Uuid left = add_layer(free_at(0.5, 0.3, 0));
    const Uuid middle = add_layer(free_at(0.8, 0.3, 0.5));
    const Uuid boxed = add_layer(free_at(1.7, 0.2, 1, box));
    add_layer(FullCanvas{});
    // A custom frame does not follow the canvas.
    const Uuid custom = add_layer(free_at(0.5, 0.5), canvas, other);
    Scene* framed = *scene_mut(state, other);
    framed->layouts.at(canvas).frame = frame_sizes::Custom{.w = 2, .h = 1};

    const double old_ratio = 1920.0 / 1080.0;
    const double d = 1080.0 / 1920.0 - old_ratio;
    const double k = (1080.0 / 1920.0) / old_ratio;
    struct Row {
        AspectPolicy policy;
        double left_x, middle_x, boxed_x, middle_scale_x, boxed_width;
    };
    const std::vector<Row> rows = {
        {AspectPolicy::keep_centered, 0.5 + d / 2, 0.8 + d / 2, 1.7 + d / 2, 1, 0.4},
        {AspectPolicy::stretch, 0.5 * k, 0.8 * k, 1.7 * k, k, 0.4 * k},
        {AspectPolicy::anchor_to_edges, 0.5, 0.8 + d / 2, 1.7 + d, 1, 0.4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.policy));
        const auto events = edit_undo_redo({resize(canvas, 1080, 1920, row.policy)});
        EXPECT_EQ(without_committed(events),
                  (std::vector<ChangeEvent>{CanvasChangedEvent{canvas},
                                            ItemTransformChangedEvent{left},
                                            ItemTransformChangedEvent{middle},
                                            ItemTransformChangedEvent{boxed}}));
        EXPECT_DOUBLE_EQ(transform_of(layer(left)).pos.first, row.left_x);
        EXPECT_DOUBLE_EQ(transform_of(layer(middle)).pos.first, row.middle_x);
        EXPECT_DOUBLE_EQ(transform_of(layer(boxed)).pos.first, row.boxed_x);
        EXPECT_DOUBLE_EQ(transform_of(layer(middle)).scale.first, row.middle_scale_x);
        EXPECT_DOUBLE_EQ(transform_of(layer(boxed)).bounds->size.first, row.boxed_width);
        EXPECT_EQ(transform_of(layer(boxed)).pos.second, 0.2);
        EXPECT_EQ(transform_of(layer(boxed)).bounds->size.second, 0.3);
        EXPECT_EQ(transform_of(layer(middle)).scale.second, 1);
        EXPECT_EQ(transform_of(layer(custom)).pos.first, 0.5);
        ASSERT_TRUE(committed(undo_last(state, history, clock)));
    }
}

TEST_F(CommandCanvas, OtherCanvasesRunAtTheMainRateOrAWholeFractionOfIt) {
    struct Row {
        Rational fps;
        std::optional<std::string> refusal;
    };
    const std::vector<Row> rows = {
        {{15, 1}, std::nullopt},
        {{10, 1}, std::nullopt},
        {{30, 1}, std::nullopt},
        {{60, 1}, "60/1 fps: the canvas frame rate or a whole fraction of it"},
        {{25, 1}, "25/1 fps: the canvas frame rate or a whole fraction of it"},
        {{30000, 1001}, "30000/1001 fps: the canvas frame rate or a whole fraction of it"},
        {{30, 0}, "frame rate"},
        {{241, 1}, "241/1 fps: 1 to 240 frames a second"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fps.num);
        const commands::SetCanvasFps change{.canvas = vertical, .fps = row.fps};
        if (row.refusal) {
            EXPECT_EQ(refusal({change}), CommandError(command_errors::ValueOutOfRange{*row.refusal}));
        } else {
            EXPECT_TRUE(committed(edit({change})));
            EXPECT_EQ(canvas_record(vertical).fps, row.fps);
        }
    }
}

TEST_F(CommandCanvas, TheMainRateTakesAlongOnlyTheCanvasesItNoLongerDivides) {
    ASSERT_TRUE(committed(edit({commands::SetCanvasFps{.canvas = canvas, .fps = {60, 1}}})));
    EXPECT_EQ(canvas_record(vertical).fps, (Rational{30, 1}));

    const Canvas vertical_before = canvas_record(vertical);
    const Canvas main_before = canvas_record(canvas);
    const auto result = applied(commands::SetCanvasFps{.canvas = canvas, .fps = {50, 1}});
    EXPECT_EQ(result.events,
              (std::vector<ChangeEvent>{CanvasChangedEvent{vertical}, CanvasChangedEvent{canvas}}));
    EXPECT_EQ(result.inverse,
              (std::vector<Command>{commands::RestoreCanvas{vertical_before, {}},
                                    commands::RestoreCanvas{main_before, {}}}));
    ASSERT_TRUE(committed(edit({commands::SetCanvasFps{.canvas = canvas, .fps = {50, 1}}})));
    EXPECT_EQ(canvas_record(vertical).fps, (Rational{50, 1}));
}

TEST_F(CommandCanvas, OnlyOneVerticalCanvasIsAdded) {
    expect_refusals({
        {"main role first", commands::AddCanvas{.id = new_id(), .role = canvas_roles::Main{},
                                                .resolution = {}, .fps = {30, 1}, .name = {}},
         command_errors::WrongKind{"vertical canvas (the main canvas always exists)"}},
        {"second vertical", vertical_canvas_named(std::nullopt), command_errors::CanvasExists{}},
    });
    remove_vertical();
    commands::AddCanvas taken_id = vertical_canvas_named(std::nullopt);
    taken_id.id = camera;
    commands::AddCanvas small = vertical_canvas_named(std::nullopt);
    small.resolution = {720, 15};
    expect_refusals({
        {"custom role", commands::AddCanvas{.id = new_id(), .role = canvas_roles::Custom{3},
                                            .resolution = {}, .fps = {30, 1}, .name = {}},
         command_errors::WrongKind{"vertical canvas (the main canvas always exists)"}},
        {"id in use", taken_id, command_errors::DuplicateId{camera}},
        {"size", small, command_errors::ValueOutOfRange{"720×15"}},
        {"rate", vertical_canvas_named(std::nullopt, {7, 1}),
         command_errors::ValueOutOfRange{
             "7/1 fps: the canvas frame rate or a whole fraction of it"}},
        {"whole fraction below one a second", vertical_canvas_named(std::nullopt, {1, 2}),
         command_errors::ValueOutOfRange{"1/2 fps: 1 to 240 frames a second"}},
        {"a thousandth", vertical_canvas_named(std::nullopt, {1, 1000}),
         command_errors::ValueOutOfRange{"1/1000 fps: 1 to 240 frames a second"}},
        {"zero part", vertical_canvas_named(std::nullopt, {30, 0}),
         command_errors::ValueOutOfRange{"frame rate"}},
        {"name taken", vertical_canvas_named(" main "), command_errors::NameTaken{"main"}},
        {"blank name", vertical_canvas_named("  "),
         command_errors::InvalidName{"a name can't be empty"}},
    });

    // The lowest rate set_canvas_fps takes, a whole fraction of the main rate.
    const commands::AddCanvas add = vertical_canvas_named(std::nullopt, {1, 1});
    const auto events = edit_undo_redo({add});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{NodeCreatedEvent{add.id}, CanvasChangedEvent{add.id}}));
    const Canvas& made = canvas_record(add.id);
    EXPECT_EQ(made.name.text(), "Vertical");
    EXPECT_EQ(made.reference_height_px, 1280u);
    EXPECT_EQ(made.presence, CanvasPresence::active);
    EXPECT_EQ(made.program, ProgramBinding{program_bindings::FollowMain{}});
    for (const auto& [id, held] : state.scenes) {
        EXPECT_FALSE(held->layouts.contains(add.id));
    }
    auto undone = undo_last(state, history, clock);
    EXPECT_EQ(without_committed(events_of(undone)),
              (std::vector<ChangeEvent>{NodeDeletedEvent{add.id}, CanvasChangedEvent{add.id}}));
}

TEST_F(CommandCanvas, TheMainCanvasIsNeverHiddenPinnedOrRemoved) {
    const Uuid missing = new_id();
    expect_refusals({
        {"hide main", commands::SetCanvasPresence{canvas, CanvasPresence::hidden},
         command_errors::MainCanvasFixed{}},
        {"pin main", commands::SetCanvasProgram{canvas, program_bindings::Pinned{other}},
         command_errors::MainCanvasFixed{}},
        {"pin to nothing", commands::SetCanvasProgram{missing, program_bindings::Pinned{missing}},
         command_errors::UnknownNode{missing}},
        {"unknown canvas", commands::SetCanvasPresence{missing, CanvasPresence::hidden},
         command_errors::UnknownNode{missing}},
    });
    EXPECT_FALSE(apply_trusted({commands::RemoveCanvas{canvas}}));
}

TEST_F(CommandCanvas, ABindingReportsTheSceneTheCanvasNowShows) {
    const auto follow = commands::SetCanvasProgram{vertical, program_bindings::FollowMain{}};
    EXPECT_EQ(applied(follow).events, (std::vector<ChangeEvent>{CanvasChangedEvent{vertical},
                                                                ProgramChangedEvent{vertical, scene}}));
    EXPECT_EQ(applied(commands::SetCanvasProgram{vertical, program_bindings::Pinned{other}}).events,
              (std::vector<ChangeEvent>{CanvasChangedEvent{vertical},
                                        ProgramChangedEvent{vertical, other}}));
    ASSERT_TRUE(apply_trusted({commands::ClearProgram{canvas}}));
    EXPECT_EQ(applied(follow).events, std::vector<ChangeEvent>{CanvasChangedEvent{vertical}});
}

TEST_F(CommandCanvas, ARemovedCanvasComesBackWithItsLayoutsButNotItsProgram) {
    ASSERT_TRUE(committed(
        edit({commands::CreateLayout{scene, vertical, layout_froms::Empty{}},
              commands::CreateLayout{other, vertical, layout_froms::Empty{}},
              commands::SetProgram{vertical, other}})));
    const SceneLayout kept = scene_record(scene).layouts.at(vertical);
    const Canvas record = canvas_record(vertical);

    auto removal = apply_command(state, commands::RemoveCanvas{vertical}, clock);
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->events,
              (std::vector<ChangeEvent>{NodeDeletedEvent{vertical}, CanvasChangedEvent{vertical}}));
    EXPECT_FALSE(scene_record(scene).layouts.contains(vertical));
    EXPECT_FALSE(scene_record(other).layouts.contains(vertical));
    EXPECT_FALSE(state.program.contains(vertical));
    const auto& restore = std::get<commands::RestoreCanvasNode>(removal->inverse.at(0));
    EXPECT_EQ(restore.canvas, record);
    ASSERT_EQ(restore.layouts.size(), 2u);

    // A second vertical canvas made meanwhile stops the restoration cleanly.
    ModelState crowded = state;
    Canvas twin = record;
    twin.id = new_id();
    twin.name = *parse_name("Twin");
    crowded.canvases.insert_or_assign(twin.id, share(twin));
    EXPECT_EQ(raw_refusal(restore, &crowded), CommandError(command_errors::CanvasExists{}));

    auto back = apply_command(state, restore, clock);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->events,
              (std::vector<ChangeEvent>{NodeCreatedEvent{vertical}, CanvasChangedEvent{vertical}}));
    EXPECT_EQ(scene_record(scene).layouts.at(vertical), kept);
    EXPECT_TRUE(scene_record(other).layouts.contains(vertical));
    EXPECT_FALSE(state.program.contains(vertical));
}

TEST_F(CommandCanvas, RestoringPlacementsReportsTheLayersBeforeTheCanvas) {
    const Uuid a = add_layer(free_at(0.3, 0.4));
    const Canvas before = canvas_record(canvas);
    ASSERT_TRUE(committed(edit({resize(canvas, 1080, 1920, AspectPolicy::keep_centered)})));
    const auto undone = undo_last(state, history, clock);
    EXPECT_EQ(without_committed(events_of(undone)),
              (std::vector<ChangeEvent>{ItemTransformChangedEvent{a}, CanvasChangedEvent{canvas}}));
    EXPECT_EQ(canvas_record(canvas), before);
    EXPECT_EQ(transform_of(layer(a)).pos.first, 0.3);

    const Uuid gone = new_id();
    EXPECT_FALSE(apply_trusted(
        {commands::RestoreCanvas{before, {{gone, free_at(0, 0)}}}}));
}

}  // namespace
}  // namespace tandra
