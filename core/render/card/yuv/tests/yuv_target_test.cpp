#include "render/card/yuv/yuv_target.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"

namespace tandra::render {
namespace {

const YuvUpload& converter() {
    static const YuvUpload made = [] {
        auto u = make_yuv_upload(gpu::testing::shared_device());
        if (!u) {
            std::fprintf(stderr, "no YUV converter: %s\n", u.error().message.c_str());
            std::abort();
        }
        return std::move(*u);
    }();
    return made;
}

// An NV12 picture whose luma runs along each row and whose chroma is one (u, v) throughout,
// rows `pad` bytes longer than they need.
std::shared_ptr<const CapturedYuv> nv12(uint32_t width, uint32_t height, uint8_t luma_base,
                                        uint8_t u, uint8_t v, uint32_t pad = 0) {
    auto bytes = std::make_shared<std::vector<std::vector<uint8_t>>>(2);
    const uint32_t luma_stride = width + pad;
    const uint32_t chroma_stride = (width >> 1) * 2 + pad;
    (*bytes)[0].assign(size_t{luma_stride} * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            (*bytes)[0][y * luma_stride + x] = static_cast<uint8_t>(luma_base + 30 * x + 5 * y);
        }
    }
    (*bytes)[1].assign(size_t{chroma_stride} * ((height + 1) / 2), 0);
    for (uint32_t y = 0; y < (height + 1) / 2; ++y) {
        for (uint32_t x = 0; x < width / 2; ++x) {
            (*bytes)[1][y * chroma_stride + 2 * x] = u;
            (*bytes)[1][y * chroma_stride + 2 * x + 1] = v;
        }
    }
    auto picture = std::make_shared<CapturedYuv>();
    picture->key = yuv_shape_key(YuvLayout::nv12, width, height, 1, 1);
    // Limited-range BT.709, chroma centred.
    const auto matrix = yuv_matrix(0.0722, 0.2126);
    picture->colour = {{yuv_limited_range[0], yuv_limited_range[1], yuv_limited_range[2],
                        yuv_limited_range[3], matrix[0], matrix[1], matrix[2], matrix[3]},
                       false};
    picture->planes = {{(*bytes)[0].data(), luma_stride, (*bytes)[0].size()},
                       {(*bytes)[1].data(), chroma_stride, (*bytes)[1].size()}};
    picture->owner = bytes;
    return picture;
}

// The converter's formula for one pixel, 8-bit.
std::array<int, 3> expected(const CapturedYuv& picture, uint32_t x, uint32_t y) {
    const YuvParams p = yuv_params_for(picture.key, picture.colour);
    const YuvPlaneBytes& luma = picture.planes[0];
    const YuvPlaneBytes& chroma = picture.planes[1];
    const double yy = (luma.data[y * luma.stride + x] / 255.0 - p.range[0]) * p.range[1];
    const double cu = (chroma.data[0] / 255.0 - p.range[2]) * p.range[3];
    const double cv = (chroma.data[1] / 255.0 - p.range[2]) * p.range[3];
    const auto& m = p.matrix;
    const double rgb[3] = {yy + m[0] * cv, yy + m[1] * cu + m[2] * cv, yy + m[3] * cu};
    std::array<int, 3> out{};
    for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<int>(std::lround(std::clamp(rgb[k], 0.0, 1.0) * 255));
    }
    return out;
}

// Every pixel of the output within one step of the formula, opaque.
void expect_converted(gpu::Device& device, const YuvTarget& target, const CapturedYuv& picture) {
    auto read = gpu::read_texture(device, target.output.get());
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read->width, picture.key.width);
    ASSERT_EQ(read->height, picture.key.height);
    for (uint32_t y = 0; y < picture.key.height; ++y) {
        for (uint32_t x = 0; x < picture.key.width; ++x) {
            const uint8_t* px = read->pixel(x, y);
            const std::array<int, 3> want = expected(picture, x, y);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(px[k], want[k], 1) << "pixel " << x << ", " << y << " channel " << k;
            }
            EXPECT_EQ(px[3], 255);
        }
    }
    EXPECT_TRUE(device.take_uncaptured_errors().empty());
}

size_t count_state(YuvStaging& staging, StagingState state) {
    std::scoped_lock hold(staging.lock);
    return static_cast<size_t>(std::ranges::count(staging.slots, state, &StagingSlot::state));
}

// Runs the map completions until every slot is free again (each wait ends when the queue is idle).
void settle(gpu::Device& device, YuvStaging& staging) {
    for (int i = 0; i < 50 && count_state(staging, StagingState::free) < staging.slots.size();
         ++i) {
        ASSERT_TRUE(device.wait_until_idle());
        device.poll();
    }
}

