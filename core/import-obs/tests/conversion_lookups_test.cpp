// What the conversion finds again in the collection it is building: the layer that shows a
// source in a scene, the scenes that show a node through nesting, the names a scene's items
// carry, and the lists of names its report is written with.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "import-obs/scenes/conversion_lookups.h"
#include "import-obs/scenes/freeze_on_air.h"
#include "import-obs/scenes/name_lists.h"
#include "import_fixtures.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {
namespace conversion_lookups_cases {

// A collection built through the model's own commands, every node also in the name map.
struct Built {
    ModelState state = new_collection(1920, 1080, 30, "Bootstrap");
    EditHistory history;
    Uuid canvas = state.canvases.begin()->first;
    std::unordered_map<std::string, Uuid> names;

    void apply(Command command) {
        TransactionResult result = apply_transaction(
            state, history, Transaction{"Test", origins::Import{}, {std::move(command)}, std::nullopt});
        ASSERT_FALSE(std::holds_alternative<transaction_results::Rejected>(result));
    }
    Uuid scene(const std::string& name) {
        const Uuid id = new_id();
        apply(commands::CreateScene{id, name, std::nullopt});
        names.emplace(name, id);
        return id;
    }
    Uuid source(const std::string& name) {
        commands::CreateSource create;
        create.id = new_id();
        create.type_id = "tandra.color";
        create.name = name;
        apply(create);
        names.emplace(name, create.id);
        return create.id;
    }
    Uuid show(const Uuid& in, ItemContent content) {
        Item item;
        item.id = new_id();
        item.content = content;
        apply(commands::AddItem{in, canvas, item, std::nullopt});
        return item.id;
    }
    Uuid show_source(const Uuid& in, const Uuid& what) {
        return show(in, ItemContent{item_contents::Source{what}});
    }
    Uuid nest(const Uuid& in, const Uuid& what) {
        return show(in, ItemContent{item_contents::Scene{what}});
    }
};

TEST(ObsConversionLookups, TheLayerShowingASourceIsTheFirstInLayoutOrder) {
    Built b;
    const Uuid main = b.scene("Main");
    const Uuid inner = b.scene("Inner");
    const Uuid cam = b.source("Cam");
    const Uuid logo = b.source("Logo");
    b.source("Unplaced");
    const Uuid first_cam = b.show_source(main, cam);
    b.show_source(main, logo);
    b.show_source(main, cam);
    const Uuid nested = b.nest(main, inner);
    const auto find = [&](std::string_view scene, std::string_view source) {
        return find_scene_item(b.state, b.names, scene, source, b.canvas);
    };
    EXPECT_EQ(find("Main", "Cam"), first_cam);
    EXPECT_EQ(find("Main", "Inner"), nested);  // a nested scene is found by its name
    EXPECT_EQ(find("Main", "Unplaced"), std::nullopt);
    EXPECT_EQ(find("Main", "Nobody"), std::nullopt);
    EXPECT_EQ(find("Nowhere", "Cam"), std::nullopt);
    EXPECT_EQ(find("main", "Cam"), std::nullopt);  // names compare byte for byte
    EXPECT_EQ(find("Inner", "Cam"), std::nullopt);  // a scene with no layers shows nothing
    EXPECT_EQ(find_scene_item(b.state, b.names, "Main", "Cam", new_id()), std::nullopt);
    // A name whose node was never made (a refused scene) finds nothing.
    b.names.emplace("Refused", new_id());
    EXPECT_EQ(find("Refused", "Cam"), std::nullopt);
}

// The candidates whose walk finds the target, the way the freeze conversion asks.
std::set<Uuid> showing(const Built& b, const Uuid& canvas, const std::vector<Uuid>& candidates,
                       const Uuid& target) {
    std::set<Uuid> out;
    for (const Uuid& candidate : candidates) {
        std::set<Uuid> visited;
        std::vector<std::pair<Uuid, Uuid>> places;
        find_source_places(b.state, canvas, candidate, target, visited, places);
        if (!places.empty()) {
            out.insert(candidate);
        }
    }
    return out;
}

TEST(ObsConversionLookups, ScenesShowANodeThroughNestingOnce) {
    Built b;
    const Uuid a = b.scene("A");
    const Uuid bee = b.scene("B");
    const Uuid c = b.scene("C");
    const Uuid x = b.source("X");
    b.nest(a, bee);
    b.show_source(bee, x);
    b.nest(c, a);
    EXPECT_EQ(showing(b, b.canvas, {a, bee}, x), (std::set<Uuid>{a, bee}));
    EXPECT_EQ(showing(b, b.canvas, {a, bee}, bee), (std::set<Uuid>{a}));
    EXPECT_EQ(showing(b, b.canvas, {c, c, a}, x), (std::set<Uuid>{a, c}));
    EXPECT_EQ(showing(b, b.canvas, {a}, x), (std::set<Uuid>{a}));
    EXPECT_TRUE(showing(b, b.canvas, {}, x).empty());
    EXPECT_TRUE(showing(b, new_id(), {a, bee}, x).empty());
    EXPECT_TRUE(showing(b, b.canvas, {new_id()}, x).empty());
}

TEST(ObsConversionLookups, ScenesThatNestEachOtherEndTheWalk) {
    // The model refuses a loop, so the loop is written into the state as a damaged file would
    // bring it: B's layout gains a layer nesting A, which nests B.
    Built b;
    const Uuid a = b.scene("A");
    const Uuid bee = b.scene("B");
    const Uuid x = b.source("X");
    b.nest(a, bee);
    Item back;
    back.id = new_id();
    back.content = ItemContent{item_contents::Scene{a}};
    Scene changed = **b.state.scenes.find(bee);
    changed.layouts[b.canvas].items.push_back(back);
    b.state.scenes.insert_or_assign(bee, std::make_shared<const Scene>(std::move(changed)));
    EXPECT_TRUE(showing(b, b.canvas, {a, bee}, x).empty());
    EXPECT_EQ(showing(b, b.canvas, {a, bee}, a), (std::set<Uuid>{a, bee}));
}

TEST(ObsConversionLookups, ItemNamesAreTheTextNamesOfObjects) {
    EXPECT_EQ(scene_item_names(fx::parsed(
                  R"([{"name":"Cam"},{"name":3},{},"Logo",null,{"name":"Logo"},{"name":"Cam"},{"name":""}])")),
              (std::set<std::string>{"", "Cam", "Logo"}));
    EXPECT_TRUE(scene_item_names(fx::parsed("[]")).empty());
    EXPECT_TRUE(scene_item_names(fx::parsed(R"({"name":"Cam"})")).empty());
}

TEST(ObsNameLists, NamesAreQuotedAsStoredInTheirOrder) {
    EXPECT_TRUE(quote_names({}).empty());
    EXPECT_EQ(quote_names({"Say \"hi\"", "", "B", "B"}),
              (std::vector<std::string>{"\"Say \"hi\"\"", "\"\"", "\"B\"", "\"B\""}));
}

TEST(ObsNameLists, ScenesByIdKeepTheirPlacesAndTheirRepeats) {
    Built b;
    const Uuid one = b.scene("One");
    const Uuid two = b.scene("Two");
    const Uuid gone = new_id();
    EXPECT_EQ(quoted_scene_names({one, gone, two, one}, b.state),
              (std::vector<std::string>{"\"One\"", "", "\"Two\"", "\"One\""}));
    EXPECT_EQ(joined_names(quoted_scene_names({one, gone, two}, b.state), ", "), "\"One\", , \"Two\"");
    EXPECT_EQ(quoted_scene_names_except({one, gone, two, one}, {one}, b.state),
              (std::vector<std::string>{"", "\"Two\""}));
    EXPECT_TRUE(quoted_scene_names_except({one, two}, {two, one}, b.state).empty());
    EXPECT_EQ(quoted_scene_names_except_both({one, gone, two}, {gone}, {one}, b.state),
              (std::vector<std::string>{"\"Two\""}));
    EXPECT_TRUE(quoted_scene_names({}, b.state).empty());
}

TEST(ObsNameLists, FiltersThatChangeSomethingGiveTheirNames) {
    const json::Value filters = fx::parsed(R"([
        {"id":"color_filter","name":"Warm"},
        {"id":"color_filter"},
        {"id":"color_filter","name":7},
        {"id":"hdr_tonemap_filter","name":"HDR"},
        {"id":"move_value_filter","name":"Idle","settings":{}},
        {"id":"move_value_filter","name":"Picked","settings":{"setting_name":"opacity"}},
        "loose",
        {"id":"sharpness_filter","name":"Warm"}])");
    EXPECT_EQ(effective_filter_names(*filters.if_array()),
              (std::vector<std::string>{"Warm", "Picked", "Warm"}));
    EXPECT_TRUE(effective_filter_names({}).empty());
}

TEST(ObsNameLists, OnlyExactMoveSourceFiltersAreLeftOut) {
    const json::Value filters = fx::parsed(R"([
        {"id":"move_source_filter","name":"Slide"},
        {"id":"Move_Source_Filter","name":"Case"},
        {"id":"move_source_filte","name":"Short"},
        {"id":"move_source_filter2","name":"Long"},
        {"id":"move_value_filter","name":"Value"},
        {"name":"No id"},
        {"id":["move_source_filter"]},
        42])");
    const json::Array kept = filters_without_move_source(*filters.if_array());
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept, json::Array(filters.if_array()->begin() + 1, filters.if_array()->end()));
    EXPECT_TRUE(filters_without_move_source(
                    *fx::parsed(R"([{"id":"move_source_filter"}])").if_array())
                    .empty());
}

}  // namespace conversion_lookups_cases
}  // namespace
}  // namespace tandra
