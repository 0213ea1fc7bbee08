#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "tests/layer_edit_fixture.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::LayerEditFixture;
using edit_testing::without_committed;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

CommandError out_of_range(std::string text) {
    return command_errors::ValueOutOfRange{std::move(text)};
}

Look bordered() {
    Border border;
    border.width = 4;
    border.colors = {Rgba{1, 1, 1, 1}};
    Look look;
    look.border = border;
    return look;
}

LayerTransition fade(uint32_t ms) {
    LayerTransition t;
    t.duration_ms = ms;
    return t;
}

class CommandItemLook : public LayerEditFixture {
  protected:
    // Two layers linked to each other, as a layout copy leaves them.
    std::pair<Uuid, Uuid> linked_pair(bool first_visible, bool second_visible) {
        Item a = free_layer();
        Item b = free_layer();
        a.visible = first_visible;
        b.visible = second_visible;
        a.linked_item = b.id;
        b.linked_item = a.id;
        return {place(a), place(b)};
    }
    uint64_t shown_stamp(const Uuid& id) const {
        const ItemStamps* stamps = state.item_stamps.find(id);
        return stamps != nullptr ? stamps->shown : 0;
    }
};

TEST_F(CommandItemLook, BadValuesAreRefusedEvenForAnUnknownLayer) {
    struct Row {
        std::function<void(Look&)> change;
        std::string refusal;  // empty: accepted, so the unknown layer is reported
    };
    const std::vector<Row> rows = {
        {[](Look& l) { l.radius = 4097; }, "corner radius is 0–4096 px"},
        {[](Look& l) { l.radii = CornerRadii{0, 0, -1, 0}; }, "corner radius is 0–4096 px"},
        {[](Look& l) { l.border->width = 201; }, "border 0–200 px, glow 0–400 px"},
        {[](Look& l) { l.border->glow = nan; }, "border 0–200 px, glow 0–400 px"},
        {[](Look& l) { l.border->colors.clear(); }, "a border has 1 to 8 colors"},
        {[](Look& l) { l.border->colors.resize(9); }, "a border has 1 to 8 colors"},
        {[](Look& l) { l.border->colors[0].g = std::numeric_limits<float>::infinity(); },
         "a border's colors need finite channels"},
        {[](Look& l) { l.border->period_ms = 99; }, "a pulse or turn takes 0.1–60 s"},
        {[](Look& l) { l.border->period_ms = 60001; }, "a pulse or turn takes 0.1–60 s"},
        {[](Look& l) { l.border->ambient = 1.5; }, "a border borrows 0–100% of an ambient color"},
        {[](Look& l) { l.border->core = -0.1; }, "a neon tube's core brightness is 0–100%"},
        {[](Look& l) { l.border->thickness = 1.4; }, "a neon tube is 1.5–12 px thick"},
        {[](Look& l) { l.border->audio = BorderAudio{.max = 401}; },
         "a sound's glow adds 0–400 px, at most 400 px"},
        {[](Look& l) { l.border->audio = BorderAudio{.floor = 2}; },
         "the glow kept in silence is 0–100%"},
        {[](Look& l) { l.border->audio = BorderAudio{.release_ms = 0}; },
         "attack is 1–5000 ms, release 1–10000 ms"},
        {[](Look& l) { l.border->audio = BorderAudio{.threshold_db = -10}; },
         "silence is below -96 to -12 dBFS"},
        {[](Look& l) {
             l.border.reset();
             l.radius = 4096;
         },
         ""},
        {[](Look& l) {
             l.border->period_ms = 100;
             l.border->thickness = 12;
         },
         ""},
    };
    const Uuid unknown = new_id();
    const CommandError not_found = command_errors::UnknownNode{unknown};
    for (size_t i = 0; i < rows.size(); ++i) {
        Look look = bordered();
        rows[i].change(look);
        EXPECT_EQ(refusal({commands::SetItemLook{.item = unknown, .look = look}}),
                  rows[i].refusal.empty() ? not_found : out_of_range(rows[i].refusal))
            << "row " << i;
    }
    for (double opacity : {1.5, -0.1, nan}) {
        EXPECT_EQ(refusal({commands::SetItemOpacity{.item = unknown, .opacity = opacity}}),
                  out_of_range("opacity is 0–100%"));
    }
    for (double opacity : {0.0, 1.0}) {
        EXPECT_EQ(refusal({commands::SetItemOpacity{.item = unknown, .opacity = opacity}}),
                  not_found);
    }
    EXPECT_EQ(refusal({commands::SetItemTransition{.item = unknown, .transition = fade(20001)}}),
              out_of_range("A show or hide can take at most 20 s"));
}

