#include "render/card/gpu_faults/gpu_caches.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace tandra::render {
namespace {

TEST(GpuCaches, TrimmingKeepsOnlyTheUsedKeysAndAnEmptySetEmptiesTheCache) {
    std::unordered_map<int, std::string> freeze{{1, "a"}, {2, "b"}, {3, "c"}};
    keep_used_entries(freeze, std::unordered_set<int>{2, 9});
    EXPECT_EQ(freeze, (std::unordered_map<int, std::string>{{2, "b"}}));
    keep_used_entries(freeze, std::unordered_set<int>{});
    EXPECT_TRUE(freeze.empty());
}

TEST(GpuCaches, SweptEntriesGoAfterSixtyIdleFramesOrWhenTheirOwnerIsGone) {
    SweptCache<int, std::string> cache;
    cache.put(1, "kept by use", 0);
    cache.put(2, "idle", 0);
    cache.put(3, "owner gone", 0);
    for (uint64_t frame = 1; frame < 60; ++frame) {
        ASSERT_NE(cache.use(1, frame), nullptr);
        cache.sweep(frame, [](int key) { return key != 3; });
        EXPECT_FALSE(cache.contains(3));
        EXPECT_TRUE(cache.contains(2)) << frame;
    }
    cache.use(1, 60);
    cache.sweep(60);
    EXPECT_TRUE(cache.contains(1));
    EXPECT_FALSE(cache.contains(2));
    EXPECT_EQ(cache.use(2, 61), nullptr);
}

TEST(GpuCaches, ABoundedCacheLetsTheLeastRecentlyUsedGo) {
    SweptCache<std::string, int> pipelines(60, 3);
    pipelines.put("a", 1, 1);
    pipelines.put("b", 2, 2);
    pipelines.put("c", 3, 3);
    pipelines.use("a", 4);
    pipelines.put("d", 4, 5);  // "b" was used longest ago
    EXPECT_EQ(pipelines.size(), 3u);
    EXPECT_FALSE(pipelines.contains("b"));
    for (const char* key : {"a", "c", "d"}) {
        EXPECT_TRUE(pipelines.contains(key)) << key;
    }
    pipelines.put("a", 10, 6);  // replacing an entry makes no room
    EXPECT_EQ(*pipelines.use("a", 6), 10);
    EXPECT_TRUE(pipelines.contains("c"));
}

}  // namespace
}  // namespace tandra::render
