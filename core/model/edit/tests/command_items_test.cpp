#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "tests/edit_test_support.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::events_of;
using edit_testing::without_committed;

class CommandItems : public EditFixture {
  protected:
    CommandItems() { camera = add_source("Camera"); }

    Item layer(ItemContent content, bool pinned = false) {
        Item item;
        item.id = new_id();
        item.content = std::move(content);
        item.pin_top = pinned;
        return item;
    }
    Item camera_layer(bool pinned = false) { return layer(item_contents::Source{camera}, pinned); }
    Command add(Item item, std::optional<uint64_t> index = std::nullopt,
                std::optional<Uuid> into = std::nullopt) {
        return commands::AddItem{.scene = into.value_or(scene),
                                 .canvas = canvas,
                                 .item = std::move(item),
                                 .index = index};
    }
    Uuid add_layer(Item item, std::optional<uint64_t> index = std::nullopt) {
        const Uuid id = item.id;
        EXPECT_TRUE(committed(edit({add(std::move(item), index)})));
        return id;
    }
    std::vector<Uuid> layers() const {
        std::vector<Uuid> ids;
        for (const Item& item : scene_record(scene).layouts.at(canvas).items) {
            ids.push_back(item.id);
        }
        return ids;
    }
    const Item& layer_record(const Uuid& id) const {
        for (const Item& item : scene_record(scene).layouts.at(canvas).items) {
            if (item.id == id) {
                return item;
            }
        }
        static const Item none;
        return none;
    }

    Uuid camera;
};

TEST_F(CommandItems, NewLayersStayInFrontOfThePinnedRun) {
    const Uuid back = add_layer(camera_layer());
    const Uuid pin_1 = add_layer(camera_layer(true));
    const Uuid pin_2 = add_layer(camera_layer(true));
    const Uuid front = add_layer(camera_layer());
    EXPECT_EQ(layers(), (std::vector<Uuid>{back, front, pin_1, pin_2}));
    const Uuid at_back = add_layer(camera_layer(), 0);
    const Uuid past_end = add_layer(camera_layer(true), 99);
    EXPECT_EQ(layers(), (std::vector<Uuid>{at_back, back, front, pin_1, pin_2, past_end}));

    Item full = camera_layer();
    full.placement = FullCanvas{};
    const Uuid filled = add_layer(full, 0);
    EXPECT_TRUE(layer_record(filled).pin_top);
    EXPECT_EQ(layers()[3], filled);
}

TEST_F(CommandItems, LayersAreNumberedPerSceneAndUndoGivesTheNumberBack) {
    const Uuid first = add_layer(camera_layer());
    EXPECT_EQ(layer_record(first).scene_item_id, 1);
    const Item second = camera_layer();
    const auto events = edit_undo_redo({add(second)});
    EXPECT_EQ(without_committed(events), (std::vector<ChangeEvent>{ItemAddedEvent{scene, second.id}}));
    EXPECT_EQ(layer_record(second.id).scene_item_id, 2);
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_EQ(scene_record(scene).next_item_id, 2);
}

TEST_F(CommandItems, ALayerIsRefusedInThisOrder) {
    const Uuid used = add_layer(camera_layer());
    Item again = camera_layer();
    again.id = used;
    EXPECT_EQ(refusal({add(again)}), CommandError(command_errors::DuplicateId{used}));
    Item on_canvas_id = camera_layer();
    on_canvas_id.id = canvas;
    EXPECT_EQ(refusal({add(on_canvas_id)}), CommandError(command_errors::DuplicateId{canvas}));

    const Uuid missing = new_id();
    EXPECT_EQ(refusal({add(layer(item_contents::Source{missing}))}),
              CommandError(command_errors::UnknownNode{missing}));
    EXPECT_EQ(refusal({add(layer(item_contents::Scene{scene}))}),
              CommandError(command_errors::Cycle{}));
    EXPECT_EQ(refusal({add(camera_layer(), std::nullopt, missing)}),
              CommandError(command_errors::UnknownNode{missing}));
    EXPECT_EQ(refusal({commands::AddItem{.scene = scene, .canvas = missing,
                                         .item = camera_layer(), .index = {}}}),
              CommandError(command_errors::NoLayout{}));

    // A library item shows only through its library.
    const Uuid row = new_id();
    ASSERT_TRUE(committed(edit({commands::CreateSplitRow{
        .id = row, .parent = camera, .name = "Row", .props = {}, .audio = {}}})));
    EXPECT_EQ(refusal({add(layer(item_contents::Source{row}))}),
              CommandError(command_errors::InLibrary{
                  "\"Row\" is an item of the \"Camera\" library; it shows only there"}));
}

