#include "render/frame/canvas_capture/canvas_capture.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/frame/frames/tests/frame_testing.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

std::vector<uint8_t> flat_bytes(uint32_t width, uint32_t height, std::array<uint8_t, 4> rgba) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < width * height; ++i) {
        bytes.insert(bytes.end(), rgba.begin(), rgba.end());
    }
    return bytes;
}

TEST(CanvasCapture, PicturesComeBackInTheOrderGivenFromOneSubmission) {
    RoadFixture f;
    const GpuPicture first = f.flat(3, 2, {255, 0, 0, 255});
    const GpuPicture second = f.flat(1921, 1, {0, 0, 255, 128});
    const uint64_t submissions = f.road.submission_count;
    auto read = read_back_pictures(f.road, f.encoder(), {{first, 3, 2}, {second, 1921, 1}},
                                   FrameClock::now(), FrameResult{});
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ(f.road.submission_count, submissions + 1);
    ASSERT_EQ(read->pictures.size(), 2u);
    EXPECT_EQ(read->pictures[0], flat_bytes(3, 2, {255, 0, 0, 255}));
    EXPECT_EQ(read->pictures[1], flat_bytes(1921, 1, {0, 0, 255, 128}));
    // Both staging buffers were collected: rows of 256 and of 7936 bytes.
    std::vector<uint64_t> sizes;
    for (const SpareStaging& spare : f.road.spares.entries) {
        sizes.push_back(spare.size);
    }
    EXPECT_EQ(sizes, (std::vector<uint64_t>{512, 7936}));
}

TEST(CanvasCapture, ACanvasIsComposedOnceAndReadBack) {
    RoadFixture f;
    int composed = 0;
    std::optional<int64_t> asked_time = 5;
    ComposeCanvas compose = [&](const Uuid&, std::optional<int64_t> frame_time, uint32_t width,
                                uint32_t height) -> RenderResult<ComposedFrame> {
        ++composed;
        asked_time = frame_time;
        return ComposedFrame{f.encoder(), f.flat(width, height, {10, 20, 30, 255})};
    };
    auto bytes = render_canvas_to_memory(f.road, compose, Uuid{}, 4, 3);
    ASSERT_TRUE(bytes) << bytes.error().text;
    EXPECT_EQ(composed, 1);
    EXPECT_EQ(asked_time, std::nullopt);
    EXPECT_EQ(bytes->bytes, flat_bytes(4, 3, {10, 20, 30, 255}));
    EXPECT_EQ(bytes->result.width, 4u);

    ComposeCanvas failing = [](const Uuid&, std::optional<int64_t>, uint32_t,
                               uint32_t) -> RenderResult<ComposedFrame> {
        return render_failure(RenderError::Kind::NoMainCanvas, "no main canvas");
    };
    auto failed = render_canvas_to_memory(f.road, failing, Uuid{}, 4, 3, 77);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), (RenderError{RenderError::Kind::NoMainCanvas, "no main canvas"}));
}

TEST(CanvasCapture, TheCanvasAskedForIsComposedAtTheTimeGivenOrTheClocksOwn) {
    RoadFixture f;
    Uuid wanted;
    wanted.bytes[0] = 7;
    std::vector<std::pair<Uuid, std::optional<int64_t>>> asked;
    ComposeCanvas compose = [&](const Uuid& canvas, std::optional<int64_t> frame_time,
                                uint32_t width, uint32_t height) -> RenderResult<ComposedFrame> {
        asked.emplace_back(canvas, frame_time);
        return ComposedFrame{f.encoder(), f.flat(width, height, {200, 100, 50, 255})};
    };
    auto own_time = render_canvas_bytes(f.road, compose, wanted, 5, 2);
    ASSERT_TRUE(own_time) << own_time.error().text;
    EXPECT_EQ(own_time->bytes, flat_bytes(5, 2, {200, 100, 50, 255}));
    auto at_time = render_canvas_to_memory(f.road, compose, wanted, 5, 2, 1234);
    ASSERT_TRUE(at_time) << at_time.error().text;
    EXPECT_EQ(asked, (std::vector<std::pair<Uuid, std::optional<int64_t>>>{{wanted, std::nullopt},
                                                                           {wanted, 1234}}));

    // A device lost after the composition: the read-back's error comes back, no bytes.
    ComposeCanvas then_lost = [&](const Uuid& canvas, std::optional<int64_t> frame_time,
                                  uint32_t width, uint32_t height) {
        auto frame = compose(canvas, frame_time, width, height);
        f.health.note_device_lost({gpu::LossReason::Unknown, "gone"});
        return frame;
    };
    auto lost = render_canvas_bytes(f.road, then_lost, wanted, 5, 2);
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.error().kind, RenderError::Kind::DeviceLost);
}

}  // namespace
}  // namespace tandra::render
