#include <gtest/gtest.h>

#include <limits>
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

class CommandLayout : public CanvasEditFixture {
  protected:
    commands::CreateLayout copy_to_vertical(std::optional<Uuid> in = std::nullopt) {
        return {.scene = in.value_or(scene),
                .canvas = vertical,
                .from = layout_froms::CopyFrom{canvas}};
    }
    void link(const Uuid& item, std::optional<Uuid> to) {
        Item* held = *item_at(state, scene_item_lookup(state, item)->location);
        held->linked_item = to;
    }
};

TEST_F(CommandLayout, ACopiedLayoutLinksEachLayerWithItsCopy) {
    const Uuid a = add_layer(free_at(16.0 / 9 / 2 + 0.4, 0.7));
    const Uuid b = add_layer(free_at(0.2, 0.2));
    const Uuid c = add_layer(FullCanvas{});
    const int64_t next = scene_record(scene).next_item_id;
    Look rounded;
    rounded.radius = 20;
    rounded.border = Border{};
    rounded.border->width = 8;
    Item* first = *item_at(state, scene_item_lookup(state, a)->location);
    first->look = rounded;

    const auto events = edit_undo_redo({copy_to_vertical()});
    const std::vector<Uuid> copies = layer_ids(scene, vertical);
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{ItemAddedEvent{scene, copies[0]},
                                        ItemAddedEvent{scene, copies[1]},
                                        ItemAddedEvent{scene, copies[2]},
                                        CanvasChangedEvent{vertical}}));
    const std::vector<Uuid> sources = {a, b, c};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(layer(copies[i]).scene_item_id, next + static_cast<int64_t>(i));
        EXPECT_EQ(layer(copies[i]).linked_item, sources[i]);
        EXPECT_EQ(layer(sources[i]).linked_item, copies[i]);
    }
    EXPECT_EQ(scene_record(scene).next_item_id, next + 3);
    EXPECT_EQ(scene_record(scene).layouts.at(vertical).frame, FrameSize{frame_sizes::Canvas{}});

    // Main 1920x1080 (reference 1080) into 1080x1920 (reference 1920): fitted by the width.
    const double k = 1080.0 / 1920.0;
    const double s = (1080.0 / 1920.0) * k;
    const Transform& mapped = transform_of(layer(copies[0]));
    EXPECT_DOUBLE_EQ(mapped.pos.first, 9.0 / 16 / 2 + 0.4 * s);
    EXPECT_DOUBLE_EQ(mapped.pos.second, 0.5 + 0.2 * s);
    // A camera is drawn at its pixel size: the scale follows the position scale over q = ra / rb.
    EXPECT_DOUBLE_EQ(mapped.scale.first, s / (1080.0 / 1920.0));
    EXPECT_DOUBLE_EQ(layer(copies[0]).look->radius, 20 * k);
    EXPECT_DOUBLE_EQ(layer(copies[0]).look->border->width, 8 * k);
    EXPECT_EQ(layer(copies[2]).placement, Placement{FullCanvas{}});
}

TEST_F(CommandLayout, CopyingMovesAnOlderLinkToTheNewCopy) {
    const Uuid source = add_layer(free_at(0, 0));
    const Uuid older = add_layer(free_at(0, 0), canvas, other);
    link(source, older);
    link(older, source);
    ASSERT_TRUE(committed(edit({copy_to_vertical()})));
    const Uuid copy = layer_ids(scene, vertical).at(0);
    EXPECT_EQ(layer(source).linked_item, copy);
    EXPECT_EQ(layer(older).linked_item, source);
}

TEST_F(CommandLayout, AnEmptySourceLayoutGivesAnEmptyCopyWithTheCounterUndo) {
    Scene* framed = *scene_mut(state, other);
    framed->layouts.at(canvas).frame = frame_sizes::Custom{.w = 2, .h = 1};
    const auto result = applied(copy_to_vertical(other));
    EXPECT_EQ(result.events, std::vector<ChangeEvent>{CanvasChangedEvent{vertical}});
    EXPECT_EQ(result.inverse,
              (std::vector<Command>{commands::SetNextItemId{other, 1},
                                    commands::SetLayoutRaw{other, vertical, std::nullopt}}));
    ASSERT_TRUE(committed(edit({copy_to_vertical(other)})));
    // The custom frame keeps its size in pixels: 1080 / 1920 of the vertical's reference height.
    EXPECT_EQ(scene_record(other).layouts.at(vertical).frame,
              FrameSize(frame_sizes::Custom{.w = 2 * 1080.0 / 1920, .h = 1080.0 / 1920}));
}

