#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "render/images/picture_store/pushed_stills.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

TEST(PushedStills, AWantedOneComesBackAndAnUnwantedOneGoesAfterTenMinutes) {
    PictureStores stores;
    auto logo = std::make_shared<PictureTexture>();
    logo->width = 3;
    logo->height = 2;
    stores.pushed["tandra-still:logo"] = PushedStill{logo, true, std::nullopt};
    const auto start = std::chrono::steady_clock::time_point{} + 1000s;
    struct Case {
        std::chrono::seconds at;
        bool wanted;
        bool pushed_kept, in_store;
    };
    const Case cases[] = {
        {0s, false, true, false},    // pruned from the store: the push is kept
        {599s, false, true, false},
        {600s, true, true, true},    // wanted again in time: back in the store
        {700s, false, true, true},
        {1299s, false, true, true},
        {1300s, false, false, true},  // 600 s unwanted: gone
    };
    for (const Case& c : cases) {
        std::set<std::string, std::less<>> wanted;
        if (c.wanted) {
            wanted.insert("tandra-still:logo");
        }
        keep_pushed_stills(stores, wanted, start + c.at);
        EXPECT_EQ(stores.pushed.contains("tandra-still:logo"), c.pushed_kept) << c.at.count();
        EXPECT_EQ(stores.stills.contains("tandra-still:logo"), c.in_store) << c.at.count();
    }
    EXPECT_TRUE(stores.opaque_stills.contains("tandra-still:logo"));
    EXPECT_EQ(stores.still_sizes.at("tandra-still:logo"), (std::pair<uint32_t, uint32_t>{3, 2}));
}

}  // namespace
}  // namespace tandra::render
