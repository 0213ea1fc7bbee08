#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/frame/previews/move_preview.h"
#include "render/frame/previews/stinger_strip.h"

namespace tandra::render::previews {
namespace {

using namespace std::chrono_literals;

// A decoder whose frames are 2 x 2, every byte the frame's time in tenths of a second; it
// delivers a frame only once `ready_after` of the test's clock has passed.
class FakeDecoder final : public StripDecoder {
  public:
    FakeDecoder(const std::chrono::nanoseconds* clock, std::chrono::nanoseconds ready_after,
                bool never)
        : clock_(clock), ready_after_(ready_after), never_(never) {}

    std::optional<DecodedFrame> frame_at(double time_s) override {
        asked.push_back(time_s);
        if (never_ || *clock_ < ready_after_) {
            return std::nullopt;
        }
        const auto tenths = static_cast<uint8_t>(std::lround(time_s * 10));
        return DecodedFrame{time_s, 2, 2, std::vector<uint8_t>(16, tenths)};
    }
    bool finished() override { return false; }
    std::optional<std::string> error() override { return std::nullopt; }

    std::vector<double> asked;

  private:
    const std::chrono::nanoseconds* clock_;
    std::chrono::nanoseconds ready_after_;
    bool never_;
};

struct Media {
    std::chrono::nanoseconds clock{0};
    std::optional<double> duration = 4.0;
    std::chrono::nanoseconds ready_after{0};
    bool never = false;
    FakeDecoder* decoder = nullptr;

    StripMedia media() {
        return StripMedia{
            [this](std::string_view) { return duration; },
            [this](std::string_view) -> std::unique_ptr<StripDecoder> {
                auto made = std::make_unique<FakeDecoder>(&clock, ready_after, never);
                decoder = made.get();
                return made;
            },
            [this] { return clock; },
            [this](std::chrono::nanoseconds d) { clock += d; },
        };
    }
};

TEST(StingerStrip, FramesAreEvenlySpacedAndTheirCountIsTwoToSixtyFour) {
    EXPECT_EQ(strip_frame_count(0), 2u);
    EXPECT_EQ(strip_frame_count(1), 2u);
    EXPECT_EQ(strip_frame_count(3), 3u);
    EXPECT_EQ(strip_frame_count(100), 64u);

    Media m;
    auto strip = stinger_frame_strip(m.media(), "sting.webm", 4, 3, 1);
    ASSERT_TRUE(strip.has_value());
    EXPECT_EQ(strip->duration_ms, 4000);
    ASSERT_EQ(strip->frames.size(), 4u);
    const uint8_t tenths[] = {5, 15, 25, 35};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(strip->frames[i].width, 3u);
        EXPECT_EQ(strip->frames[i].height, 1u);
        EXPECT_EQ(strip->frames[i].pixels, std::vector<uint8_t>(12, tenths[i]));
    }
    // One frame asked: two, at a quarter and three quarters.
    auto two = stinger_frame_strip(m.media(), "sting.webm", 1, 0, 0);
    ASSERT_TRUE(two.has_value());
    ASSERT_EQ(two->frames.size(), 2u);
    EXPECT_EQ(two->frames[0].width, 1u);  // a size of 0 is taken as 1
    EXPECT_EQ(two->frames[0].pixels, std::vector<uint8_t>(4, 10));
    EXPECT_EQ(two->frames[1].pixels, std::vector<uint8_t>(4, 30));
}

TEST(StingerStrip, ASlowDecoderIsWaitedForAndOneThatNeverDeliversGivesNothingAfter11s) {
    Media slow;
    slow.ready_after = 300ms;
    auto strip = stinger_frame_strip(slow.media(), "sting.webm", 2, 2, 2);
    ASSERT_TRUE(strip.has_value());
    EXPECT_EQ(slow.clock, 300ms);

    Media never;
    never.never = true;
    EXPECT_FALSE(stinger_frame_strip(never.media(), "sting.webm", 8, 2, 2).has_value());
    EXPECT_GE(never.clock, 11s);
    EXPECT_LT(never.clock, 11s + 3ms);

    Media unreadable;
    unreadable.duration.reset();
    EXPECT_FALSE(stinger_frame_strip(unreadable.media(), "sting.webm", 8, 2, 2).has_value());
}

TEST(StingerStrip, TheTriangleFilterAveragesThePixelsAFrameShrinksOver) {
    // 4 x 1 to 2 x 1: each output pixel weighs its two inputs and half of each neighbour.
    const std::vector<uint8_t> row = {0, 0, 0, 0, 100, 100, 100, 100,
                                      200, 200, 200, 200, 40, 40, 40, 40};
    const auto scaled = scale_triangle(row.data(), 4, 1, 2, 1);
    ASSERT_EQ(scaled.size(), 8u);
    // centre 1.0, reach 2: taps 0..2 weights 0.75, 0.75, 0.25 → (0 + 75 + 50) / 1.75
    EXPECT_EQ(scaled[0], 71);
    // centre 3.0: taps 1..3 weights 0.25, 0.75, 0.75 → (25 + 150 + 30) / 1.75
    EXPECT_EQ(scaled[4], 117);
    // The same size leaves the pixels as they are.
    EXPECT_EQ(scale_triangle(row.data(), 4, 1, 4, 1), row);
}

TEST(MovePreview, TheTwoLayoutsMatchTheirLayersByName) {
    const double aspect = 16.0 / 9.0;
    const auto layers = move_preview_layers(aspect);
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[0].name, "Backdrop");
    EXPECT_FLOAT_EQ(layers[0].size[0], static_cast<float>(aspect));
    const auto first = move_preview_first_layout(aspect);
    const auto second = move_preview_second_layout(aspect);
    EXPECT_EQ(first[3].name, "Leaving");
    EXPECT_DOUBLE_EQ(first[2].position[0], aspect - 0.45);
    EXPECT_EQ(second[3].name, "Arriving");
    EXPECT_DOUBLE_EQ(second[1].position[0], aspect - 0.75);
    EXPECT_DOUBLE_EQ(second[1].scale, 1.6);
    EXPECT_DOUBLE_EQ(second[3].position[0], 0.5 * aspect - 0.11);
}

}  // namespace
}  // namespace tandra::render::previews
