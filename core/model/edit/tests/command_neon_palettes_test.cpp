// The collection's neon palettes replaced as one checked list, and put back by undo.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/commands/command.h"
#include "tests/edit_test_support.h"

namespace tandra {
namespace {

using edit_testing::EditFixture;
using edit_testing::without_committed;

NeonPalette palette(std::string name, std::vector<ColorTriple> colors = {{1.0f, 0.5f, 0.0f}}) {
    return NeonPalette{.id = new_id(), .name = std::move(name), .colors = std::move(colors)};
}

Command set_palettes(std::vector<NeonPalette> palettes) {
    return commands::SetNeonPalettes{.palettes = std::move(palettes)};
}

class CommandNeonPalettes : public EditFixture {};

TEST_F(CommandNeonPalettes, TheListIsReplacedByItsCleanedFormAndUndoPutsTheOldOneBack) {
    const NeonPalette warm = palette(" Warm ", {{0.1f, 0.2f, 0.3f}});
    auto events = edit_undo_redo({set_palettes({warm, palette("Cold")})});
    EXPECT_EQ(without_committed(events), std::vector<ChangeEvent>{NeonPalettesChangedEvent{}});
    ASSERT_EQ(state.neon_palettes.size(), 2u);
    EXPECT_EQ(state.neon_palettes[0].id, warm.id);
    EXPECT_EQ(state.neon_palettes[0].name, "Warm");
    // Channels land on the 1/255 steps a saved "#rrggbb" keeps.
    EXPECT_EQ(state.neon_palettes[0].colors[0][0], 26.0f / 255.0f);

    // Deleting a palette is sending the list without it; an empty list deletes them all.
    edit_undo_redo({set_palettes({state.neon_palettes[1]})});
    edit_undo_redo({set_palettes({})});
    EXPECT_TRUE(state.neon_palettes.empty());
}

TEST_F(CommandNeonPalettes, AFaultyListIsRefusedWithItsTextAndChangesNothing) {
    ASSERT_TRUE(edit_testing::committed(edit({set_palettes({palette("Kept")})})));
    const NeonPalette twin = palette("Twin");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        std::string name;
        std::vector<NeonPalette> palettes;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"too many", std::vector<NeonPalette>(101, palette("P")), "at most 100 palettes"},
        {"no name", {palette("  ")}, "a palette needs a name"},
        {"name used twice", {palette("Sun"), palette("SUN")}, "there's already a palette called SUN"},
        {"id used twice", {twin, NeonPalette{twin.id, "Other", twin.colors}},
         "the same palette twice"},
        {"no colours", {palette("Empty", {})}, "a palette has 1 to 12 colors"},
        {"not a number", {palette("NaN", {{nan, 0.0f, 0.0f}})}, "a palette's color isn't a color"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refusal({set_palettes(row.palettes)}),
                  CommandError(command_errors::ValueOutOfRange{row.text}));
    }
    EXPECT_EQ(state.neon_palettes.at(0).name, "Kept");
}

TEST_F(CommandNeonPalettes, TheCommandReadsAndWritesItsJson) {
    const std::string text =
        R"({"cmd":"set_neon_palettes","palettes":[{"id":"01927492-f44e-799e-8ed2-780764dd5b97","name":"Warm","colors":["#ff8000"]}]})";
    EXPECT_EQ(json::testing::text_outcome<Command>(text), "ok " + text);
}

}  // namespace
}  // namespace tandra
