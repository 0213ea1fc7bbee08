// The present pass drawn on llvmpipe into a texture read back: frames copied pixel for pixel
// with their blue and red swapped back, partly covered edge pixels blended against black or the
// underlay as the raster engine blends them, the overlay composed on top, the bilinear scale's
// fixed-point weights, and the row table growing for a tall scaled frame.

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/presenters/present_pass.h"

namespace tandra::present {
namespace {

using Rgb = std::array<uint8_t, 3>;

// A frame as the renderer leaves it: B, G, R, 255 bytes in an rgba8unorm texture.
PresentFrame bgrx_frame(gpu::Device& device, uint32_t width, uint32_t height,
                        const std::vector<Rgb>& pixels) {
    auto texture =
        gpu::create_texture(device, "presented frame", width, height, WGPUTextureFormat_RGBA8Unorm,
                            WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding);
    EXPECT_TRUE(texture) << texture.error().message;
    std::vector<uint8_t> bytes;
    for (const Rgb& c : pixels) {
        bytes.insert(bytes.end(), {c[2], c[1], c[0], 255});
    }
    EXPECT_TRUE(gpu::write_texture(device, texture->get(), bytes, width * 4));
    return PresentFrame{std::make_shared<gpu::Owned<WGPUTexture>>(std::move(*texture)), width,
                        height};
}

PresentPicture solid_picture(uint32_t width, uint32_t height, std::array<uint8_t, 4> bgra) {
    PresentPicture picture;
    picture.width = width;
    picture.height = height;
    for (uint32_t i = 0; i < width * height; ++i) {
        picture.bytes.insert(picture.bytes.end(), bgra.begin(), bgra.end());
    }
    return picture;
}

// The pass drawn into a surface-like rgba8unorm target of the view's size, read back.
gpu::Picture draw(gpu::Device& device, PresentPipeline& pipeline, const PresentView& view,
                  const std::optional<PresentFrame>& frame) {
    auto target = gpu::create_texture(device, "target", view.size[0], view.size[1],
                                      WGPUTextureFormat_RGBA8Unorm,
                                      WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc);
    EXPECT_TRUE(target) << target.error().message;
    const gpu::Procs& procs = device.procs();
    gpu::Owned<WGPUTextureView> target_view(procs.TextureCreateView(target->get(), nullptr),
                                            procs.TextureViewRelease);
    gpu::Owned<WGPUCommandEncoder> encoder(procs.DeviceCreateCommandEncoder(device.raw(), nullptr),
                                           procs.CommandEncoderRelease);
    auto recorded =
        record_present_pass(device, pipeline, encoder.get(), target_view.get(), view, frame);
    EXPECT_TRUE(recorded) << recorded.error().message;
    gpu::Owned<WGPUCommandBuffer> commands(procs.CommandEncoderFinish(encoder.get(), nullptr),
                                           procs.CommandBufferRelease);
    const WGPUCommandBuffer batch[] = {commands.get()};
    EXPECT_TRUE(device.submit(batch));
    auto picture = gpu::read_texture(device, target->get());
    EXPECT_TRUE(picture) << picture.error().message;
    return picture ? *picture : gpu::Picture{};
}

Rgb at(const gpu::Picture& picture, uint32_t x, uint32_t y) {
    const uint8_t* p = picture.pixel(x, y);
    EXPECT_EQ(p[3], 255) << x << "," << y;  // the surface is always opaque
    return {p[0], p[1], p[2]};
}

// The raster engine's 8-bit blend of x by a and y by 255 - a, on one 8-bit channel.
uint8_t blend255(uint8_t x, uint32_t a, uint8_t y) {
    uint32_t t = x * a + y * (255 - a);
    t = (t + ((t >> 8) & 0xFF) + 0x80) >> 8;
    return static_cast<uint8_t>(t);
}

PresentView view_at(uint32_t w, uint32_t h, uint8_t draw, std::array<uint32_t, 2> src,
                    std::array<int32_t, 2> pos, std::array<double, 4> covers) {
    PresentView view;
    view.size = {w, h};
    view.draw = draw;
    view.src = src;
    view.pos = pos;
    view.covers = covers;
    view.m = {1, 0, 1, 0};
    return view;
}

struct PassFixture : ::testing::TestWithParam<RowTable> {
    void SetUp() override {
        auto made = gpu::testing::new_test_device();
        ASSERT_TRUE(made) << made.error().message;
        device.emplace(std::move(*made));
        auto built = make_present_pipeline(*device, WGPUTextureFormat_RGBA8Unorm, GetParam());
        ASSERT_TRUE(built) << built.error().message;
        pipeline.emplace(std::move(*built));
    }
    void TearDown() override {
        if (device) {
            EXPECT_TRUE(device->take_uncaptured_errors().empty());
        }
        pipeline.reset();
    }
    std::optional<gpu::Device> device;
    std::optional<PresentPipeline> pipeline;
};

TEST_P(PassFixture, ACopiedFrameKeepsItsColoursInPlaceOnBlack) {
    const Rgb red{255, 0, 0}, green{0, 200, 0}, blue{10, 20, 250}, grey{128, 64, 32};
    const PresentFrame frame = bgrx_frame(*device, 2, 2, {red, green, blue, grey});
    const gpu::Picture shown =
        draw(*device, *pipeline, view_at(6, 4, 1, {2, 2}, {3, 1}, {3, 1, 2, 2}), frame);
    EXPECT_EQ(at(shown, 3, 1), red);
    EXPECT_EQ(at(shown, 4, 1), green);
    EXPECT_EQ(at(shown, 3, 2), blue);
    EXPECT_EQ(at(shown, 4, 2), grey);
    for (auto [x, y] : {std::pair{0u, 0u}, {2u, 1u}, {5u, 1u}, {3u, 3u}, {3u, 0u}}) {
        EXPECT_EQ(at(shown, x, y), (Rgb{0, 0, 0})) << x << "," << y;
    }
    // Without a frame only black is drawn.
    EXPECT_EQ(
        at(draw(*device, *pipeline, view_at(6, 4, 1, {2, 2}, {3, 1}, {3, 1, 2, 2}), std::nullopt),
           3, 1),
        (Rgb{0, 0, 0}));
}

TEST_P(PassFixture, PartlyCoveredEdgesBlendWithTheUnderlayOrBlack) {
    const Rgb colour{200, 100, 40};
    const PresentFrame frame = bgrx_frame(*device, 4, 1, std::vector<Rgb>(4, colour));
    // Covers half of column 0 and half of column 4.
    const PresentView view = view_at(6, 1, 2, {4, 1}, {0, 0}, {0.5, 0, 4, 1});
    const gpu::Picture on_black = draw(*device, *pipeline, view, frame);
    const uint32_t half = 127;  // 0.5 x 255, truncated
    EXPECT_EQ(at(on_black, 0, 0),
              (Rgb{blend255(200, half, 0), blend255(100, half, 0), blend255(40, half, 0)}));
    EXPECT_EQ(at(on_black, 1, 0), colour);
    EXPECT_EQ(at(on_black, 5, 0), (Rgb{0, 0, 0}));

    const PresentPicture white = solid_picture(6, 1, {255, 255, 255, 255});
    ASSERT_TRUE(upload_picture_texture(*device, *pipeline, PictureSlot::Underlay, &white));
    const gpu::Picture on_white = draw(*device, *pipeline, view, frame);
    EXPECT_EQ(at(on_white, 0, 0),
              (Rgb{blend255(200, half, 255), blend255(100, half, 255), blend255(40, half, 255)}));
    EXPECT_EQ(at(on_white, 4, 0),
              (Rgb{blend255(200, half, 255), blend255(100, half, 255), blend255(40, half, 255)}));
    EXPECT_EQ(at(on_white, 2, 0), colour);
}

TEST_P(PassFixture, TheOverlayIsComposedOverFrameAndBlack) {
    const PresentFrame frame = bgrx_frame(*device, 1, 1, {Rgb{0, 0, 255}});
    // Half-transparent premultiplied red: B, G, R, A.
    const PresentPicture overlay = solid_picture(2, 1, {0, 0, 128, 128});
    ASSERT_TRUE(upload_picture_texture(*device, *pipeline, PictureSlot::Overlay, &overlay));
    const gpu::Picture shown =
        draw(*device, *pipeline, view_at(2, 1, 1, {1, 1}, {0, 0}, {0, 0, 1, 1}), frame);
    EXPECT_EQ(at(shown, 1, 0), (Rgb{128, 0, 0}));
    const Rgb over_blue = at(shown, 0, 0);
    EXPECT_EQ(over_blue[0], 128);
    EXPECT_NEAR(over_blue[2], 127, 1);  // blue x (1 - 128/255)
    // A picture too short for its size leaves the texture as it was; none drops it.
    PresentPicture short_picture = solid_picture(2, 1, {255, 255, 255, 255});
    short_picture.bytes.resize(4);
    ASSERT_TRUE(upload_picture_texture(*device, *pipeline, PictureSlot::Overlay, &short_picture));
    EXPECT_EQ(
        at(draw(*device, *pipeline, view_at(2, 1, 1, {1, 1}, {0, 0}, {0, 0, 1, 1}), frame), 1, 0),
        (Rgb{128, 0, 0}));
    ASSERT_TRUE(upload_picture_texture(*device, *pipeline, PictureSlot::Overlay, nullptr));
    EXPECT_EQ(
        at(draw(*device, *pipeline, view_at(2, 1, 1, {1, 1}, {0, 0}, {0, 0, 1, 1}), frame), 1, 0),
        (Rgb{0, 0, 0}));
}

TEST_P(PassFixture, ScalingUsesTheFixedPointBilinearWeights) {
    // A black and a white pixel drawn four pixels wide, laid out for a frame of that size.
    const PresentFrame frame = bgrx_frame(*device, 2, 1, {Rgb{0, 0, 0}, Rgb{255, 255, 255}});
    const gpu::Picture shown =
        draw(*device, *pipeline, view_at(4, 1, 1, {4, 1}, {0, 0}, {0, 0, 4, 1}), frame);
    const uint8_t expected[] = {0, 63, 191, 255};
    for (uint32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(at(shown, x, 0), (Rgb{expected[x], expected[x], expected[x]})) << x;
    }
}

TEST_P(PassFixture, ATallScaledFrameGrowsTheRowTable) {
    // Black over white, 1100 rows tall: the top rows black, the bottom rows white, the rows
    // past the first 1024 read from the grown table.
    const PresentFrame frame = bgrx_frame(*device, 1, 2, {Rgb{0, 0, 0}, Rgb{255, 255, 255}});
    const gpu::Picture shown =
        draw(*device, *pipeline, view_at(2, 1100, 3, {2, 1100}, {0, 0}, {0, 0, 2, 1100}), frame);
    EXPECT_EQ(pipeline->rows_size, 8192u);
    EXPECT_EQ(at(shown, 1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(shown, 1, 1099), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(shown, 0, 1050), (Rgb{255, 255, 255}));
    const Rgb middle = at(shown, 1, 550);  // halfway between the two rows
    EXPECT_NEAR(middle[0], 128, 2);
}

// Both forms of the row table draw the same pixels.
INSTANTIATE_TEST_SUITE_P(RowTables, PassFixture,
                         ::testing::Values(RowTable::Storage, RowTable::Texture),
                         [](const ::testing::TestParamInfo<RowTable>& info) {
                             return info.param == RowTable::Storage ? "Storage" : "Texture";
                         });

TEST(RowTableFor, TheTextureFormWithoutFragmentStorageBuffers) {
    EXPECT_EQ(row_table_for(0), RowTable::Texture);
    EXPECT_EQ(row_table_for(4), RowTable::Storage);
}

}  // namespace
}  // namespace tandra::present
