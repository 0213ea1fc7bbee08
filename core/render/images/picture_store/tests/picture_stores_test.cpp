#include <gtest/gtest.h>

#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "render/card/shaders/bindings.h"
#include "render/images/picture_store/picture_stores.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

struct StoreFixture {
    gpu::Device& device = shared_device();
    GpuHealth health{[](std::string_view) {}};
    TextureLimits limits;
    gpu::Owned<WGPUBindGroupLayout> layout = std::move(*create_texture_group_layout(device));
    gpu::Owned<WGPUSampler> sampler = std::move(*create_linear_sampler(device));
    PictureStores stores;

    void push(const std::string& key, const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h) {
        upload_still_picture(device, health, limits, {layout.get(), sampler.get()}, stores, key,
                             rgba, w, h);
    }
};

TEST(PictureStores, APushedStillIsInstalledWithItsSizeAndOpacityAndClearsItsFailure) {
    StoreFixture f;
    f.stores.failed_reads["tandra-still:logo"] = {};
    f.stores.requested.insert("tandra-still:logo");
    f.push("tandra-still:logo", std::vector<uint8_t>(2 * 2 * 4, 255), 2, 2);
    EXPECT_FALSE(f.stores.failed_reads.contains("tandra-still:logo"));
    EXPECT_FALSE(f.stores.requested.contains("tandra-still:logo"));
    EXPECT_TRUE(f.stores.opaque_stills.contains("tandra-still:logo"));
    EXPECT_EQ(f.stores.still_sizes.at("tandra-still:logo"), (std::pair<uint32_t, uint32_t>{2, 2}));
    EXPECT_TRUE(f.stores.pushed.contains("tandra-still:logo"));
    EXPECT_FALSE(f.stores.pushed.at("tandra-still:logo").unwanted_since);
    ASSERT_TRUE(picture_by_key(f.stores, StillKey{"tandra-still:logo"}));

    std::vector<uint8_t> almost(2 * 2 * 4, 255);
    almost[7] = 254;
    f.push("tandra-still:logo", almost, 2, 2);
    EXPECT_FALSE(f.stores.opaque_stills.contains("tandra-still:logo"));
    EXPECT_TRUE(pixels_opaque({}));

    // Left out for lack of room, its transparent stand-in is never taken as opaque.
    f.limits.budget_bytes = 1;
    f.push("tandra-still:big", std::vector<uint8_t>(16 * 16 * 4, 255), 16, 16);
    EXPECT_FALSE(f.stores.opaque_stills.contains("tandra-still:big"));
    EXPECT_EQ(f.stores.still_sizes.at("tandra-still:big"), (std::pair<uint32_t, uint32_t>{16, 16}));
}

TEST(PictureStores, LiveSizesListPicturesAndThenTheReportedSizes) {
    StoreFixture f;
    const Uuid camera{{1}}, screen{{2}}, web{{3}};
    LivePictureOnCard picture;
    picture.width = 1280;
    picture.height = 720;
    f.stores.live[camera].picture = std::move(picture);
    f.stores.live[screen];  // no picture yet
    f.stores.reported_sizes[web] = {800, 600};
    f.stores.reported_sizes[camera] = {640, 480};
    const auto sizes = live_picture_sizes(f.stores);
    EXPECT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes.at(camera), (std::pair<uint32_t, uint32_t>{640, 480}));
    EXPECT_EQ(sizes.at(web), (std::pair<uint32_t, uint32_t>{800, 600}));
    EXPECT_FALSE(picture_by_key(f.stores, LiveKey{screen}));
    EXPECT_FALSE(picture_by_key(f.stores, GeneratedKey{web}));
    f.stores.generated[web] = {
        std::make_shared<const gpu::Owned<WGPUBindGroup>>(
            reinterpret_cast<WGPUBindGroup>(uintptr_t{8}), [](WGPUBindGroup) {}),
        800, 600};
    EXPECT_EQ(picture_by_key(f.stores, GeneratedKey{web}),
              reinterpret_cast<WGPUBindGroup>(uintptr_t{8}));
}

}  // namespace
}  // namespace tandra::render
