// The remote-control side's two model queries: layers that show given scenes, passing over one
// canvas, and the entries of a pair-keyed map whose second id is not a given one.

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <vector>

#include "model/state/layout_references.h"
#include "tests/model_fixtures.h"

namespace tandra {
namespace {

Uuid id_of(uint8_t last) {
    Uuid id{};
    id.bytes[15] = last;
    return id;
}

TEST(LayoutReferences, CountsSceneLayersOfTheSetOutsideTheExcludedCanvas) {
    ModelState state = new_collection(1920, 1080, 60, "Start");
    const Uuid shown = testing::add_scene(state, "Shown");
    const Uuid other = testing::add_scene(state, "Other");
    const Uuid host = testing::add_scene(state, "Host");
    const Uuid source = testing::add_source(state, "Camera");
    testing::add_layer(state, host, item_contents::Scene{shown});
    testing::add_layer(state, host, item_contents::Scene{other});   // not in the set
    testing::add_layer(state, host, item_contents::Source{shown});  // another kind
    testing::add_layer(state, host, item_contents::Source{source});
    testing::add_layer(state, other, item_contents::Scene{shown});
    const Uuid vertical = id_of(0x77);
    testing::edit_scene(state, host, [&](Scene& scene) {
        Item item;
        item.id = id_of(0x78);
        item.content = item_contents::Scene{shown};
        scene.layouts[vertical] = SceneLayout{vertical, {}, {item, item}};
    });
    const std::set<Uuid> ids = {shown, source};
    EXPECT_EQ(count_referencing_items(state.scenes, vertical, ids, 0), 2u);
    EXPECT_EQ(count_referencing_items(state.scenes, id_of(0x99), ids, 10), 14u);
    EXPECT_EQ(count_referencing_items(state.scenes, id_of(0x99), {}, 5), 5u);
    // One scene's remaining layouts alone: the excluded one is all there is.
    const Scene& only_vertical = **state.scenes.find(host);
    auto from = only_vertical.layouts.find(vertical);
    EXPECT_EQ(count_referencing_items(from, std::next(from), vertical, ids, 3), 3u);
    EXPECT_EQ(count_referencing_items(from, std::next(from), id_of(0x99), ids, 0),
              2u);
}

TEST(LayoutReferences, OtherEntriesSkipTheGivenSecondId) {
    const Uuid given = id_of(2);
    const std::map<std::pair<Uuid, Uuid>, int> pairs = {
        {{id_of(1), id_of(2)}, 10}, {{id_of(1), id_of(3)}, 11}, {{id_of(4), id_of(2)}, 12},
        {{id_of(5), id_of(9)}, 13}};
    auto state_of = [](int v) { return json::Value(v * 2); };
    std::vector<std::pair<std::string, json::Value>> listed;
    auto at = pairs.begin();
    while (auto entry = next_other_entry(at, pairs.end(), given, state_of)) {
        listed.push_back(std::move(*entry));
    }
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].first, "00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(listed[0].second, json::Value(22));
    EXPECT_EQ(listed[1].first, "00000000-0000-0000-0000-000000000005");
    EXPECT_EQ(listed[1].second, json::Value(26));
    // A range whose every entry has the given second id yields nothing.
    const std::map<std::pair<Uuid, Uuid>, int> all_given = {{{id_of(1), given}, 1}, {{id_of(3), given}, 3}};
    auto first = all_given.begin();
    EXPECT_EQ(next_other_entry(first, all_given.end(), given, state_of), std::nullopt);
}

}  // namespace
}  // namespace tandra
