#include <gtest/gtest.h>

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

class CommandAddToScenes : public LayerEditFixture {
  protected:
    Uuid new_scene(std::string name) {
        const Uuid id = new_id();
        EXPECT_TRUE(committed(
            edit({commands::CreateScene{.id = id, .name = std::move(name), .index = {}}})));
        return id;
    }
    Command add_to(Item item, std::vector<Uuid> scenes,
                   ScenePlacement place = ScenePlacement::as_given) {
        return commands::AddToScenes{
            .item = std::move(item), .scenes = std::move(scenes), .canvas = canvas, .place = place};
    }
    std::vector<Item> items_of(const Uuid& id) const {
        return scene_record(id).layouts.at(canvas).items;
    }
    Item nested(const Uuid& shown) const {
        Item item = free_layer();
        item.content = item_contents::Scene{shown};
        return item;
    }
};

TEST_F(CommandAddToScenes, EachSceneGetsOneCopyAndOnlyTheFirstKeepsTheId) {
    const Uuid b = new_scene("B");
    Item item = free_layer();
    item.linked_item = new_id();
    Item pinned = free_layer();
    pinned.pin_top = true;
    const Uuid pin = place(pinned);
    const auto events = without_committed(edit_undo_redo({add_to(item, {scene, scene, b})}));

    ASSERT_EQ(items_of(scene).size(), 2u);
    EXPECT_EQ(items_of(scene)[0].id, item.id);  // behind the pinned run
    EXPECT_EQ(items_of(scene)[1].id, pin);
    ASSERT_EQ(items_of(b).size(), 1u);
    const Item copy = items_of(b)[0];
    EXPECT_NE(copy.id, item.id);
    EXPECT_EQ(copy.linked_item, std::nullopt);
    EXPECT_EQ(items_of(scene)[0].linked_item, std::nullopt);
    EXPECT_EQ(events, (std::vector<ChangeEvent>{ItemAddedEvent{scene, item.id},
                                                ItemAddedEvent{b, copy.id}}));
}

TEST_F(CommandAddToScenes, ScenesThatWouldHoldThemselvesArePassedOver) {
    const Uuid a = new_scene("A");
    const Uuid b = new_scene("B");
    EXPECT_EQ(refusal({add_to(nested(a), {a})}), CommandError(command_errors::Cycle{}));
    // B shows A, so A inside B is fine but B inside A is not.
    ASSERT_TRUE(committed(edit({add_to(nested(a), {b})})));
    EXPECT_EQ(refusal({add_to(nested(b), {a})}), CommandError(command_errors::Cycle{}));

    const Item item = nested(a);
    ASSERT_TRUE(committed(edit({add_to(item, {a, scene})})));
    EXPECT_TRUE(items_of(a).empty());
    ASSERT_EQ(items_of(scene).size(), 1u);
    EXPECT_EQ(items_of(scene)[0].id, item.id);
}

TEST_F(CommandAddToScenes, CopiesAreCentredOrFittedToTheFrame) {
    const double a = 1920.0 / 1080.0;
    Item boxed = free_layer({0.1, 0.1});
    std::get<Free>(boxed.placement).transform.bounds =
        Bounds{.kind = BoundsKind::fill, .size = {0.2, 0.2}, .align = {0, 1}, .crop_to_bounds = true};
    Item full = free_layer();
    full.placement = FullCanvas{};
    // Centred and boxed to the whole frame.
    const auto boxed_at = [&](BoundsKind kind, std::pair<double, double> align, bool crop) {
        Transform t = transform_at({a * 0.5, 0.5});
        t.bounds = Bounds{.kind = kind, .size = {a, 1}, .align = align, .crop_to_bounds = crop};
        return Placement{Free{t}};
    };
    struct Row {
        Item item;
        ScenePlacement place;
        Placement expected;
    };
    const std::vector<Row> rows = {
        {free_layer({0.1, 0.1}), ScenePlacement::as_given, Free{transform_at({0.1, 0.1})}},
        {free_layer({0.1, 0.1}), ScenePlacement::centered, Free{transform_at({a * 0.5, 0.5})}},
        {free_layer({0.1, 0.1}), ScenePlacement::fit, boxed_at(BoundsKind::fit, {0.5, 0.5}, false)},
        {boxed, ScenePlacement::fit, boxed_at(BoundsKind::fill, {0, 1}, true)},
        {full, ScenePlacement::fit, FullCanvas{}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Uuid target = new_scene("Target " + std::to_string(i));
        ASSERT_TRUE(committed(edit({add_to(rows[i].item, {target}, rows[i].place)})));
        EXPECT_EQ(items_of(target).at(0).placement, rows[i].expected) << "row " << i;
    }
}

TEST_F(CommandAddToScenes, RefusalsComeInTheirOrder) {
    const Uuid unknown = new_id();
    const Uuid bare = new_id();
    ASSERT_TRUE(committed(edit({commands::CreateScene{.id = bare, .name = "Bare", .index = {}}})));
    ModelState without_layout = state;
    testing::edit_scene(without_layout, bare, [](Scene& s) { s.layouts.clear(); });

    struct Row {
        Command command;
        CommandError refusal;
    };
    const std::vector<Row> rows = {
        {add_to(divider_layer(), {}),
         command_errors::ValueOutOfRange{"a divider belongs to one scene; add it there"}},
        {add_to(free_layer(), {}), command_errors::ValueOutOfRange{"choose at least one scene"}},
        {commands::AddToScenes{.item = free_layer(), .scenes = {scene}, .canvas = unknown},
         command_errors::UnknownNode{unknown}},
        {add_to(free_layer(), {scene, unknown}), command_errors::UnknownNode{unknown}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(refusal({rows[i].command}), rows[i].refusal) << "row " << i;
    }
    // A planned add_item's own refusal is the command's: here the scene it would show is unknown.
    const Item missing = nested(unknown);
    EXPECT_EQ(refusal({add_to(missing, {scene})}), CommandError(command_errors::UnknownNode{unknown}));
    // A used id, from the first planned copy.
    const Uuid used = place(free_layer());
    Item again = free_layer();
    again.id = used;
    EXPECT_EQ(refusal({add_to(again, {scene})}), CommandError(command_errors::DuplicateId{used}));

    state = without_layout;
    EXPECT_EQ(refusal({add_to(free_layer(), {bare})}), CommandError(command_errors::NoLayout{}));
}

TEST_F(CommandAddToScenes, ASceneFirstShownOnAnotherCanvasGetsItsMainLayoutCopiedFirst) {
    const Uuid vertical = testing::add_canvas(state, "Vertical", canvas_roles::Vertical{});
    const Uuid kept = place(free_layer());
    const Item item = free_layer();
    const auto events = without_committed(edit_undo_redo({commands::AddToScenes{
        .item = item, .scenes = {scene}, .canvas = vertical, .place = ScenePlacement::as_given}}));

    const Scene& shown = scene_record(scene);
    ASSERT_TRUE(shown.layouts.contains(vertical));
    const std::vector<Item>& copied = shown.layouts.at(vertical).items;
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].linked_item, kept);  // the main layout's layer, copied with the layout
    EXPECT_EQ(copied[1].id, item.id);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back(), ChangeEvent(ItemAddedEvent{scene, item.id}));
}

}  // namespace
}  // namespace tandra
