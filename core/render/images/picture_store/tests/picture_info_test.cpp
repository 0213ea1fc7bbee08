#include <gtest/gtest.h>

#include "render/images/picture_store/picture_info.h"

namespace tandra::render {
namespace {

TEST(PictureInfo, AskingCountsAsUseOffTheProgramAndForGeneratedPictures) {
    PictureStores stores;
    PictureSizes sizes;
    PictureUse use;
    const Uuid camera{{1}}, aurora{{2}};
    stores.live[camera];  // a record without a picture yet
    const std::unordered_set<Uuid, LiveIdHash> on_program{camera};
    const auto t0 = PictureUse::Clock::time_point{} + std::chrono::seconds(5);

    PictureAsk program{true, &on_program, t0};
    EXPECT_EQ(picture_info_by_key(stores, sizes, use, program, LiveKey{camera}).alpha_mode, 3);
    EXPECT_FALSE(use.live_use.contains(camera));
    PictureAsk off_air{false, &on_program, t0};
    EXPECT_EQ(picture_info_by_key(stores, sizes, use, off_air, LiveKey{camera}).alpha_mode, 3);
    EXPECT_EQ(use.live_use.at(camera), t0);

    LivePictureOnCard picture;
    picture.width = 320;
    picture.height = 180;
    stores.live[camera].picture = std::move(picture);
    stores.live[camera].alpha_mode = 2;
    const PictureInfo info = picture_info_by_key(stores, sizes, use, off_air, LiveKey{camera});
    EXPECT_EQ(info.width, 320u);
    EXPECT_EQ(info.alpha_mode, 2);

    EXPECT_EQ(picture_info_by_key(stores, sizes, use, off_air, GeneratedKey{aurora}).alpha_mode, 3);
    EXPECT_EQ(use.generated_use.at(aurora), t0);
    stores.generated[aurora] = {
        std::make_shared<const gpu::Owned<WGPUBindGroup>>(
            reinterpret_cast<WGPUBindGroup>(uintptr_t{4}), [](WGPUBindGroup) {}),
        64, 36};
    const PictureInfo glow = picture_info_by_key(stores, sizes, use, off_air, GeneratedKey{aurora});
    EXPECT_EQ(glow.alpha_mode, 1);
    EXPECT_EQ(glow.width, 64u);
    EXPECT_EQ(glow.height, 36u);

    // Paths are found byte for byte.
    stores.stills["Logo.png"] = std::make_shared<PictureTexture>();
    EXPECT_EQ(picture_info_by_key(stores, sizes, use, off_air, StillKey{"logo.png"}).alpha_mode, 3);
    EXPECT_EQ(picture_info_by_key(stores, sizes, use, off_air, StillKey{"Logo.png"}).alpha_mode, 0);
}

}  // namespace
}  // namespace tandra::render
