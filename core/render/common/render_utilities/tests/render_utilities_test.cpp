#include "render/common/render_utilities/render_utilities.h"

#include <gtest/gtest.h>

#include <map>

#include "render/lettering/text_engine/font_matching.h"

namespace tandra::render {
namespace {

TEST(RenderUtilities, LongListsSplitIntoRunsOfWholeGranules) {
    using Runs = std::vector<ItemRun>;
    EXPECT_EQ(split_into_runs(1000, 16, 4096, 64),
              (Runs{{0, 256}, {256, 512}, {512, 768}, {768, 1000}}));
    EXPECT_FALSE(split_into_runs(10, 16, 100, 8));  // 6 fit, the granule is 8
    EXPECT_EQ(split_into_runs(0, 16, 0, 8), Runs{});
    EXPECT_EQ(split_into_runs(5, 16, 4096, 64), (Runs{{0, 5}}));
    EXPECT_EQ(split_into_runs(5, 0, 3, 0), (Runs{{0, 3}, {3, 5}}));  // 0 counts as 1
}

TEST(RenderUtilities, ASweepKeepsWhatWasUsedSinceTheLast) {
    const Uuid a{{1}}, b{{2}};
    UseMarkedCache<std::map<Uuid, int>> cache;
    cache.entries = {{a, 1}, {b, 2}};
    cache.used = {b};
    sweep_cache_entries(cache);
    EXPECT_EQ(cache.entries, (std::map<Uuid, int>{{b, 2}}));
    EXPECT_TRUE(cache.used.empty());
    sweep_cache_entries(cache);  // no use in between
    EXPECT_TRUE(cache.entries.empty());
}

TEST(RenderUtilities, DisplayFontsAreAskedAt400) {
    TextEngineOptions options;
    options.display_font_dir.clear();
    TextEngine engine = new_text_engine(options);
    EXPECT_EQ(builtin_font_weight(engine, " press start 2p ", 700), 400);
    EXPECT_EQ(builtin_font_weight(engine, "VT323", 300), 400);
    // Any other family: what the engine resolves (the default variable font keeps the weight).
    EXPECT_EQ(builtin_font_weight(engine, "No Such Family", 650),
              resolve_family(engine, "No Such Family", 650).weight);
    EXPECT_EQ(builtin_font_weight(engine, "No Such Family", 650), 650);
}

}  // namespace
}  // namespace tandra::render
