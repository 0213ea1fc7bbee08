#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/commands/command.h"
#include "model/commands/command_rules.h"
#include "tests/edit_test_support.h"

namespace tandra {
namespace {

MoveItem skipped_move() {
    MoveItem item;
    item.skip = true;
    return item;
}

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::events_of;
using edit_testing::without_committed;

class CommandScenes : public EditFixture {
  protected:
    Uuid add_scene(std::string name, std::optional<uint64_t> index = std::nullopt) {
        const Uuid id = new_id();
        EXPECT_TRUE(committed(
            edit({commands::CreateScene{.id = id, .name = std::move(name), .index = index}})));
        return id;
    }
    Uuid add_divider(std::optional<std::string> name = std::nullopt) {
        const Uuid id = new_id();
        EXPECT_TRUE(committed(edit({commands::CreateSceneDivider{
            .id = id, .name = std::move(name), .index = std::nullopt}})));
        return id;
    }
    // Puts a layer straight into a layout, as a loaded collection would have it.
    Uuid put_item(const Uuid& in, const Uuid& on_canvas, ItemContent content) {
        Item item;
        item.id = new_id();
        item.content = std::move(content);
        const Uuid id = item.id;
        Scene* target = *scene_mut(state, in);
        target->layouts[on_canvas].canvas = on_canvas;
        target->layouts[on_canvas].items.push_back(std::move(item));
        return id;
    }
    std::vector<Uuid> order() const { return {state.scene_order.begin(), state.scene_order.end()}; }
};

TEST_F(CommandScenes, ANewSceneTakesItsPlaceInTheSceneList) {
    const Uuid last = add_scene("Last");
    const Uuid first = add_scene("First", 0);
    const Uuid past = add_scene("Past", 99);
    EXPECT_EQ(order(), (std::vector<Uuid>{first, scene, last, past}));

    const Uuid id = new_id();
    const auto events = edit_undo_redo({commands::CreateScene{.id = id, .name = "New", .index = 1}});
    EXPECT_EQ(without_committed(events), std::vector<ChangeEvent>{NodeCreatedEvent{id}});
    const Scene& made = scene_record(id);
    ASSERT_EQ(made.layouts.size(), 1u);
    EXPECT_EQ(made.layouts.begin()->first, canvas);
    EXPECT_EQ(made.next_item_id, 1);
}

TEST_F(CommandScenes, ANewSceneNeedsAFreeIdAndName) {
    const Uuid camera = add_source("Camera");
    EXPECT_EQ(refusal({commands::CreateScene{.id = camera, .name = "X", .index = std::nullopt}}),
              CommandError(command_errors::DuplicateId{camera}));
    EXPECT_EQ(refusal({commands::CreateScene{.id = new_id(), .name = "CAMERA", .index = {}}}),
              CommandError(command_errors::NameTaken{"CAMERA"}));
    EXPECT_EQ(refusal({commands::CreateScene{.id = new_id(), .name = " ", .index = {}}}),
              CommandError(command_errors::InvalidName{"a name can't be empty"}));
}

TEST_F(CommandScenes, ADuplicateCopiesLayersFiltersAndPairsIntoTheSceneList) {
    const Uuid camera = add_source("Camera");
    const Uuid vertical = new_id();
    const Uuid before = add_divider("Before");
    const Uuid original = add_scene("B");
    const Uuid after = add_divider("After");
    const Uuid a = add_scene("A");
    const Uuid c = add_scene("C");

    const Uuid main_item = put_item(original, canvas, item_contents::Source{camera});
    const Uuid linked = put_item(original, vertical, item_contents::Source{camera});
    const Uuid outside = put_item(a, canvas, item_contents::Source{camera});
    Scene* b = *scene_mut(state, original);
    for (auto& [_, layout] : b->layouts) {
        for (Item& item : layout.items) {
            item.linked_item = item.id == main_item ? linked : main_item;
            item.motion = Motion{};
        }
    }
    b->layouts[vertical].items.push_back(Item{});
    Item& far = b->layouts[vertical].items.back();
    far.id = new_id();
    far.linked_item = outside;
    auto filter = [](std::string name) {
        Filter f;
        f.id = new_id();
        f.name = std::move(name);
        f.type_id = "tandra.filter.blur";
        return f;
    };
    b->filters = {filter("Blur"), filter("Key")};
    b->move_items.emplace(main_item, skipped_move());
    b->next_item_id = 7;
    Transition fade;
    fade.duration_ms = 300;
    state.transition_pairs.insert_or_assign({a, original}, fade);
    state.transition_pairs.insert_or_assign({original, c}, fade);

    const Uuid copy = new_id();
    const auto events = edit_undo_redo(
        {commands::DuplicateScene{.scene = original, .id = copy, .name = "B copy", .index = {}}});
    EXPECT_EQ(order(), (std::vector<Uuid>{scene, before, original, copy, after, a, c}));

    const Scene& made = scene_record(copy);
    ASSERT_EQ(made.layouts.size(), 2u);
    const Item& main_copy = made.layouts.at(canvas).items.at(0);
    const Item& linked_copy = made.layouts.at(vertical).items.at(0);
    const Item& far_copy = made.layouts.at(vertical).items.at(1);
    EXPECT_NE(main_copy.id, main_item);
    EXPECT_EQ(main_copy.linked_item, linked_copy.id);
    EXPECT_EQ(linked_copy.linked_item, main_copy.id);
    EXPECT_EQ(far_copy.linked_item, std::nullopt);
    EXPECT_EQ(main_copy.motion, std::nullopt);
    EXPECT_EQ(main_copy.content, ItemContent(item_contents::Source{camera}));
    EXPECT_EQ(made.next_item_id, 7);
    ASSERT_EQ(made.filters.size(), 2u);
    EXPECT_NE(made.filters[0].id, scene_record(original).filters[0].id);
    EXPECT_EQ(made.filters[1].name, "Key");
    EXPECT_EQ(made.move_items, (std::map<Uuid, MoveItem>{{main_copy.id, skipped_move()}}));
    EXPECT_NE(state.transition_pairs.find({a, copy}), nullptr);
    EXPECT_EQ(state.transition_pairs.find({copy, c}), nullptr);

    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{NodeCreatedEvent{copy},
                                        ItemAddedEvent{copy, main_copy.id},
                                        ItemAddedEvent{copy, linked_copy.id},
                                        ItemAddedEvent{copy, far_copy.id},
                                        FilterChainChangedEvent{copy},
                                        TransitionChangedEvent{copy}}));
}

