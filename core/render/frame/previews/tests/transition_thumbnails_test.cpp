#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "gpu/tests/gpu_testing.h"
#include "gpu/transfer.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/builtin_pipelines.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/transition_mix_program.h"
#include "render/frame/previews/preview_frames.h"
#include "render/frame/previews/thumbnail_pictures.h"
#include "render/frame/previews/transition_thumbnails.h"

namespace tandra::render::previews {
namespace {

const BuiltinPipelines& pipelines() {
    static const BuiltinPipelines made = [] {
        auto b = make_builtin_pipelines(gpu::testing::shared_device());
        if (!b) {
            std::fprintf(stderr, "no built-in pipelines: %s\n", b.error().message.c_str());
            std::abort();
        }
        return std::move(*b);
    }();
    return made;
}

// A transition of a given kind whose other kinds draw the outgoing picture only, and that
// remembers the times it was asked for.
class TestTransition final : public ThumbnailTransition {
  public:
    ThumbnailKind which = ThumbnailKind::cut;
    uint64_t duration = 1000;
    double cut_point = 0;
    bool b_goes_out = false;
    std::vector<uint64_t> asked;
    std::vector<uint64_t> drawn;

    ThumbnailKind kind() const override { return which; }
    uint64_t duration_ms() const override { return duration; }
    double stinger_cut_ms() const override { return cut_point; }
    TransitionMoment state_at(uint64_t t) override {
        asked.push_back(t);
        return {!b_goes_out};
    }
    Result<void> encode_frame(WGPUCommandEncoder encoder, WGPUTextureView target,
                              WGPUBindGroup outgoing, WGPUBindGroup incoming,
                              uint64_t t) override {
        drawn.push_back(t);
        TransitionMix mix;
        mix.a = {static_cast<float>(MixKind::Cut), 0, 0, 0};
        auto buffer = TRY(gpu::create_buffer(device(), "test mix", sizeof(mix),
                                             WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst));
        TRY(gpu::write_buffer(device(), buffer.get(), 0,
                              {reinterpret_cast<const uint8_t*>(&mix), sizeof(mix)}));
        auto group = TRY(create_buffer_group(device(), pipelines().filter_params.get(), buffer.get()));
        const std::array<WGPUBindGroup, 4> groups{outgoing, incoming,
                                                  pipelines().placeholder_group.get(), group.get()};
        TRY(encode_full_screen_pass(device(), encoder, pipelines().fs_mix.get(), groups, target));
        kept_buffers.push_back(std::move(buffer));
        kept_groups.push_back(std::move(group));
        return {};
    }

