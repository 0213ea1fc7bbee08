#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/images/picture_store/finished_reads.h"

namespace tandra::render {
namespace {

TEST(FinishedReads, PicturesPastTheSideOrTheBudgetTakeTheSlowRoad) {
    struct Case {
        uint32_t width, height;
        RoadLimits limits;
        ReadRoad road;
    };
    const Case cases[] = {
        {4096, 2160, {4096, std::nullopt, ""}, ReadRoad::Upload},
        {4097, 10, {4096, std::nullopt, ""}, ReadRoad::SlowRoad},
        {10, 4097, {4096, std::nullopt, ""}, ReadRoad::SlowRoad},
        {100, 100, {4096, 40000, ""}, ReadRoad::Upload},
        {100, 100, {4096, 39999, ""}, ReadRoad::SlowRoad},  // doesn't fit the budget
        {65535, 65535, {4096, std::nullopt, ""}, ReadRoad::SlowRoad},
        {100, 100, {4096, std::nullopt, "/p/a.png"}, ReadRoad::SlowRoad},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(road_for_picture("/p/a.png", c.width, c.height, c.limits), c.road)
            << c.width << "x" << c.height;
    }
}

TEST(FinishedReads, EachAnswerIsDroppedRestedOrSentToTheCard) {
    PictureStores stores;
    stores.stills["/p/held.png"] = std::make_shared<PictureTexture>();
    stores.stills["/p/changed.png"] = std::make_shared<PictureTexture>();
    stores.requested = {"/p/held.png", "/p/changed.png", "/p/new.png", "/p/bad.png", "/p/gone.png"};
    PicturePaths rereads{"/p/changed.png", "/p/gone.png"};
    const PicturePaths wanted{"/p/held.png", "/p/changed.png", "/p/new.png", "/p/bad.png"};
    const auto now = std::chrono::steady_clock::now();
    const std::vector<FinishedRead> reads{{"/p/held.png", std::pair{2u, 2u}},
                                          {"/p/changed.png", std::pair{3u, 3u}},
                                          {"/p/new.png", std::pair{4u, 4u}},
                                          {"/p/bad.png", std::nullopt},
                                          {"/p/gone.png", std::pair{5u, 5u}}};
    const std::vector<ReadRoad> roads = take_finished_reads(
        stores, reads, wanted, rereads, {4096, std::nullopt, ""},
        [](const std::string&) { return std::optional<uint64_t>(77); }, now);
    EXPECT_EQ(roads, (std::vector<ReadRoad>{ReadRoad::Drop, ReadRoad::Upload, ReadRoad::Upload,
                                            ReadRoad::Drop, ReadRoad::Drop}));
    EXPECT_TRUE(rereads.empty());
    // Still being made: the uploads leave `requested` when they are stored.
    EXPECT_EQ(stores.requested,
              (std::set<std::string, std::less<>>{"/p/changed.png", "/p/new.png"}));
    EXPECT_EQ(stores.failed_reads.at("/p/bad.png").file_time, 77u);
    EXPECT_EQ(stores.failed_reads.at("/p/bad.png").at, now);
    EXPECT_EQ(stores.still_sizes.at("/p/changed.png"), (std::pair<uint32_t, uint32_t>{3, 3}));
    EXPECT_FALSE(stores.still_sizes.contains("/p/held.png"));
}

}  // namespace
}  // namespace tandra::render
