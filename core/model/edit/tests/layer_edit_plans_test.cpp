#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "model/commands/command_error.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/edit/layers/layer_edit_plans.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_layer;
using testing::add_scene;
using testing::add_source;
using testing::edit_source;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr uint32_t max_edge = 4294967295u;

Filter filter(std::string name, std::string type) {
    return Filter{.id = new_id(),
                  .name = std::move(name),
                  .type_id = std::move(type),
                  .enabled = true,
                  .props = {},
                  .fades = {}};
}

void give_filters(ModelState& state, const Uuid& owner, std::vector<Filter> filters) {
    if (state.sources.contains(owner)) {
        edit_source(state, owner, [&](Source& s) { s.filters = filters; });
    } else {
        testing::edit_scene(state, owner, [&](Scene& s) { s.filters = filters; });
    }
}

void give_sound(ModelState& state, const Uuid& source) {
    edit_source(state, source, [](Source& s) { s.audio = AudioSettings{}; });
}

std::vector<std::string> chain_names(const Command& command) {
    std::vector<std::string> names;
    for (const Filter& f : std::get<commands::SetFiltersRaw>(command).filters) {
        names.push_back(f.name);
    }
    return names;
}

TEST(LayerEditPlans, UniqueNamesCountOnFromTwo) {
    struct Row {
        std::vector<std::string> existing;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {{}, "Color"},
        {{"Color"}, "Color 2"},
        {{"Color 2", "Color"}, "Color 3"},
        {{"color", "Color "}, "Color"},  // exact text only
    };
    for (const Row& row : rows) {
        EXPECT_EQ(unique_name(row.existing, "Color"), row.expected);
    }
}

TEST(LayerEditPlans, CropsRescaleAndLeaveAPixelInEachDirection) {
    using Size = std::array<double, 2>;
    struct Row {
        std::string label;
        CropPx crop;
        Size old_size;
        Size new_size;
        CropPx expected;
    };
    const std::vector<Row> rows = {
        {"right gives way first", {100, 0, 100, 0}, {200, 100}, {100, 100}, {50, 0, 49, 0}},
        {"scaled up", {10, 20, 30, 40}, {100, 100}, {200, 300}, {20, 60, 60, 120}},
        {"halves round away from zero, bottom gives way",
         {1, 1, 1, 1},
         {2, 2},
         {3, 3},
         {2, 2, 0, 0}},
        {"whole range in one step",
         {max_edge, max_edge, max_edge, max_edge},
         {1, 1},
         {1, 1},
         {0, 0, 0, 0}},
        {"clamped, never wraps", {3, 3, 0, 0}, {1, 1}, {1e300, 1e300}, {max_edge, max_edge, 0, 0}},
        {"a zero size changes nothing", {10, 10, 10, 10}, {0, 100}, {50, 50}, {10, 10, 10, 10}},
        {"an infinite size changes nothing",
         {10, 10, 10, 10},
         {100, 100},
         {inf, 50},
         {10, 10, 10, 10}},
        {"a size below one changes nothing",
         {10, 10, 10, 10},
         {100, 100},
         {0.5, 50},
         {10, 10, 10, 10}},
    };
    for (const Row& row : rows) {
        Item item;
        item.crop = row.crop;
        rescale_crops(item, row.old_size, row.new_size);
        EXPECT_EQ(item.crop, row.expected) << row.label;
    }

    // A layer that fills the canvas keeps its crop; its framings' crops follow the new size.
    Item full;
    full.placement = FullCanvas{};
    full.crop = {.left = 40};
    full.framings.push_back(Framing{.id = new_id(),
                                    .name = "Wide",
                                    .placement = {},
                                    .crop = {.left = 40},
                                    .opacity = {},
                                    .duration_ms = 0,
                                    .easing = {}});
    rescale_item_crops(full, Sizes{.old_size = {100, 100}, .new_size = {50, 50}});
    EXPECT_EQ(full.crop.left, 40u);
    EXPECT_EQ(full.framings[0].crop.left, 20u);
}

class LayerPlans : public ::testing::Test {
  protected:
    LayerPlans() : state(new_collection(1920, 1080, 30, "Main scene")) {
        main = state.scenes.begin()->first;
        look = add_source(state, "Look");
        give_filters(
            state, look,
            {filter("Blur", "tandra.filter.blur"), filter("Gate", "tandra.filter.noise_gate"),
             filter("Color", "tandra.filter.color_correction"),
             filter("Color", "tandra.filter.color_correction")});
        cam = add_source(state, "Cam");
        give_sound(state, cam);
        give_filters(state, cam, {filter("Color", "tandra.filter.color_correction")});
    }