TEST_F(CommandLayout, RefusalsComeInCheckingOrder) {
    const Uuid missing = new_id();
    ASSERT_TRUE(committed(edit({commands::CreateLayout{other, vertical, layout_froms::Empty{}}})));
    struct Row {
        std::string name;
        Command command;
        CommandError error;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Row> rows = {
        {"create on unknown canvas", commands::CreateLayout{scene, missing, layout_froms::Empty{}},
         command_errors::UnknownNode{missing}},
        {"exists before the source", commands::CreateLayout{other, vertical,
                                                            layout_froms::CopyFrom{missing}},
         command_errors::LayoutExists{}},
        {"unknown scene", commands::CreateLayout{missing, vertical, layout_froms::Empty{}},
         command_errors::UnknownNode{missing}},
        {"unknown source canvas",
         commands::CreateLayout{scene, vertical, layout_froms::CopyFrom{missing}},
         command_errors::UnknownNode{missing}},
        {"no source layout",
         commands::CreateLayout{scene, vertical, layout_froms::CopyFrom{vertical}},
         command_errors::NoLayout{}},
        {"remove main first", commands::RemoveLayout{missing, canvas},
         command_errors::MainCanvasFixed{}},
        {"remove unknown canvas", commands::RemoveLayout{scene, missing},
         command_errors::UnknownNode{missing}},
        {"remove unknown scene", commands::RemoveLayout{missing, vertical},
         command_errors::UnknownNode{missing}},
        {"remove nothing", commands::RemoveLayout{scene, vertical}, command_errors::NoLayout{}},
        {"unlink nothing", commands::UnlinkItem{missing}, command_errors::UnknownNode{missing}},
        {"zero side first", commands::SetLayoutFrame{missing, vertical, frame_sizes::Custom{0, 100}},
         command_errors::ValueOutOfRange{"frame size must be positive"}},
        {"nan side", commands::SetLayoutFrame{scene, canvas, frame_sizes::Custom{nan, 1}},
         command_errors::ValueOutOfRange{"frame size must be positive"}},
        {"frame unknown scene", commands::SetLayoutFrame{missing, canvas, frame_sizes::Canvas{}},
         command_errors::UnknownNode{missing}},
        {"frame no layout", commands::SetLayoutFrame{scene, vertical, frame_sizes::Canvas{}},
         command_errors::NoLayout{}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusal({row.command}), row.error);
    }
}

TEST_F(CommandLayout, RemovingALayoutFreesItsCopiesAndTakesItsLayerSettings) {
    const Uuid a = add_layer(free_at(0, 0));
    const Uuid b = add_layer(free_at(0, 0));
    ASSERT_TRUE(committed(edit({copy_to_vertical()})));
    const std::vector<Uuid> copies = layer_ids(scene, vertical);
    ASSERT_TRUE(committed(
        edit({commands::SetMoveItem{copies[1], MoveItem{}}})));
    state.replaced.insert_or_assign(copies[0], {"Old"});

    const auto events = edit_undo_redo({commands::RemoveLayout{scene, vertical}});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{ItemChangedEvent{a}, ItemChangedEvent{b},
                                        ItemRemovedEvent{scene, copies[0]},
                                        ItemRemovedEvent{scene, copies[1]},
                                        CanvasChangedEvent{vertical}}));
    EXPECT_EQ(layer(a).linked_item, std::nullopt);
    EXPECT_FALSE(scene_record(scene).move_items.contains(copies[1]));
    EXPECT_FALSE(state.replaced.contains(copies[0]));
}

TEST_F(CommandLayout, UnlinkingLetsThePartnerGoOnlyWhenItLinksBack) {
    const Uuid lone = add_layer(free_at(0, 0));
    const auto alone = applied(commands::UnlinkItem{lone});
    EXPECT_EQ(alone.events, std::vector<ChangeEvent>{ItemChangedEvent{lone}});
    EXPECT_EQ(alone.inverse, std::vector<Command>{commands::SetItemRaw{layer(lone)}});

    const Uuid first = add_layer(free_at(0, 0));
    const Uuid partner = add_layer(free_at(0, 0));
    const Uuid third = add_layer(free_at(0, 0));
    link(first, partner);
    link(partner, third);
    ASSERT_TRUE(committed(edit({commands::UnlinkItem{first}})));
    EXPECT_EQ(layer(first).linked_item, std::nullopt);
    EXPECT_EQ(layer(partner).linked_item, third);

    link(partner, first);
    link(first, partner);
    const auto events = edit_undo_redo({commands::UnlinkItem{first}});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{ItemChangedEvent{first}, ItemChangedEvent{partner}}));
    EXPECT_EQ(layer(partner).linked_item, std::nullopt);
}

TEST_F(CommandLayout, ARawLayoutKeepsIdsUniqueAndScenesOutOfThemselves) {
    const Uuid a = add_layer(free_at(0, 0));
    SceneLayout layout{.canvas = vertical, .frame = {}, .items = {layer(a)}};
    EXPECT_EQ(raw_refusal(commands::SetLayoutRaw{other, vertical, layout}),
              CommandError(command_errors::DuplicateId{a}));

    Item nested;
    nested.id = new_id();
    nested.content = item_contents::Scene{scene};
    ASSERT_TRUE(committed(edit({commands::AddItem{other, canvas, nested, std::nullopt}})));
    Item back;
    back.id = new_id();
    back.content = item_contents::Scene{other};
    EXPECT_EQ(raw_refusal(commands::SetLayoutRaw{scene, vertical,
                                                 SceneLayout{vertical, {}, {back}}}),
              CommandError(command_errors::Cycle{}));

    // Replacing a layout with itself reuses its own ids; the main canvas's layout may go.
    const SceneLayout main_layout = scene_record(scene).layouts.at(canvas);
    EXPECT_TRUE(apply_trusted({commands::SetLayoutRaw{scene, canvas, main_layout}}));
    EXPECT_TRUE(apply_trusted({commands::SetLayoutRaw{scene, canvas, std::nullopt}}));
    EXPECT_FALSE(scene_record(scene).layouts.contains(canvas));
}

}  // namespace
}  // namespace tandra
