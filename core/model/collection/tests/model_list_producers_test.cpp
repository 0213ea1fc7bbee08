// The small lists the model gathers: multi-string entries, JSON files, imported web pages, the
// centre tile and the entries of layers that still exist.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "model/collection/model_list_producers.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

TEST(MultiStringEntries, SplitsAtZeroUnitsSkippingEmptyPieces) {
    using Units = std::u16string;
    const std::pair<Units, std::vector<std::string>> cases[] = {
        {Units(2, u'\0'), {}},
        {Units(u"A\0\0B\0\0", 6), {"A", "B"}},
        {Units(u" PCI\\VEN \0  \0tail", 17), {"PCI\\VEN", "", "tail"}},
        {Units(u"\xD83D\xDE00|\xD83D|\xDE00", 6), {"\U0001F600|\uFFFD|\uFFFD"}},
    };
    for (const auto& [units, expected] : cases) {
        EXPECT_EQ(multi_string_entries(units), expected) << expected.size();
    }
}

TEST(JsonFilesIn, KeepsOnlyTheExactLowerCaseExtension) {
    const std::vector<std::filesystem::path> listing = {
        "/a/x.json", "/a/x.Json", "/a/autosave", "/a/.json", "/a/a.b.json",
        "/a/a.json.tmp", "/a/json", "/a/.."};
    EXPECT_EQ(json_files_in(listing),
              (std::vector<std::filesystem::path>{"/a/x.json", "/a/a.b.json"}));
}

TileCorners square(uint32_t tile, double x, double y) {
    return {tile, {{{x, y}, {x + 0.25, y}, {x + 0.25, y + 0.25}, {x, y + 0.25}}}};
}

TEST(NearestTileToCentre, TheClosestCentreWinsAndTheEarliestOnATie) {
    // A canvas of aspect 2 has its centre at (1, 0.5).
    EXPECT_EQ(nearest_tile_to_centre(2, std::vector{square(1, 0, 0), square(2, 0.875, 0.375),
                                                    square(3, 1.25, 0.375)}),
              2u);
    EXPECT_EQ(nearest_tile_to_centre(2, std::vector{square(4, 0.5, 0.375), square(5, 1.25, 0.375)}),
              4u);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(nearest_tile_to_centre(2, std::vector{square(6, nan, 0.4), square(7, 0, 0)}), 7u);
}

TEST(ObsBrowserSourceEntries, ListsImportedPagesWithoutSoundInIdOrder) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    // Each page is imported unless its change says otherwise; ids grow in creation order.
    auto page = [&](std::string_view name, const std::function<void(Source&)>& change) {
        const Uuid id = testing::add_source(state, name, "tandra.browser");
        testing::edit_source(state, id, [&](Source& s) {
            s.props.values.emplace("obs_id", PropertyText{"browser_source"});
            change(s);
        });
        return id;
    };
    const Uuid zed = page("Zed alerts", [](Source& s) {
        s.props.values.emplace("url", PropertyUrl{"https://x.example/alert-box"});
    });
    page("With sound", [](Source& s) { s.audio = AudioSettings{}; });
    page("Other import", [](Source& s) {
        s.props.values.insert_or_assign("obs_id", PropertyText{"image_source"});
    });
    page("Not text", [](Source& s) {
        s.props.values.insert_or_assign("obs_id", PropertyEnum{"browser_source"});
    });
    page("Other type", [](Source& s) { s.type_id = "tandra.image"; });
    const Uuid chat = page("Chat", [](Source& s) {
        s.props.values.emplace("url", PropertyUrl{"https://x.example/chat"});
    });
    const Uuid blank = page("Blank", [](Source&) {});

    const std::vector<WebPageEntry> expected = {
        {*parse_name("Zed alerts"), zed, true},
        {*parse_name("Chat"), chat, false},
        {*parse_name("Blank"), blank, false},
    };
    EXPECT_EQ(obs_browser_source_entries(state), expected);
}

TEST(ExistingItemEntries, KeepsNonEmptyListsOfLayersSomeSceneHolds) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid source = testing::add_source(state, "Logo");
    const Uuid held = testing::add_layer(state, state.scene_order[0], item_contents::Source{source});
    const Uuid other = testing::add_layer(state, state.scene_order[0], item_contents::Source{source});
    const Uuid gone = new_id();
    std::map<Uuid, std::vector<std::string>> entries = {
        {held, {"a", "b"}}, {other, {}}, {gone, {"c"}}};
    EXPECT_EQ(existing_item_entries(state, entries),
              (std::vector<std::pair<Uuid, std::vector<std::string>>>{{held, {"a", "b"}}}));
}

}  // namespace
}  // namespace tandra