TEST(YuvTarget, APictureStagedOnArrivalIsCopiedFromTheRing) {
    gpu::Device& device = gpu::testing::shared_device();
    auto staging = new_yuv_staging();
    staging->stage_on_arrival = true;
    std::optional<YuvTarget> target;

    // The first picture finds no layout: it is drawn through the queue, and the ring is made.
    auto first = nv12(6, 4, 20, 90, 240, 10);
    EXPECT_TRUE(upload_yuv_picture(converter(), device, target, staging, first));
    ASSERT_TRUE(target);
    expect_converted(device, *target, *first);
    // The picture's bytes are those of the formula, held by an sRGB texture whose view reads them
    // as sRGB-encoded colour.
    const YuvSrgbView srgb = yuv_target_srgb_view(device, *target);
    EXPECT_EQ(srgb.texture, target->output.get());
    EXPECT_TRUE(srgb.view);
    EXPECT_EQ(device.procs().TextureGetFormat(srgb.texture), WGPUTextureFormat_RGBA8UnormSrgb);
    EXPECT_EQ(srgb.width, 6u);
    EXPECT_EQ(srgb.height, 4u);
    ASSERT_EQ(staging->slots.size(), 3u);
    EXPECT_EQ(staging->layouts[0], (YuvStagingPlane{0, 256, 6, 4}));

    // The next arrives on the delivering thread and is copied into a slot there.
    auto second = nv12(6, 4, 60, 128, 128);
    std::thread([&, callback = staging_picture_callback(staging)] { callback(second); }).join();
    EXPECT_EQ(count_state(*staging, StagingState::written), 1u);
    EXPECT_FALSE(upload_yuv_picture(converter(), device, target, staging, second));
    EXPECT_EQ(count_state(*staging, StagingState::in_flight), 1u);
    expect_converted(device, *target, *second);
    settle(device, *staging);
    EXPECT_EQ(count_state(*staging, StagingState::free), 3u);

    // A newer written picture returns the older written slot; only the newest stays staged.
    auto third = nv12(6, 4, 100, 60, 200, 3);
    auto fourth = nv12(6, 4, 30, 200, 60);
    EXPECT_TRUE(write_picture_to_staging(*staging, third));
    EXPECT_TRUE(write_picture_to_staging(*staging, fourth));
    EXPECT_EQ(count_state(*staging, StagingState::written), 1u);
    EXPECT_FALSE(upload_yuv_picture(converter(), device, target, staging, fourth));
    expect_converted(device, *target, *fourth);
    settle(device, *staging);
}

TEST(YuvTarget, AShortPictureIsSkippedAndTheLastOneStays) {
    gpu::Device& device = gpu::testing::shared_device();
    auto staging = new_yuv_staging();
    std::optional<YuvTarget> target;
    auto good = nv12(4, 2, 40, 90, 240);
    EXPECT_TRUE(upload_yuv_picture(converter(), device, target, staging, good));
    auto short_rows = std::make_shared<CapturedYuv>(*nv12(4, 2, 200, 10, 10));
    short_rows->planes[0].stride = 3;  // shorter than a row
    EXPECT_FALSE(upload_yuv_picture(converter(), device, target, staging, short_rows));
    expect_converted(device, *target, *good);
    auto cut = std::make_shared<CapturedYuv>(*nv12(4, 2, 200, 10, 10));
    cut->planes[1].size -= 1;
    EXPECT_FALSE(upload_yuv_picture(converter(), device, target, staging, cut));
    expect_converted(device, *target, *good);
    // No side, or more than the card holds: nothing is made.
    std::optional<YuvTarget> none;
    auto empty = std::make_shared<CapturedYuv>(*good);
    empty->key.width = 0;
    EXPECT_FALSE(upload_yuv_picture(converter(), device, none, staging, empty));
    EXPECT_FALSE(none);
    settle(device, *staging);
}

TEST(YuvTarget, ASizeChangeRebuildsTargetAndRingAndDropsOldPictures) {
    gpu::Device& device = gpu::testing::shared_device();
    auto staging = new_yuv_staging();
    std::optional<YuvTarget> target;
    auto small = nv12(4, 2, 40, 90, 240);
    EXPECT_TRUE(upload_yuv_picture(converter(), device, target, staging, small));
    const uint64_t generation = staging->generation;
    // Written under the old layout, then a larger picture comes first.
    auto stale = nv12(4, 2, 90, 128, 128);
    EXPECT_TRUE(write_picture_to_staging(*staging, stale));
    auto large = nv12(8, 6, 10, 60, 200, 5);
    EXPECT_TRUE(upload_yuv_picture(converter(), device, target, staging, large));
    EXPECT_EQ(staging->generation, generation + 1);
    EXPECT_EQ(count_state(*staging, StagingState::written), 0u);
    expect_converted(device, *target, *large);
    // The stale picture's shape is no longer the staging's: it is never copied from the ring.
    EXPECT_FALSE(write_picture_to_staging(*staging, stale));
    EXPECT_FALSE(take_staged_slot(device.procs(), *staging, stale.get()));
    // The same shape again keeps the target.
    EXPECT_FALSE(upload_yuv_picture(converter(), device, target, staging, nv12(8, 6, 0, 1, 2)));
    settle(device, *staging);
}

TEST(YuvTarget, AMapThatFinishesUnderAnOlderLayoutLeavesTheNewSlotsAlone) {
    auto staging = new_yuv_staging();
    staging->generation = 4;
    staging->slots.resize(3);
    staging->slots[1].state = StagingState::in_flight;
    uint8_t memory[4];
    staging_map_done(staging, 1, 3, memory);
    EXPECT_EQ(staging->slots[1].state, StagingState::in_flight);
    staging_map_done(staging, 1, 4, nullptr);  // a failed map: the slot stays out
    EXPECT_EQ(staging->slots[1].state, StagingState::in_flight);
    staging_map_done(staging, 7, 4, memory);  // no such slot
    staging_map_done(staging, 1, 4, memory);
    EXPECT_EQ(staging->slots[1].state, StagingState::free);
    EXPECT_EQ(staging->slots[1].mapped, memory);
    // A staging that is gone is not reached.
    std::weak_ptr<YuvStaging> gone = new_yuv_staging();
    staging_map_done(gone, 0, 0, memory);
    on_picture_arrived(gone, nv12(2, 2, 0, 0, 0));
}

}  // namespace
}  // namespace tandra::render