    bool commits(const std::vector<Command>& commands) {
        ModelState trial = state;
        auto applied = apply_command_list(trial, "Plan", commands, false);
        if (!applied) {
            ADD_FAILURE() << command_error_text(applied.error().error);
        }
        return applied.has_value();
    }

    ModelState state;
    Uuid main;
    Uuid look;
    Uuid cam;
};

TEST_F(LayerPlans, PastedFiltersLandOnceOnEachTargetThatCanTakeThem) {
    const Uuid mic = add_source(state, "Mic", "tandra.audio_input");
    give_sound(state, mic);
    const Uuid nested = add_scene(state, "Nested");
    const Uuid missing = new_id();
    const std::vector<Uuid> layers = {
        add_layer(state, main, item_contents::Source{mic}),
        add_layer(state, main, item_contents::Scene{nested}),
        add_layer(state, main, item_contents::Source{cam}),
        add_layer(state, main, item_contents::Source{cam}),
        add_layer(state, main, item_contents::Divider{}),
        add_layer(state, main, item_contents::Source{look}),
        missing,
    };
    const LayerEditPlan plan = plan_paste_filters(state, look, layers);

    ASSERT_EQ(plan.commands.size(), 3u);
    EXPECT_EQ(chain_names(plan.commands[0]), (std::vector<std::string>{"Gate"}));
    EXPECT_EQ(chain_names(plan.commands[1]),
              (std::vector<std::string>{"Blur", "Color", "Color 2"}));
    EXPECT_EQ(chain_names(plan.commands[2]),
              (std::vector<std::string>{"Color", "Blur", "Gate", "Color 2", "Color 3"}));
    EXPECT_EQ(plan.skipped, (std::vector<SkippedFilter>{{mic, "Blur", "needs a picture"},
                                                        {mic, "Color", "needs a picture"},
                                                        {mic, "Color", "needs a picture"},
                                                        {nested, "Gate", "needs sound"}}));
    EXPECT_EQ(plan.not_handled, (std::vector<Uuid>{layers[4], layers[5], missing}));
    ASSERT_EQ(plan.added.size(), 3u);
    EXPECT_EQ(plan.added[2].target, cam);
    // The copies are new nodes: the chain they came from keeps its own ids.
    const Filter& copy = std::get<commands::SetFiltersRaw>(plan.commands[2]).filters[1];
    EXPECT_NE(copy.id, (**state.sources.find(look)).filters[0].id);
    EXPECT_TRUE(commits(plan.commands));

    EXPECT_TRUE(plan_paste_filters(state, missing, layers).commands.empty());
}

TEST_F(LayerPlans, ASwapIsRefusedBeforeAnyCommand) {
    const Uuid layer = add_layer(state, main, item_contents::Source{cam});
    const Uuid divider = add_layer(state, main, item_contents::Divider{});
    const Uuid owned = add_source(state, "Owned");
    edit_source(state, owned, [&](Source& s) { s.owner = cam; });
    const Uuid missing = new_id();
    struct Row {
        Uuid item;
        Uuid source;
        ReplaceSourceError error;
    };
    const std::vector<Row> rows = {
        {missing, missing, replace_source_errors::NoLayer{missing}},
        {divider, missing, replace_source_errors::Divider{}},
        {layer, missing, replace_source_errors::NoSource{missing}},
        {layer, cam, replace_source_errors::AlreadyShown{}},
        {layer, owned, replace_source_errors::LibraryItem{}},
    };
    for (const Row& row : rows) {
        const auto plan = plan_swap_item_source(state, row.item, row.source, std::nullopt);
        ASSERT_FALSE(plan);
        EXPECT_EQ(plan.error(), row.error);
    }
}