TEST_F(CommandItemLook, OnlyOpacityAspectAndTransitionsRefuseADivider) {
    const Uuid divider = place(divider_layer());
    const CommandError refused = command_errors::DividerHasNoLayout{};
    EXPECT_EQ(refusal({commands::SetItemOpacity{.item = divider, .opacity = 0.5}}), refused);
    EXPECT_EQ(refusal({commands::SetItemKeepAspect{.item = divider, .keep_aspect = true}}),
              refused);
    EXPECT_EQ(refusal({commands::SetItemTransition{.item = divider, .transition = fade(300)}}),
              refused);
    const std::vector<Command> accepted = {
        commands::SetItemLook{.item = divider, .look = bordered()},
        commands::SetItemLocked{.item = divider, .locked = true},
        commands::SetItemBlend{.item = divider, .blend = BlendMode::screen},
        commands::SetItemLabel{.item = divider, .label = "Group"},
        commands::SetItemFreezeOnAir{.item = divider, .freeze_on_air = true},
        commands::SetItemClip{.item = divider, .clip = {.to_below = true}},
    };
    for (const Command& command : accepted) {
        EXPECT_TRUE(committed(edit({command}))) << command_name(command);
    }
}

TEST_F(CommandItemLook, EachChangeIsStoredAndUndoneWholly) {
    const Uuid id = place(free_layer());
    struct Row {
        Command command;
        std::function<bool(const Item&)> stored;
    };
    const std::vector<Row> rows = {
        {commands::SetItemLook{.item = id, .look = bordered()},
         [](const Item& i) { return i.look == bordered(); }},
        {commands::SetItemLocked{.item = id, .locked = true},
         [](const Item& i) { return i.locked; }},
        {commands::SetItemBlend{.item = id, .blend = BlendMode::darken},
         [](const Item& i) { return i.blend == BlendMode::darken; }},
        {commands::SetItemOpacity{.item = id, .opacity = 0.25},
         [](const Item& i) { return i.opacity == 0.25; }},
        {commands::SetItemLabel{.item = id, .label = "  Host  "},
         [](const Item& i) { return i.label == "Host"; }},
        {commands::SetItemLabel{.item = id, .label = "   "},
         [](const Item& i) { return !i.label; }},
        {commands::SetItemKeepAspect{.item = id, .keep_aspect = false},
         [](const Item& i) { return i.keep_aspect == false; }},
        {commands::SetItemFreezeOnAir{.item = id, .freeze_on_air = true},
         [](const Item& i) { return i.freeze_on_air; }},
        {commands::SetItemClip{.item = id, .clip = {.to_below = true, .keep_inside = -5}},
         [](const Item& i) { return i.clip == Clip{true, 0}; }},
        {commands::SetItemClip{.item = id, .clip = {.to_below = false, .keep_inside = 5000}},
         [](const Item& i) { return i.clip == Clip{false, 4096}; }},
        {commands::SetItemClip{.item = id, .clip = {.to_below = false, .keep_inside = nan}},
         [](const Item& i) { return i.clip == Clip{false, 0}; }},
        {commands::SetItemTransition{.item = id, .show = false, .transition = fade(300)},
         [](const Item& i) { return i.transitions.hide == fade(300) && !i.transitions.show; }},
    };
    for (const Row& row : rows) {
        // A label of spaces only changes nothing, yet is reported like any other change.
        EXPECT_EQ(without_committed(edit_undo_redo({row.command})),
                  std::vector<ChangeEvent>{ItemChangedEvent{id}})
            << command_name(row.command);
        EXPECT_TRUE(row.stored(record(id))) << command_name(row.command);
        ASSERT_TRUE(committed(undo_last(state, history, clock)));
    }
}

TEST_F(CommandItemLook, OpacityStopsARunningFadeButNotTheMove) {
    Item moving = free_layer();
    moving.motion = Motion{.from_placement = Free{},
                           .from_crop = {},
                           .from_opacity = 0.0,
                           .started_ms = 0,
                           .duration_ms = 500,
                           .easing = {}};
    const Uuid id = place(moving);
    ASSERT_TRUE(committed(edit({commands::SetItemOpacity{.item = id, .opacity = 0.5}})));
    ASSERT_TRUE(record(id).motion);
    EXPECT_EQ(record(id).motion->from_opacity, std::nullopt);
    EXPECT_EQ(record(id).motion->duration_ms, 500u);
}

