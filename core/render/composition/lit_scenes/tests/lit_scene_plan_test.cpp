#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/composition/lit_scenes/lit_scene_plan.h"
#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {
namespace {

Filter filter_of(std::string type_id, bool enabled = true) {
    Filter f;
    f.type_id = std::move(type_id);
    f.enabled = enabled;
    return f;
}

std::vector<std::string> types(const std::vector<Filter>& filters) {
    std::vector<std::string> out;
    for (const Filter& f : filters) {
        out.push_back(f.type_id);
    }
    return out;
}

TEST(LitScenePlan, TheLastAmbientMatchSplitsTheFilters) {
    const std::vector<Filter> filters = {
        filter_of("tandra.filter.crop"),   filter_of("tandra.filter.ambient"),
        filter_of("tandra.filter.color"),  filter_of("tandra.filter.ambient"),
        filter_of("tandra.filter.glow"),   filter_of("tandra.filter.ambient", false),
        filter_of("tandra.filter.no_pass")};
    auto split = ambient_split(filters, [](const Filter& f) {
        return f.type_id != "tandra.filter.no_pass";
    });
    ASSERT_TRUE(split);
    EXPECT_EQ(types(split->lit),
              (std::vector<std::string>{"tandra.filter.crop", "tandra.filter.ambient",
                                        "tandra.filter.color", "tandra.filter.ambient"}));
    EXPECT_EQ(types(split->after), (std::vector<std::string>{"tandra.filter.glow"}));

    const std::vector<Filter> last = {filter_of("tandra.filter.color"),
                                      filter_of("tandra.filter.ambient")};
    auto at_end = ambient_split(last);
    ASSERT_TRUE(at_end);
    EXPECT_TRUE(at_end->after.empty());
    const std::vector<Filter> none = {filter_of("tandra.filter.color"),
                                      filter_of("tandra.filter.ambient", false)};
    EXPECT_FALSE(ambient_split(none));
}

TEST(LitScenePlan, RunsOfLightAndOtherLayers) {
    struct Row {
        std::string name;
        std::vector<bool> light;
        std::vector<TiedLayers> tied;
        std::vector<LitRun> want;
    };
    const std::vector<Row> rows = {
        {"background, light, camera, light",
         {false, true, false, true},
         {},
         {{0, 1, false}, {1, 2, true}, {2, 3, false}, {3, 4, true}}},
        {"no light: not drawn in pieces", {false, false}, {}, {}},
        {"light as the base of a clip group joins its clipped text, not light",
         {false, true, false},
         {{1, 3}},
         {}},
        {"a tied span's first layer may start a run",
         {false, true, true, false},
         {{1, 3}},
         {{0, 1, false}, {1, 3, true}, {3, 4, false}}},
        {"spans given from the clipped end inward",
         {true, false, true, true},
         {{0, 2}},
         {{0, 2, false}, {2, 4, true}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(lit_scene_runs(row.light, row.tied), row.want);
    }
}

TEST(LitScenePlan, KeysHashTheSceneAndTheRun) {
    Uuid scene;
    for (int i = 0; i < 16; ++i) {
        scene.bytes[i] = static_cast<uint8_t>(i + 1);
    }
    std::vector<uint8_t> run_bytes(scene.bytes.begin(), scene.bytes.end());
    for (uint8_t b : {2, 1, 0, 0, 0, 0, 0, 0}) {
        run_bytes.push_back(b);
    }
    EXPECT_EQ(lit_run_key(scene, 0x0102), siphash13(run_bytes));
    std::vector<uint8_t> after(scene.bytes.begin(), scene.bytes.end());
    const std::string text = "after the light";
    after.insert(after.end(), text.begin(), text.end());
    after.push_back(255);
    EXPECT_EQ(after_the_light_key(scene), siphash13(after));
    EXPECT_NE(lit_run_key(scene, 0), lit_run_key(scene, 1));
}

}  // namespace
}  // namespace tandra::render