TEST_F(CommandItems, ARemovedLayerComesBackWhereItStood) {
    const Uuid a = add_layer(camera_layer());
    const Uuid pinned = add_layer(camera_layer(true));
    const Uuid b = add_layer(camera_layer());
    const auto events = edit_undo_redo({commands::RemoveItem{.item = a}});
    EXPECT_EQ(without_committed(events), (std::vector<ChangeEvent>{ItemRemovedEvent{scene, a}}));
    EXPECT_EQ(layers(), (std::vector<Uuid>{b, pinned}));
    EXPECT_EQ(refusal({commands::RemoveItem{.item = a}}),
              CommandError(command_errors::UnknownNode{a}));
}

TEST_F(CommandItems, ReorderingKeepsPinnedLayersInTheirRun) {
    const Uuid a = add_layer(camera_layer());
    const Uuid b = add_layer(camera_layer());
    const Uuid pin_1 = add_layer(camera_layer(true));
    const Uuid pin_2 = add_layer(camera_layer(true));
    edit_undo_redo({commands::ReorderItem{.item = pin_2, .to_index = 0}});
    EXPECT_EQ(layers(), (std::vector<Uuid>{a, b, pin_2, pin_1}));
    ASSERT_TRUE(committed(edit({commands::ReorderItem{.item = a, .to_index = 99}})));
    EXPECT_EQ(layers(), (std::vector<Uuid>{b, a, pin_2, pin_1}));
}

TEST_F(CommandItems, RestartingPlaysTheShowTransitionAgainAndDrawsAStamp) {
    Item hidden = camera_layer();
    hidden.visible = false;
    const Uuid hidden_id = add_layer(hidden);
    const Item before = layer_record(hidden_id);
    const uint64_t stamp_floor = next_stamp();
    auto events = edit({commands::RestartItem{.item = hidden_id}});
    EXPECT_EQ(without_committed(events_of(events)),
              std::vector<ChangeEvent>{ItemChangedEvent{hidden_id}});
    EXPECT_EQ(layer_record(hidden_id), before);
    ASSERT_NE(state.item_stamps.find(hidden_id), nullptr);
    EXPECT_GT(state.item_stamps.find(hidden_id)->restart, stamp_floor);
    EXPECT_EQ(state.item_stamps.find(hidden_id)->shown, 0u);

    // A visible layer without a show transition ends any running reveal.
    Item shown = camera_layer();
    shown.reveal = Reveal{};
    const Uuid shown_id = add_layer(shown);
    ASSERT_TRUE(committed(edit({commands::RestartItem{.item = shown_id}})));
    EXPECT_EQ(layer_record(shown_id).reveal, std::nullopt);
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_NE(layer_record(shown_id).reveal, std::nullopt);
}

TEST_F(CommandItems, ARawLayerReplacesTheRecordInPlace) {
    const Uuid a = add_layer(camera_layer());
    Item changed = layer_record(a);
    changed.label = "Renamed";
    auto applied =
        apply_command_list(state, "raw", {commands::SetItemRaw{.item = changed}}, true, clock);
    ASSERT_TRUE(applied);
    EXPECT_EQ(without_committed(applied->events),
              (std::vector<ChangeEvent>{ItemChangedEvent{a}, ItemTransformChangedEvent{a}}));
    EXPECT_EQ(layer_record(a), changed);
    auto counter = apply_command_list(
        state, "n", {commands::SetNextItemId{.scene = scene, .value = 40}}, true, clock);
    ASSERT_TRUE(counter);
    EXPECT_EQ(without_committed(counter->events).size(), 0u);
    EXPECT_EQ(scene_record(scene).next_item_id, 40);
}

}  // namespace
}  // namespace tandra
