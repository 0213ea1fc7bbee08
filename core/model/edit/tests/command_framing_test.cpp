#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "tests/layer_edit_fixture.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::LayerEditFixture;
using edit_testing::rejection_of;
using edit_testing::transform_at;
using edit_testing::without_committed;

constexpr Easing cubic_in_out{.curve = Curve::cubic, .mode = EaseMode::in_out};
constexpr Easing bounce_out{.curve = Curve::bounce, .mode = EaseMode::out};

Framing framing(Uuid id, std::string name, Placement placement, std::optional<double> opacity,
                uint32_t duration_ms, Easing easing = cubic_in_out) {
    return Framing{.id = id,
                   .name = std::move(name),
                   .placement = std::move(placement),
                   .crop = {},
                   .opacity = opacity,
                   .duration_ms = duration_ms,
                   .easing = easing};
}

Placement at(double x) {
    return Free{transform_at({x, 0})};
}

// A layer in a move from x = 0 (opacity 0) to x = 1 (opacity 0.8) over 1000 to 2000 ms, with a free
// framing, one without opacity or move, and one over the whole frame kept from an older file
// with a move longer than a minute.
class CommandFraming : public LayerEditFixture {
  protected:
    CommandFraming() {
        Item item = free_layer({1, 0});
        item.opacity = 0.8;
        item.motion = Motion{.from_placement = at(0),
                             .from_crop = {},
                             .from_opacity = 0.0,
                             .started_ms = 1000,
                             .duration_ms = 1000,
                             .easing = {}};
        item.framings = {wide_framing, close_framing, legacy_framing};
        layer = place(item);

        Item fills = free_layer();
        fills.placement = FullCanvas{};
        fills.framings = {wide_framing, legacy_framing};
        locked = place(fills);
        other = place(free_layer());
        divider = place(divider_layer());
    }

    const Uuid wide = new_id();
    const Uuid close = new_id();
    const Uuid legacy = new_id();
    const Framing wide_framing = framing(wide, "Wide", at(3), 0.2, 400, bounce_out);
    const Framing close_framing = framing(close, "Close", at(5), std::nullopt, 0);
    const Framing legacy_framing = framing(legacy, "Legacy", FullCanvas{}, std::nullopt, 120000);
    Uuid layer;
    Uuid locked;
    Uuid other;
    Uuid divider;
};

