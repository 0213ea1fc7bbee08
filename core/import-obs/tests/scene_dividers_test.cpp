// Empty scenes named like dividers become dividers of the scene list; every other scene stays.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "import-obs/collection_import.h"
#include "import-obs/scenes/scene_dividers.h"

namespace tandra {
namespace {

TEST(DividerLabel, DecorationAtBothEndsGivesTheWordsBetween) {
    struct Case {
        std::string_view name;
        std::optional<std::string> label;
    };
    for (const Case& c : {
             Case{"---- Cams ----", "Cams"},
             Case{"=====", ""},
             Case{"- Cams -", "Cams"},
             Case{"-Cams-", std::nullopt},
             Case{"Cams", std::nullopt},
             Case{"\u2014\u2014 Talk show \u2014\u2014", "Talk show"},
             Case{"[[ Intro ]]", "Intro"},
             Case{"## A -- B ##", "A -- B"},
             Case{"-- Cams", std::nullopt},
         }) {
        EXPECT_EQ(divider_label(c.name), c.label) << c.name;
    }
}

TEST(DividerLabel, OnlyEmptyScenesThatNoLayerShowsBecomeDividers) {
    ImportOptions options;
    options.locate_file = [](std::string_view) { return std::nullopt; };
    std::expected<ImportedCollection, std::string> done = import_obs_collection(
        R"({"sources":[
          {"id":"scene","name":"---- Cams ----","uuid":"b0000000-0000-4000-8000-000000000001"},
          {"id":"scene","name":"=====","uuid":"b0000000-0000-4000-8000-000000000002",
           "settings":{"items":[]}},
          {"id":"scene","name":"-- Full --","uuid":"b0000000-0000-4000-8000-000000000003",
           "settings":{"items":[{"source_uuid":"b0000000-0000-4000-8000-000000000004"}]}},
          {"id":"scene","name":"-- Nested --","uuid":"b0000000-0000-4000-8000-000000000004"},
          {"id":"scene","name":"Plain","uuid":"b0000000-0000-4000-8000-000000000005"}]})",
        options);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->report.dividers,
              (std::vector<std::pair<std::string, std::string>>{{"---- Cams ----", "Cams"},
                                                               {"=====", ""}}));
    EXPECT_EQ(done->report.scene_count, 3u);
    const auto* cams =
        done->collection.scene_dividers.find(*parse_uuid_opt("b0000000-0000-4000-8000-000000000001"));
    ASSERT_NE(cams, nullptr);
    const auto* unnamed =
        done->collection.scene_dividers.find(*parse_uuid_opt("b0000000-0000-4000-8000-000000000002"));
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(done->collection.scene_order.size(), 5u);
    EXPECT_TRUE(done->report.problems.empty());
}

}  // namespace
}  // namespace tandra
