#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/edit/sources/freeze_still.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

Filter freeze_filter(std::string name, bool enabled, std::string type = "tandra.filter.freeze") {
    return Filter{.id = new_id(),
                  .name = std::move(name),
                  .type_id = std::move(type),
                  .enabled = enabled,
                  .props = {},
                  .fades = {}};
}

class FreezeStill : public ::testing::Test {
  protected:
    FreezeStill() : state(new_collection(1920, 1080, 30, "Scene")) {
        camera = testing::add_source(state, "Camera");
    }
    void chain(std::vector<Filter> filters) {
        testing::edit_source(state, camera, [&](Source& s) { s.filters = std::move(filters); });
    }

    ModelState state;
    Uuid camera;
    Uuid fresh = new_id();
};

TEST_F(FreezeStill, OnlyTheNamedFreezeFilterCounts) {
    struct Row {
        std::string name;
        bool counts;
    };
    const std::vector<Row> rows = {
        {"Freeze to still", true},
        {"Freeze to still 2", true},
        {"Freeze to still+3", true},
        {"Freeze to still 7  ", true},
        {"Freeze to still 4294967295", true},
        {"Freeze to still 4294967296", false},
        {"Freeze to still -1", false},
        {"Freeze to still x", false},
        {"Freeze to still   ", false},
        {"Freeze to still +", false},
        {"freeze to still", false},
        {"My freeze", false},
    };
    for (const Row& row : rows) {
        const Filter filter = freeze_filter(row.name, true);
        chain({filter});
        const Filter* found = find_freeze_filter(state, camera);
        EXPECT_EQ(found != nullptr, row.counts) << row.name;
    }
    // The type counts too, and the last match in the chain wins.
    chain({freeze_filter("Freeze to still", true, "tandra.filter.blur")});
    EXPECT_EQ(find_freeze_filter(state, camera), nullptr);
    const Filter later = freeze_filter("Freeze to still 2", false);
    chain({freeze_filter("Freeze to still", true), later});
    EXPECT_EQ(find_freeze_filter(state, camera)->id, later.id);
}

TEST_F(FreezeStill, EachModeGivesAtMostOneCommand) {
    const Filter on = freeze_filter("Freeze to still", true);
    const Filter off = freeze_filter("Freeze to still", false);
    const Command add = commands::AddFilter{.source = camera,
                                            .id = fresh,
                                            .type_id = "tandra.filter.freeze",
                                            .name = "Freeze to still",
                                            .index = std::nullopt,
                                            .props = {},
                                            .enabled = true};
    struct Row {
        std::string label;
        std::vector<Filter> chain;
        FreezeMode mode;
        FreezePlan expected;
    };
    const std::vector<Row> rows = {
        {"toggle adds", {}, FreezeMode::toggle, {{add}, true}},
        {"toggle switches off",
         {on},
         FreezeMode::toggle,
         {{commands::SetFilterEnabled{on.id, false}}, false}},
        {"toggle switches on",
         {off},
         FreezeMode::toggle,
         {{commands::SetFilterEnabled{off.id, true}}, true}},
        {"off without a filter", {}, FreezeMode::off, {{}, false}},
        {"off when off", {off}, FreezeMode::off, {{}, false}},
        {"off", {on}, FreezeMode::off, {{commands::SetFilterEnabled{on.id, false}}, false}},
        {"on when on", {on}, FreezeMode::on, {{}, true}},
        {"on adds", {}, FreezeMode::on, {{add}, true}},
        {"on", {off}, FreezeMode::on, {{commands::SetFilterEnabled{off.id, true}}, true}},
        {"a renamed freeze filter is not it",
         {freeze_filter("Hold", true)},
         FreezeMode::on,
         {{add}, true}},
    };
    for (const Row& row : rows) {
        chain(row.chain);
        const auto plan = freeze_commands(state, camera, row.mode, fresh);
        ASSERT_TRUE(plan) << row.label;
        EXPECT_EQ(*plan, row.expected) << row.label;
    }
}

TEST_F(FreezeStill, ScenesFreezeSoundsAndUnknownNodesDoNot) {
    const Uuid scene = state.scenes.begin()->first;
    const Uuid mic = testing::add_source(state, "Desk mic", "tandra.audio_input");
    EXPECT_EQ(check_freezable(state, scene), std::nullopt);
    EXPECT_EQ(check_freezable(state, camera), std::nullopt);
    const auto scene_plan = freeze_commands(state, scene, FreezeMode::toggle, fresh);
    ASSERT_TRUE(scene_plan);
    EXPECT_TRUE(scene_plan->frozen);
    EXPECT_EQ(freeze_commands(state, mic, FreezeMode::on, fresh).error(),
              "Desk mic is a sound, with no picture to freeze");
    EXPECT_EQ(freeze_commands(state, new_id(), FreezeMode::on, fresh).error(),
              "that source or scene doesn't exist");
}

}  // namespace
}  // namespace tandra
