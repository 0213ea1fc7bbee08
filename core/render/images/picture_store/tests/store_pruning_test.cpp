#include <gtest/gtest.h>

#include <memory>

#include "render/images/picture_store/store_pruning.h"

namespace tandra::render {
namespace {

TEST(StorePruning, WhatNoSourceWantsGoesWithEverythingKeptBesideIt) {
    PictureStores stores;
    for (const char* path : {"/p/kept.png", "/p/gone.png"}) {
        stores.stills[path] = std::make_shared<PictureTexture>();
        stores.opaque_stills.insert(path);
        stores.still_sizes[path] = {1, 1};
        stores.failed_reads[path] = {};
        stores.budget_evicted.insert(path);
    }
    prune_picture_stores(stores, {"/p/kept.png"});
    EXPECT_EQ(stores.stills.size(), 1u);
    EXPECT_TRUE(stores.stills.contains("/p/kept.png"));
    EXPECT_EQ(stores.opaque_stills, (std::set<std::string, std::less<>>{"/p/kept.png"}));
    EXPECT_EQ(stores.budget_evicted, (std::set<std::string, std::less<>>{"/p/kept.png"}));
    EXPECT_FALSE(stores.still_sizes.contains("/p/gone.png"));
    EXPECT_FALSE(stores.failed_reads.contains("/p/gone.png"));
}

TEST(StorePruning, PicturesShownNowOrSoonAreStampedWithTheFrameTime) {
    LastOnAir last{{"/p/old.png", 5}, {"/p/unwanted.png", 5}};
    note_last_on_air(last, {"/p/now.png"}, {"/p/next.png"},
                     {"/p/now.png", "/p/next.png", "/p/old.png"}, 9000);
    EXPECT_EQ(last, (LastOnAir{{"/p/next.png", 9000}, {"/p/now.png", 9000}, {"/p/old.png", 5}}));
}

}  // namespace
}  // namespace tandra::render
