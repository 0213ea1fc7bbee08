#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "tests/layer_edit_fixture.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::LayerEditFixture;
using edit_testing::transform_at;
using edit_testing::without_committed;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

class CommandItemTransform : public LayerEditFixture {
  protected:
    static Command move_to(Uuid item, Placement placement,
                           std::optional<double> opacity = std::nullopt,
                           uint32_t duration_ms = 0) {
        return commands::MoveToPlacement{.item = item,
                                         .placement = std::move(placement),
                                         .crop = {},
                                         .duration_ms = duration_ms,
                                         .opacity = opacity};
    }
    Uuid locked_layer() {
        Item item = free_layer();
        item.placement = FullCanvas{};
        return place(item);
    }
    Transform transform_of(const Uuid& id) const {
        return std::get<Free>(record(id).placement).transform;
    }
};

CommandError out_of_range(std::string text) {
    return command_errors::ValueOutOfRange{std::move(text)};
}

TEST_F(CommandItemTransform, TransformsAreCheckedBeforeTheLayerIsLookedUp) {
    struct Row {
        std::function<void(Transform&)> change;
        std::string refusal;  // empty: passes, so the unknown layer is reported
    };
    const std::vector<Row> rows = {
        {[](Transform& t) { t.pos.first = nan; }, "non-finite transform"},
        {[](Transform& t) { t.skew = inf; }, "non-finite transform"},
        {[](Transform& t) { t.bounds = Bounds{.stretch = {0, 1}}; },
         "bounds: stretch must be positive"},
        {[](Transform& t) { t.bounds = Bounds{.size = {nan, 1}}; },
         "bounds: stretch must be positive"},
        {[](Transform& t) { t.three_d.yaw = nan; }, "non-finite 3D placement"},
        {[](Transform& t) { t.three_d.fov = 0.5; }, "perspective: a field of view from 1° to 170°"},
        {[](Transform& t) { t.three_d.fov = 171; }, "perspective: a field of view from 1° to 170°"},
        {[](Transform& t) { t.three_d.depth = 101; }, "depth: within ±100"},
        {[](Transform& t) { t.skew = -90; }, "skew: within ±89°"},
        {[](Transform& t) { t.scale.second = 0; }, "scale can't be zero"},
        {[](Transform& t) { t.three_d.fov = 1; }, ""},
        {[](Transform& t) { t.three_d.fov = 170; }, ""},
        {[](Transform& t) { t.three_d.depth = -100; }, ""},
        {[](Transform& t) { t.skew = 89; }, ""},
        {[](Transform& t) { t.scale = {-1, -1}; }, ""},
    };
    const Uuid unknown = new_id();
    for (size_t i = 0; i < rows.size(); ++i) {
        Transform t;
        rows[i].change(t);
        const CommandError expected = rows[i].refusal.empty()
                                          ? CommandError(command_errors::UnknownNode{unknown})
                                          : out_of_range(rows[i].refusal);
        EXPECT_EQ(refusal({commands::SetTransform{.item = unknown, .transform = t}}), expected)
            << "row " << i;
    }
}