TEST_F(CommandScenes, ARefusedDuplicateMakesNothing) {
    const Uuid camera = add_source("Camera");
    EXPECT_EQ(refusal({commands::DuplicateScene{.scene = scene, .id = new_id(), .name = "camera",
                                                .index = {}}}),
              CommandError(command_errors::NameTaken{"camera"}));
    EXPECT_EQ(refusal({commands::DuplicateScene{.scene = scene, .id = camera, .name = "Copy",
                                                .index = {}}}),
              CommandError(command_errors::DuplicateId{camera}));
    EXPECT_EQ(refusal({commands::DuplicateScene{.scene = camera, .id = new_id(), .name = "Copy",
                                                .index = {}}}),
              CommandError(command_errors::UnknownNode{camera}));
}

TEST_F(CommandScenes, MovingASceneIsUndoneToItsOldPlace) {
    const Uuid second = add_scene("Second");
    const Uuid divider = add_divider();
    edit_undo_redo({commands::MoveScene{.scene = divider, .to_index = 0}});
    EXPECT_EQ(order(), (std::vector<Uuid>{divider, scene, second}));
    ASSERT_TRUE(committed(edit({commands::MoveScene{.scene = divider, .to_index = 40}})));
    EXPECT_EQ(order(), (std::vector<Uuid>{scene, second, divider}));

    // A scene missing from the list cannot be moved.
    state.scene_order = std::move(state.scene_order).erase(1);
    EXPECT_EQ(refusal({commands::MoveScene{.scene = second, .to_index = 0}}),
              CommandError(command_errors::UnknownNode{second}));
}