  private:
    static gpu::Device& device() { return gpu::testing::shared_device(); }
    std::vector<gpu::Owned<WGPUBuffer>> kept_buffers;
    std::vector<gpu::Owned<WGPUBindGroup>> kept_groups;
};

std::array<int, 4> pixel(const std::vector<uint8_t>& frame, uint32_t width, uint32_t x, uint32_t y) {
    const uint8_t* p = &frame[(size_t{y} * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void expect_near(std::array<int, 4> got, std::array<int, 4> want, const char* what) {
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(got[c], want[c], 1) << what << " channel " << c;
    }
}

TEST(TransitionThumbnails, ACutOf4x4AndOneFrameRenders8x8AndTwoFrames) {
    gpu::Device& device = gpu::testing::shared_device();
    TestTransition cut;
    auto frames = render_transition_thumbnails(device, pipelines(), cut, 4, 4, 1, std::nullopt);
    ASSERT_TRUE(frames.has_value()) << frames.error().message;
    ASSERT_EQ(frames->size(), 2u);
    ASSERT_EQ((*frames)[0].size(), 8u * 8 * 4);
    const auto a = thumbnail_picture_a(8, 8);
    const auto b = thumbnail_picture_b(8, 8);
    for (uint32_t y : {0u, 3u, 7u}) {
        for (uint32_t x : {0u, 2u, 5u}) {
            expect_near(pixel((*frames)[0], 8, x, y), pixel(a, 8, x, y), "first frame: A");
            expect_near(pixel((*frames)[1], 8, x, y), pixel(b, 8, x, y), "last frame: B");
        }
    }
    EXPECT_EQ(cut.asked, (std::vector<uint64_t>{0, 1000}));
    EXPECT_TRUE(device.take_uncaptured_errors().empty());
}

TEST(TransitionThumbnails, OtherKindsDrawTheOutgoingPictureTheStateNames) {
    gpu::Device& device = gpu::testing::shared_device();
    TestTransition fade;
    fade.which = ThumbnailKind::other;
    fade.duration = 0;  // counts as 1 ms
    fade.b_goes_out = true;
    auto frames = render_transition_thumbnails(device, pipelines(), fade, 16, 8, 3, std::nullopt);
    ASSERT_TRUE(frames.has_value()) << frames.error().message;
    EXPECT_EQ(fade.drawn, (std::vector<uint64_t>{0, 0, 1}));
    const auto b = thumbnail_picture_b(16, 8);
    expect_near(pixel((*frames)[0], 16, 10, 4), pixel(b, 16, 10, 4), "B goes out");
}

TEST(TransitionThumbnails, AStingerWithoutFramesSweepsTheBuiltInBandAcrossAAndB) {
    gpu::Device& device = gpu::testing::shared_device();
    TestTransition sting;
    sting.which = ThumbnailKind::stinger;
    sting.duration = 5000;  // not used: a stinger without frames lasts 1000 ms
    sting.cut_point = 500;
    auto frames = render_transition_thumbnails(device, pipelines(), sting, 20, 10, 3, std::nullopt);
    ASSERT_TRUE(frames.has_value()) << frames.error().message;
    EXPECT_EQ(sting.asked, (std::vector<uint64_t>{0, 500, 1000}));
    const auto a = thumbnail_picture_a(20, 10);
    const auto b = thumbnail_picture_b(20, 10);
    const std::array<int, 4> gold{212, 175, 55, 255};
    // p = 0: the band lies at u + 0.35 v below 0.05, the top left corner; A elsewhere.
    expect_near(pixel((*frames)[0], 20, 0, 0), gold, "p 0, in the band");
    expect_near(pixel((*frames)[0], 20, 10, 5), pixel(a, 20, 10, 5), "p 0, A");
    // p = 0.5 (500 ms, at the cut): the band covers u + 0.35 v in [0.5, 0.95); B shows.
    expect_near(pixel((*frames)[1], 20, 12, 0), gold, "p 0.5, in the band");
    expect_near(pixel((*frames)[1], 20, 2, 5), pixel(b, 20, 2, 5), "p 0.5, B");
}

TEST(TransitionThumbnails, AStingerWithFramesShowsTheFrameForTheProgress) {
    gpu::Device& device = gpu::testing::shared_device();
    TestTransition sting;
    sting.which = ThumbnailKind::stinger;
    sting.cut_point = 2000;
    ThumbnailStinger frames_given;
    frames_given.length_ms = 4000;
    // Frame 0 is see-through; frame 1 is opaque white.
    frames_given.frames.push_back(std::vector<uint8_t>(8 * 8 * 4, 0));
    std::vector<uint8_t> white;
    for (int i = 0; i < 64; ++i) {
        white.insert(white.end(), {255, 255, 255, 255});
    }
    frames_given.frames.push_back(white);
    auto frames = render_transition_thumbnails(device, pipelines(), sting, 8, 8, 2, frames_given);
    ASSERT_TRUE(frames.has_value()) << frames.error().message;
    EXPECT_EQ(sting.asked, (std::vector<uint64_t>{0, 4000}));
    const auto a = thumbnail_picture_a(8, 8);
    expect_near(pixel((*frames)[0], 8, 3, 3), pixel(a, 8, 3, 3), "frame 0 over A");
    expect_near(pixel((*frames)[1], 8, 3, 3), {255, 255, 255, 255}, "frame 1 over B");
}

}  // namespace
}  // namespace tandra::render::previews