TEST_F(CommandItemTransform, RefusalsComeInTheirOrder) {
    const Uuid divider = place(divider_layer());
    const Uuid locked = locked_layer();
    const Uuid unknown = new_id();
    Item far_item = free_layer({1e308, 0});
    const Uuid far = place(far_item);
    Transform skewed;
    skewed.skew = 90;
    const CommandError placement_locked = command_errors::PlacementLocked{};
    const CommandError no_layout = command_errors::DividerHasNoLayout{};
    struct Row {
        Command command;
        CommandError refusal;
    };
    const std::vector<Row> rows = {
        {commands::SetTransform{.item = divider, .transform = {}}, no_layout},
        {commands::SetTransform{.item = locked, .transform = {}}, placement_locked},
        {commands::SetCrop{.item = unknown, .crop = {}}, command_errors::UnknownNode{unknown}},
        {commands::SetCrop{.item = divider, .crop = {}}, no_layout},
        {commands::SetCrop{.item = locked, .crop = {}}, placement_locked},
        {commands::NudgeItem{.item = unknown, .dx = inf}, out_of_range("a nudge moves by a finite amount")},
        {commands::NudgeItem{.item = unknown, .dx = 0, .dy = nan}, out_of_range("a nudge moves by a finite amount")},
        {commands::NudgeItem{.item = unknown, .dx = 1, .duration_ms = 2001},
         out_of_range("a nudge takes at most 2000 ms")},
        {commands::NudgeItem{.item = unknown, .dx = 1, .duration_ms = 2000},
         command_errors::UnknownNode{unknown}},
        {commands::NudgeItem{.item = divider, .dx = 1}, no_layout},
        {commands::NudgeItem{.item = locked, .dx = 1}, placement_locked},
        {commands::NudgeItem{.item = far, .dx = 1e308}, out_of_range("non-finite transform")},
        {commands::LockFullCanvas{.item = unknown}, command_errors::UnknownNode{unknown}},
        {commands::LockFullCanvas{.item = divider}, no_layout},
        {commands::UnlockPlacement{.item = divider}, no_layout},
        {move_to(unknown, Free{skewed}), out_of_range("skew: within ±89°")},
        {move_to(unknown, FullCanvas{}, 1.5), out_of_range("opacity is 0–100%")},
        {move_to(unknown, FullCanvas{}, 1.0), command_errors::UnknownNode{unknown}},
        {move_to(divider, FullCanvas{}), no_layout},
        {move_to(locked, Free{}), placement_locked},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(refusal({rows[i].command}), rows[i].refusal) << "row " << i;
    }
}

TEST_F(CommandItemTransform, EachChangeIsUndoneAndRedoneWholly) {
    const Uuid id = place(free_layer());
    const Uuid locked = locked_layer();
    const std::vector<Command> rows = {
        commands::SetTransform{.item = id, .transform = transform_at({1, 0.25})},
        commands::SetCrop{.item = id, .crop = CropPx{.left = 4, .top = 3, .right = 2, .bottom = 1}},
        commands::NudgeItem{.item = id, .dx = 0.1, .dy = -0.2},
        commands::NudgeItem{.item = id, .dx = 0.1, .duration_ms = 300, .started_ms = 5000},
        commands::LockFullCanvas{.item = id},
        commands::UnlockPlacement{.item = locked},
        move_to(id, Free{transform_at({0.3, 0.3})}, 0.5),
        move_to(id, Free{transform_at({0.3, 0.3})}, 0.5, 90000),
    };
    for (const Command& command : rows) {
        const Uuid target = std::holds_alternative<commands::UnlockPlacement>(command) ? locked : id;
        EXPECT_EQ(without_committed(edit_undo_redo({command})),
                  std::vector<ChangeEvent>{ItemTransformChangedEvent{target}})
            << command_name(command);
        ASSERT_TRUE(committed(undo_last(state, history, clock)));
    }
}

TEST_F(CommandItemTransform, NudgingDuringAMoveKeepsItGoingOrStartsFromWhatIsShown) {
    Item moving = free_layer({1, 0});
    moving.motion = Motion{.from_placement = Free{transform_at({0, 0})},
                           .from_crop = {},
                           .from_opacity = 0.0,
                           .started_ms = 1000,
                           .duration_ms = 1000,
                           .easing = {}};
    const Uuid id = place(moving);

    // At once: both ends of the running move shift.
    ASSERT_TRUE(committed(edit({commands::NudgeItem{.item = id, .dx = 0.5, .started_ms = 1500}})));
    Item now = record(id);
    EXPECT_EQ(transform_of(id).pos, (std::pair<double, double>{1.5, 0}));
    ASSERT_TRUE(now.motion);
    EXPECT_EQ(std::get<Free>(now.motion->from_placement).transform.pos,
              (std::pair<double, double>{0.5, 0}));

    // Gliding: a new move from where the layer is seen halfway through, opacity included.
    ASSERT_TRUE(committed(edit({commands::NudgeItem{
        .item = id, .dx = 1, .duration_ms = 300, .easing = {}, .started_ms = 1500}})));
    now = record(id);
    ASSERT_TRUE(now.motion);
    EXPECT_EQ(std::get<Free>(now.motion->from_placement).transform.pos,
              (std::pair<double, double>{1.0, 0}));
    EXPECT_EQ(now.motion->from_opacity, 0.5);
    EXPECT_EQ(now.motion->started_ms, 1500);
    EXPECT_EQ(now.motion->duration_ms, 300u);
    EXPECT_EQ(transform_of(id).pos, (std::pair<double, double>{2.5, 0}));

    // At once after the move has ended: the move is dropped; set_transform ends one at once.
    ASSERT_TRUE(committed(edit({commands::NudgeItem{.item = id, .dx = 1, .started_ms = 9000}})));
    EXPECT_EQ(record(id).motion, std::nullopt);
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    ASSERT_TRUE(committed(edit({commands::SetTransform{.item = id, .transform = {}}})));
    EXPECT_EQ(record(id).motion, std::nullopt);

    // A move to a placement glides for at most a minute, from where the layer stood.
    ASSERT_TRUE(committed(edit({move_to(id, Free{transform_at({2, 2})}, 0.5, 90000)})));
    now = record(id);
    ASSERT_TRUE(now.motion);
    EXPECT_EQ(now.motion->duration_ms, 60000u);
    EXPECT_EQ(now.motion->from_placement, Placement{Free{Transform{}}});
    EXPECT_EQ(now.motion->from_opacity, 1.0);
    EXPECT_EQ(now.opacity, 0.5);
}

