#include "render/card/presentation/present_preview.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gpu/transfer.h"
#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

struct Presenter {
    RoadFixture road;
    FaultGateState gate;
    GpuCacheHooks caches;
    uint64_t bind_groups = 0;
    SurfaceMap surfaces;
    std::optional<LastPresented> last;
    uint64_t submits = 0;
    std::map<std::string, double> stage_times;
    int composed = 0;
    std::array<uint8_t, 4> colour{255, 0, 0, 255};
    PresentContext context{road.road.device,
                           road.health,
                           gate,
                           caches,
                           bgrx_pass_of(testing::test_pipelines(), &bind_groups),
                           surfaces,
                           last,
                           submits,
                           [this](std::string_view stage, double ms) {
                               stage_times[std::string(stage)] += ms;
                           }};
    ComposeTarget compose = [this](const Uuid&, int64_t, uint32_t width, uint32_t height)
        -> RenderResult<ComposedFrame> {
        ++composed;
        return ComposedFrame{road.encoder(), road.flat(width, height, colour)};
    };

    RenderResult<bool> present(SurfaceKey key, uint32_t width = 3, uint32_t height = 2) {
        Uuid target;
        target.bytes[0] = 9;
        return present_preview(context, compose, target, 0, width, height, key);
    }
};

TEST(PresentPreview, WithoutASurfaceNothingIsComposed) {
    Presenter p;
    p.surfaces[{3, 1}] = std::make_shared<PresentSurface>();
    auto answer = p.present({3, 2});
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_FALSE(*answer);
    EXPECT_EQ(p.composed, 0);
    EXPECT_FALSE(p.last);
    EXPECT_EQ(p.submits, 0u);
}

TEST(PresentPreview, TheFrameReachesTheSurfaceAsBgrxThroughItsRing) {
    Presenter p;
    auto surface = std::make_shared<PresentSurface>();
    p.surfaces[{2, 0}] = surface;
    auto answer = p.present({2, 5});
    ASSERT_TRUE(answer) << answer.error().text;
    EXPECT_TRUE(*answer);
    ASSERT_TRUE(p.last);
    EXPECT_EQ(p.last->target.bytes[0], 9);
    EXPECT_EQ(p.submits, 1u);
    EXPECT_TRUE(p.stage_times.contains("preview present"));
    ASSERT_EQ(surface->ring.size(), 3u);
    EXPECT_EQ(surface->ring_index, 1u);
    ASSERT_EQ(surface->shared->newest, surface->ring[1]);

    auto read = gpu::read_texture(p.road.road.device, surface->shared->newest->get());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->width, 3u);
    EXPECT_EQ(read->height, 2u);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            const uint8_t* pixel = read->pixel(x, y);
            EXPECT_EQ(pixel[0], 0);    // blue
            EXPECT_EQ(pixel[1], 0);    // green
            EXPECT_EQ(pixel[2], 255);  // red
            EXPECT_EQ(pixel[3], 255);
        }
    }

    // The ring turns; a new size makes it anew.
    ASSERT_TRUE(p.present({2, 0}));
    EXPECT_EQ(surface->ring_index, 2u);
    ASSERT_TRUE(p.present({2, 0}));
    EXPECT_EQ(surface->ring_index, 0u);
    const RingTexture before = surface->ring[0];
    ASSERT_TRUE(p.present({2, 0}, 4, 4));
    EXPECT_EQ(surface->ring_width, 4u);
    EXPECT_EQ(surface->ring_index, 1u);
    EXPECT_NE(surface->ring[0], before);
    EXPECT_EQ(surface->shared->frames_handed, 4u);
}

TEST(PresentPreview, ARefusedTextureThisFrameStopsOnePresent) {
    Presenter p;
    int released = 0;
    p.caches.clear_frame_entries = [&] { ++released; };
    auto surface = std::make_shared<PresentSurface>();
    p.surfaces[{2, 0}] = surface;
    p.gate.out_of_room = true;
    auto refused = p.present({2, 0});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (RenderError{RenderError::Kind::OutOfMemory,
                                            "the graphics card is out of memory"}));
    EXPECT_FALSE(p.gate.out_of_room);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(surface->shared->newest, nullptr);
    EXPECT_EQ(p.submits, 0u);
    auto next = p.present({2, 0});
    ASSERT_TRUE(next) << next.error().text;
    EXPECT_TRUE(*next);
    EXPECT_NE(surface->shared->newest, nullptr);
}

TEST(PresentPreview, ACompositionFailureIsAnsweredUnchanged) {
    Presenter p;
    p.surfaces[{2, 0}] = std::make_shared<PresentSurface>();
    p.compose = [](const Uuid&, int64_t, uint32_t, uint32_t) -> RenderResult<ComposedFrame> {
        return render_failure(RenderError::Kind::NoMainCanvas, "no main canvas");
    };
    auto answer = p.present({2, 0});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), (RenderError{RenderError::Kind::NoMainCanvas, "no main canvas"}));
    EXPECT_EQ(p.submits, 0u);
}

}  // namespace
}  // namespace tandra::render