TEST_F(CommandFraming, EachCommandChangesTheLayerAndIsUndoneAndRedoneWholly) {
    const Uuid fresh = new_id();
    const std::vector<ChangeEvent> item_changed = {ItemChangedEvent{layer}};
    const std::vector<ChangeEvent> moved = {ItemTransformChangedEvent{layer}};
    struct Row {
        Command command;
        std::vector<ChangeEvent> events;
        std::function<void(const Item&)> check;
    };
    const std::vector<Row> rows = {
        // The stored targets, not the position half-way through the move.
        {commands::SaveFraming{.item = layer, .id = fresh, .name = "  Medium\t"}, item_changed,
         [&](const Item& i) {
             EXPECT_EQ(i.framings.back(), framing(fresh, "Medium", at(1), 0.8, 600));
         }},
        {commands::SaveFraming{.item = layer,
                               .id = fresh,
                               .name = "Slow",
                               .easing = bounce_out,
                               .duration_ms = 120000},
         item_changed,
         [&](const Item& i) {
             EXPECT_EQ(i.framings.back(), framing(fresh, "Slow", at(1), 0.8, 60000, bounce_out));
         }},
        {commands::SaveFraming{.item = other, .id = fresh, .name = "wide"},
         {ItemChangedEvent{other}},
         [&](const Item&) { EXPECT_EQ(record(other).framings.back().name, "wide"); }},
        // Its own name in another case is no clash.
        {commands::UpdateFraming{.item = layer, .framing = close, .name = " CLOSE "}, item_changed,
         [&](const Item& i) { EXPECT_EQ(i.framings[1].name, "CLOSE"); }},
        {commands::UpdateFraming{.item = layer,
                                 .framing = wide,
                                 .recapture = true,
                                 .easing = Easing{},
                                 .duration_ms = 60000},
         item_changed,
         [&](const Item& i) {
             EXPECT_EQ(i.framings[0], framing(wide, "Wide", at(1), 0.8, 60000, Easing{}));
         }},
        {commands::DeleteFraming{.item = layer, .framing = close}, item_changed,
         [&](const Item& i) {
             EXPECT_EQ(i.framings, (std::vector<Framing>{wide_framing, legacy_framing}));
         }},
        // From where the layer is seen half-way, opacity included.
        {commands::MoveToFraming{.item = layer, .framing = wide, .started_ms = 1500}, moved,
         [&](const Item& i) {
             EXPECT_EQ(i.placement, at(3));
             EXPECT_EQ(i.opacity, 0.2);
             EXPECT_EQ(i.motion, (Motion{.from_placement = at(0.5),
                                         .from_crop = {},
                                         .from_opacity = 0.4,
                                         .started_ms = 1500,
                                         .duration_ms = 400,
                                         .easing = bounce_out}));
         }},
        // No duration: a jump; no opacity: the opacity stays.
        {commands::MoveToFraming{.item = layer, .framing = close}, moved,
         [&](const Item& i) {
             EXPECT_EQ(i.placement, at(5));
             EXPECT_EQ(i.opacity, 0.8);
             EXPECT_EQ(i.motion, std::nullopt);
         }},
        // After the running move ended; the older file's long move is cut to a minute.
        {commands::MoveToFraming{.item = layer, .framing = legacy, .started_ms = 5000}, moved,
         [&](const Item& i) {
             EXPECT_EQ(i.placement, Placement{FullCanvas{}});
             EXPECT_EQ(i.motion, (Motion{.from_placement = at(1),
                                         .from_crop = {},
                                         .from_opacity = std::nullopt,
                                         .started_ms = 5000,
                                         .duration_ms = 60000,
                                         .easing = cubic_in_out}));
         }},
        {commands::MoveToFraming{.item = locked, .framing = legacy},
         {ItemTransformChangedEvent{locked}},
         [&](const Item&) {
             const std::optional<Motion> motion = record(locked).motion;
             ASSERT_TRUE(motion);
             EXPECT_EQ(motion->duration_ms, 60000u);
         }},
    };
    for (const Row& row : rows) {
        const std::string name(command_name(row.command));
        EXPECT_EQ(without_committed(edit_undo_redo({row.command})), row.events) << name;
        SCOPED_TRACE(name);
        row.check(record(layer));
        ASSERT_TRUE(committed(undo_last(state, history, clock))) << name;
    }
}