TEST_F(CommandItemTransform, LockingMovesTheLayerIntoThePinnedRunAndUndoMovesItBack) {
    const Uuid item = place(free_layer());
    const Uuid a = place(free_layer());
    const Uuid b = place(free_layer());
    Item pinned = free_layer();
    pinned.pin_top = true;
    const Uuid c = place(pinned);
    ASSERT_TRUE(committed(edit({commands::SetCrop{.item = item, .crop = {.left = 5}}})));

    ModelState copy = state;
    auto applied = apply_command(copy, commands::LockFullCanvas{.item = item}, clock);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->inverse,
              (std::vector<Command>{commands::SetItemRaw{.item = record(item)},
                                    commands::ReorderItem{.item = item, .to_index = 0}}));

    edit_undo_redo({commands::LockFullCanvas{.item = item}});
    EXPECT_EQ(layers(), (std::vector<Uuid>{a, b, item, c}));
    const Item locked = record(item);
    EXPECT_EQ(locked.placement, Placement{FullCanvas{}});
    EXPECT_EQ(locked.crop, CropPx{});
    EXPECT_TRUE(locked.pin_top);
}

TEST_F(CommandItemTransform, UnlockingCoversTheFrameExactly) {
    const Uuid free = place(free_layer());
    auto untouched = apply_alone(commands::UnlockPlacement{.item = free});
    ASSERT_TRUE(untouched);
    EXPECT_TRUE(untouched->events.empty());
    EXPECT_TRUE(untouched->inverse.empty());

    const Uuid locked = locked_layer();
    ASSERT_TRUE(committed(edit({commands::UnlockPlacement{.item = locked}})));
    const Item unlocked = record(locked);
    const Transform t = transform_of(locked);
    EXPECT_EQ(t.pos, (std::pair<double, double>{0, 0}));
    ASSERT_TRUE(t.bounds);
    EXPECT_EQ(t.bounds->kind, BoundsKind::stretch);
    EXPECT_EQ(t.bounds->size, (std::pair<double, double>{1920.0 / 1080.0, 1}));
    EXPECT_EQ(t.bounds->align, (std::pair<double, double>{0.5, 0.5}));
    EXPECT_TRUE(unlocked.pin_top);

    // A "canvas" layout whose canvas is gone has no aspect.
    const Uuid gone = new_id();
    testing::edit_scene(state, scene, [&](Scene& s) {
        SceneLayout layout{gone, FrameSize{}, {}};
        Item item = free_layer();
        item.placement = FullCanvas{};
        item.id = new_id();
        layout.items.push_back(item);
        s.layouts.emplace(gone, layout);
    });
    const Uuid orphan = scene_record(scene).layouts.at(gone).items[0].id;
    EXPECT_EQ(refusal({commands::UnlockPlacement{.item = orphan}}),
              CommandError(command_errors::UnknownNode{gone}));
}

}  // namespace
}  // namespace tandra