TEST_F(CommandItemLook, VisibilityCarriesOverToTheLinkedLayerAndStampsOnlyAShow) {
    struct Row {
        bool first_visible, second_visible, visible;
        size_t changed;  // 1: the linked layer is left alone
        bool shown;      // the first layer goes from hidden to shown
    };
    const std::vector<Row> rows = {
        {false, true, true, 1, true},  {true, false, true, 2, false},
        {false, false, true, 2, true}, {true, true, true, 1, false},
        {true, true, false, 2, false},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const auto [a, b] = linked_pair(row.first_visible, row.second_visible);
        ModelState copy = state;
        auto applied = apply_command(
            copy, commands::SetItemVisible{.item = a, .visible = row.visible, .animate = true},
            clock);
        ASSERT_TRUE(applied) << "row " << i;
        std::vector<ChangeEvent> expected{ItemVisibilityChangedEvent{a, row.visible, true}};
        if (row.changed == 2) {
            expected.push_back(ItemVisibilityChangedEvent{b, row.visible, true});
        }
        EXPECT_EQ(applied->events, expected) << "row " << i;
        EXPECT_EQ(applied->inverse.size(), row.changed) << "row " << i;
        const ItemStamps* sa = copy.item_stamps.find(a);
        const ItemStamps* sb = copy.item_stamps.find(b);
        EXPECT_EQ(sa != nullptr && sa->shown > 0, row.shown) << "row " << i;
        EXPECT_EQ(sb != nullptr && sb->shown > 0, row.shown && row.changed == 2) << "row " << i;
        ASSERT_TRUE(committed(edit({commands::SetItemVisible{.item = a, .visible = row.visible}})));
        EXPECT_EQ(record(a).visible, row.visible);
        EXPECT_EQ(record(b).visible, row.changed == 2 ? row.visible : row.second_visible);
    }
}

TEST_F(CommandItemLook, ShowingStartsTheShowTransitionAndUndoPutsTheRecordBack) {
    Item hidden = free_layer();
    hidden.visible = false;
    hidden.transitions.show = fade(400);
    const Uuid id = place(hidden);
    const Item before = record(id);
    const uint64_t floor = next_stamp();
    ASSERT_TRUE(committed(edit({commands::SetItemVisible{.item = id, .visible = true}})));
    const Item shown = record(id);
    ASSERT_TRUE(shown.reveal);
    EXPECT_TRUE(shown.reveal->showing);
    EXPECT_EQ(shown.reveal->transition, fade(400));
    const uint64_t stamp = shown_stamp(id);
    EXPECT_GT(stamp, floor);

    // Undo puts the record back but not the stamp, which only ever grows.
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_EQ(record(id), before);
    EXPECT_EQ(shown_stamp(id), stamp);
}

TEST_F(CommandItemLook, FreezingAndTransitionsCarryOverToTheLinkedLayer) {
    const auto [a, b] = linked_pair(true, true);
    ASSERT_TRUE(committed(edit({commands::SetItemFreezeOnAir{.item = b, .freeze_on_air = true}})));
    // The linked layer already holds the value, so only the layer itself changes.
    auto again = apply_alone(commands::SetItemFreezeOnAir{.item = a, .freeze_on_air = true});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->events, std::vector<ChangeEvent>{ItemChangedEvent{a}});

    EXPECT_EQ(without_committed(edit_undo_redo(
                  {commands::SetItemTransition{.item = a, .show = true, .transition = fade(250)}})),
              (std::vector<ChangeEvent>{ItemChangedEvent{a}, ItemChangedEvent{b}}));
    EXPECT_EQ(record(b).transitions.show, fade(250));
    ASSERT_TRUE(committed(
        edit({commands::SetItemTransition{.item = a, .show = true, .transition = std::nullopt}})));
    EXPECT_EQ(record(a).transitions.show, std::nullopt);
    EXPECT_EQ(record(b).transitions.show, std::nullopt);

    // A link to itself or to a layer that is gone: the layer alone.
    Item self = free_layer();
    self.linked_item = self.id;
    Item lost = free_layer();
    lost.linked_item = new_id();
    for (const Uuid& id : {place(self), place(lost)}) {
        auto alone = apply_alone(commands::SetItemVisible{.item = id, .visible = false});
        ASSERT_TRUE(alone);
        EXPECT_EQ(alone->inverse.size(), 1u);
    }
}

}  // namespace
}  // namespace tandra