TEST_F(LayerPlans, ASwapCarriesTheFiltersAndRescalesOnlyWhenACropChanges) {
    const Uuid layer = add_layer(state, main, item_contents::Source{cam});
    testing::change_layer(state, main, layer, [](Item& i) { i.crop = {.left = 40, .right = 40}; });
    const Uuid screen = add_source(state, "Screen");
    const Sizes smaller{.old_size = {200, 100}, .new_size = {100, 100}};

    const auto plan = plan_swap_item_source(state, layer, screen, smaller);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->commands.size(), 2u);
    EXPECT_EQ(plan->commands[0], Command(commands::ReplaceItemSource{layer, screen, smaller, {}}));
    EXPECT_EQ(chain_names(plan->commands[1]), std::vector<std::string>{"Color"});
    EXPECT_TRUE(commits(plan->commands));

    const std::vector<std::optional<Sizes>> unchanged = {
        std::nullopt, Sizes{.old_size = {100, 100}, .new_size = {100, 100}},
        Sizes{.old_size = {100, 100}, .new_size = {inf, 100}},
        Sizes{.old_size = {200, 100}, .new_size = {199.9, 100}},  // rounds to the same crop
    };
    for (const auto& sizes : unchanged) {
        const auto same = plan_swap_item_source(state, layer, screen, sizes);
        ASSERT_TRUE(same);
        EXPECT_EQ(std::get<commands::ReplaceItemSource>(same->commands[0]).sizes, std::nullopt);
    }
}

TEST_F(LayerPlans, ReplacingRenamesTheOldSourceOnlyWhenNothingElseShowsIt) {
    const Uuid layer = add_layer(state, main, item_contents::Source{cam});
    auto definition = [](std::string name) {
        return commands::CreateSource{.id = new_id(),
                                      .type_id = "tandra.color",
                                      .name = std::move(name),
                                      .props = {},
                                      .audio = std::nullopt};
    };
    auto first_rename = [&](const LayerEditPlan& plan) -> std::string {
        const auto* rename = std::get_if<commands::Rename>(&plan.commands.front());
        return rename != nullptr ? rename->name : "";
    };
    auto created_name = [](const LayerEditPlan& plan) -> std::string {
        for (const Command& command : plan.commands) {
            if (const auto* create = std::get_if<commands::CreateSource>(&command)) {
                return create->name;
            }
        }
        return "";
    };

    auto plan = plan_replace_source(state, layer, definition("New cam"), std::nullopt);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->commands.size(), 4u);  // rename, create, swap, the carried filters
    EXPECT_EQ(first_rename(*plan), "Cam (replaced)");
    EXPECT_EQ(created_name(*plan), "Cam");  // the new source takes the name the old one left
    EXPECT_TRUE(commits(plan->commands));

    // A new source already named as the old one is no clash once the old one steps aside.
    plan = plan_replace_source(state, layer, definition("Cam"), std::nullopt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(first_rename(*plan), "Cam (replaced)");
    EXPECT_EQ(created_name(*plan), "Cam");
    EXPECT_TRUE(commits(plan->commands));

    add_source(state, "Cam (replaced)");
    plan = plan_replace_source(state, layer, definition("New cam"), std::nullopt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(first_rename(*plan), "Cam (replaced 2)");
    EXPECT_EQ(created_name(*plan), "Cam");

    // A name too long for any candidate stays as it is; the replacement still goes ahead.
    const std::string long_name(250, 'x');
    edit_source(state, cam, [&](Source& s) { s.name = testing::test_name(long_name); });
    plan = plan_replace_source(state, layer, definition("New cam"), std::nullopt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(first_rename(*plan), "");
    EXPECT_EQ(created_name(*plan), "New cam");
    EXPECT_TRUE(commits(plan->commands));

    edit_source(state, cam, [&](Source& s) { s.name = testing::test_name("Cam"); });
    add_layer(state, main, item_contents::Source{cam});
    plan = plan_replace_source(state, layer, definition("New cam"), std::nullopt);
    ASSERT_TRUE(plan);
    EXPECT_EQ(first_rename(*plan), "");
    EXPECT_EQ(created_name(*plan), "New cam");  // still in use, the old source keeps its name

    const auto clash = plan_replace_source(state, layer, definition("Cam"), std::nullopt);
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.error(), ReplaceSourceError(replace_source_errors::Refused{
                                 command_error_text(command_errors::NameTaken{"Cam"})}));
    const Uuid missing = new_id();
    EXPECT_EQ(plan_replace_source(state, missing, definition("Other"), std::nullopt).error(),
              ReplaceSourceError(replace_source_errors::NoLayer{missing}));
}

}  // namespace
}  // namespace tandra