TEST_F(CommandFraming, RefusalsComeInTheirOrder) {
    const Uuid unknown = new_id();
    const Uuid fresh = new_id();
    const CommandError no_name = command_errors::InvalidName{"a framing needs a name"};
    struct Row {
        Command command;
        CommandError refusal;
    };
    const std::vector<Row> rows = {
        {commands::SaveFraming{.item = unknown, .id = color, .name = ""},
         command_errors::DuplicateId{color}},
        {commands::SaveFraming{.item = unknown, .id = fresh, .name = ""},
         command_errors::UnknownNode{unknown}},
        {commands::SaveFraming{.item = divider, .id = fresh, .name = ""},
         command_errors::DividerHasNoLayout{}},
        {commands::SaveFraming{.item = layer, .id = wide, .name = ""},
         command_errors::DuplicateId{wide}},
        {commands::SaveFraming{.item = layer, .id = fresh, .name = " \t "}, no_name},
        {commands::SaveFraming{.item = layer, .id = fresh, .name = " WIDE "},
         command_errors::NameTaken{"WIDE"}},
        {commands::UpdateFraming{.item = unknown, .framing = wide},
         command_errors::UnknownNode{unknown}},
        {commands::UpdateFraming{.item = layer, .framing = unknown},
         command_errors::UnknownNode{unknown}},
        {commands::UpdateFraming{.item = layer, .framing = close, .name = ""}, no_name},
        {commands::UpdateFraming{
             .item = layer, .framing = close, .name = "wide", .duration_ms = 60001},
         command_errors::NameTaken{"wide"}},
        {commands::UpdateFraming{.item = layer, .framing = close, .duration_ms = 60001},
         command_errors::ValueOutOfRange{"a move can take at most 60 seconds"}},
        {commands::DeleteFraming{.item = unknown, .framing = wide},
         command_errors::UnknownNode{unknown}},
        {commands::DeleteFraming{.item = layer, .framing = unknown},
         command_errors::UnknownNode{unknown}},
        {commands::MoveToFraming{.item = unknown, .framing = wide},
         command_errors::UnknownNode{unknown}},
        {commands::MoveToFraming{.item = layer, .framing = unknown},
         command_errors::UnknownNode{unknown}},
        {commands::MoveToFraming{.item = locked, .framing = wide},
         command_errors::PlacementLocked{}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(refusal({rows[i].command}), rows[i].refusal)
            << "row " << i << " " << command_name(rows[i].command);
    }
}

// An automation's edit leaves no undo step, so its new node may take the id of a framing the
// user deleted; undoing that deletion must then refuse rather than bring back a second holder.
TEST_F(CommandFraming, UndoRefusesToBringBackAFramingWhoseIdANodeTookMeanwhile) {
    ASSERT_TRUE(committed(edit({commands::DeleteFraming{.item = layer, .framing = close}})));
    Transaction remote{.label = "Remote",
                       .origin = origins::Automation{new_id()},
                       .commands = {commands::CreateSource{.id = close,
                                                           .type_id = "tandra.color",
                                                           .name = "Taken",
                                                           .props = {},
                                                           .audio = std::nullopt}},
                       .coalesce = std::nullopt};
    ASSERT_TRUE(committed(apply_transaction(state, history, std::move(remote), clock)));

    const ModelState before = state;
    EXPECT_EQ(rejection_of(undo_last(state, history, clock)).error,
              CommandError(command_errors::DuplicateId{close}));
    EXPECT_TRUE(edit_testing::same_content(state, before));
}

TEST(CommandFramingCodec, FramingCommandsReadAndWriteTheirFields) {
    using json::testing::text_outcome;
    const std::string id = "\"0190f5d2-7a3b-7c4d-8e5f-a0b1c2d3e4f5\"";
    const std::string ids = R"("item":)" + id + R"(,"framing":)" + id;
    struct Case {
        std::string text;
        std::string outcome;
    };
    const Case cases[] = {
        {R"({"cmd":"save_framing","item":)" + id + R"(,"id":)" + id +
             R"(,"name":"Wide","easing":null,"duration_ms":null})",
         R"(ok {"cmd":"save_framing","item":)" + id + R"(,"id":)" + id +
             R"(,"name":"Wide","duration_ms":null,"easing":null})"},
        {R"({"cmd":"update_framing",)" + ids + R"(,"name":null,"recapture":false})",
         R"(ok {"cmd":"update_framing",)" + ids +
             R"(,"name":null,"duration_ms":null,"easing":null,"recapture":false})"},
        {R"({"cmd":"update_framing",)" + ids +
             R"(,"name":"A","recapture":true,"easing":{"curve":"sine","mode":"out"},"duration_ms":500})",
         R"(ok {"cmd":"update_framing",)" + ids +
             R"(,"name":"A","duration_ms":500,"easing":{"curve":"sine","mode":"out"},"recapture":true})"},
        {R"({"cmd":"delete_framing",)" + ids + "}", R"(ok {"cmd":"delete_framing",)" + ids + "}"},
        {R"({"cmd":"move_to_framing",)" + ids + R"(,"started_ms":12})",
         R"(ok {"cmd":"move_to_framing",)" + ids + R"(,"started_ms":12})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_outcome<Command>(c.text), c.outcome) << c.text;
    }
}

}  // namespace
}  // namespace tandra