TEST_F(CommandScenes, DividerNamesAreTrimmedAndMayBeAbsent) {
    const Uuid blank = add_divider("   ");
    EXPECT_EQ((*state.scene_dividers.find(blank))->name, std::nullopt);
    const Uuid divider = add_divider(" Live ");
    EXPECT_EQ((*state.scene_dividers.find(divider))->name, "Live");
    const auto events = edit_undo_redo({commands::SetDividerName{.id = divider, .name = {}}});
    EXPECT_EQ(without_committed(events), std::vector<ChangeEvent>{DividerChangedEvent{divider}});
    EXPECT_EQ((*state.scene_dividers.find(divider))->name, std::nullopt);
    EXPECT_EQ(refusal({commands::SetDividerName{.id = scene, .name = "x"}}),
              CommandError(command_errors::UnknownNode{scene}));
}

TEST_F(CommandScenes, ASplitRowBelongsToItsSourceAndGoesWithIt) {
    const Uuid mic = add_source("Mic", "tandra.audio_input");
    const Uuid row = new_id();
    EXPECT_EQ(refusal({commands::CreateSplitRow{.id = row, .parent = scene, .name = "Row",
                                                .props = {}, .audio = {}}}),
              CommandError(command_errors::UnknownNode{scene}));
    edit_undo_redo(
        {commands::CreateSplitRow{.id = row, .parent = mic, .name = "Row", .props = {}, .audio = {}}});
    EXPECT_EQ(source(row).owner, mic);
    EXPECT_TRUE(std::holds_alternative<audio_presences::Present>(source(row).audio_presence));

    const auto events = edit_undo_redo({commands::DeleteNode{.id = mic}});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{NodeDeletedEvent{mic}, NodeDeletedEvent{row}}));
    EXPECT_FALSE(state.sources.contains(row));
}

TEST_F(CommandScenes, DeletingASceneMovesProgramAndTakesItsLayersAlong) {
    const Uuid camera = add_source("Camera");
    const Uuid other = add_scene("Other");
    const Uuid third = add_scene("Third");
    const Uuid nested_1 = put_item(other, canvas, item_contents::Scene{scene});
    put_item(third, canvas, item_contents::Source{camera});
    const Uuid nested_2 = put_item(third, canvas, item_contents::Scene{scene});
    state.preview = scene;

    const auto events = edit_undo_redo({commands::DeleteNode{.id = scene}});
    EXPECT_EQ(*state.program.find(canvas), other);
    EXPECT_EQ(state.preview, std::nullopt);
    EXPECT_EQ(scene_record(third).layouts.at(canvas).items.size(), 1u);
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{ProgramChangedEvent{canvas, other},
                                        PreviewChangedEvent{std::nullopt},
                                        ItemRemovedEvent{other, nested_1},
                                        ItemRemovedEvent{third, nested_2},
                                        NodeDeletedEvent{scene}}));
}

TEST_F(CommandScenes, TheLastSceneStays) {
    add_divider("Only dividers besides");
    EXPECT_EQ(refusal({commands::DeleteNode{.id = scene}}),
              CommandError(command_errors::LastScene{}));
    EXPECT_EQ(refusal({commands::DeleteNode{.id = canvas}}),
              CommandError(command_errors::UnknownNode{canvas}));
}

TEST_F(CommandScenes, ASourceDeletedWithItsAliasesComesBackWithThem) {
    const Uuid camera = add_source("Camera");
    ASSERT_TRUE(committed(edit({commands::Rename{.id = camera, .name = "Cam"}})));
    put_item(scene, canvas, item_contents::Source{camera});
    edit_undo_redo({commands::DeleteNode{.id = camera}});
    EXPECT_TRUE(state.aliases.empty());
}

TEST_F(CommandScenes, SceneNestingIsFoundOnEveryCanvas) {
    const Uuid a = add_scene("A");
    const Uuid b = add_scene("B");
    put_item(a, new_id(), item_contents::Scene{b});
    EXPECT_TRUE(scene_reaches(state, a, a));
    EXPECT_TRUE(scene_reaches(state, a, b));
    EXPECT_FALSE(scene_reaches(state, b, a));
}

}  // namespace
}  // namespace tandra
