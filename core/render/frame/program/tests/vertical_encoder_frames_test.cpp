// The real program clock and the GPU renderer on this machine's adapter feeding encoders: with no
// main preview wanted, a vertical canvas's group receives the vertical canvas's drawing at its own
// size (switched on or off), in packed BGRA for odd sides and NV12 for even ones, and an
// even-sided group of the main canvas receives the main program in NV12. The layers are laid out
// on a 16:9 area (red over all of it, blue over its right half), so a portrait picture shows only
// the red layer, whole. The main group's NV12 is checked against the preview's BGRA converted
// on the processor.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "clock/renderer/renderer_handle.h"
#include "model/state/tests/model_fixtures.h"
#include "two_layer_renderer.h"

namespace tandra {
namespace {

// Keeps the frames with a picture it is sent on the clock thread for the test's thread to read.
class PictureEncoder final : public clock::EncoderPort {
  public:
    clock::TextureRequest texture_request() override { return {}; }
    void send_frame(clock::EncoderFrame frame) override {
        std::lock_guard lock(mutex_);
        if (frame.picture) {
            frames_.push_back(std::move(frame));
        }
    }
    void send_textures(std::vector<clock::SharedTexture>, clock::GridInstant, uint64_t) override {}
    std::optional<clock::EncoderFrame> first() {
        std::lock_guard lock(mutex_);
        return frames_.empty() ? std::nullopt : std::optional(frames_.front());
    }

  private:
    std::mutex mutex_;
    std::vector<clock::EncoderFrame> frames_;
};

// The first frame a group of width x height in `slot` receives from the clock showing `state`.
std::optional<clock::EncoderFrame> first_frame(ModelState state,
                                               clock::GroupSlot clock::ClockShared::*slot,
                                               uint32_t width, uint32_t height) {
    auto model = std::make_shared<const ModelState>(std::move(state));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = frame_testing::two_layer_renderer_handle();
    handle->state->log = [](std::string_view) {};
    auto encoder = std::make_shared<PictureEncoder>();
    clock::EncodeGroup group;
    group.encoder = encoder;
    group.width = width;
    group.height = height;
    *((*handle->state).*slot).lenient() = group;
    // The collection is linked with no main preview wanted.
    clock::feed_and_want_main(*handle->state, feed, 0, 0);

    std::optional<clock::EncoderFrame> frame;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!frame && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frame = encoder->first();
    }
    const std::string failure = *handle->state->start_failure.strict();
    const std::string error = *handle->state->error_text.strict();
    free_renderer_handle(std::move(handle));
    EXPECT_TRUE(frame) << "start failure: " << failure << "; last drawing: " << error;
    return frame;
}

ModelState with_vertical_canvas(CanvasPresence presence) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    testing::add_canvas(state, "Vertical", CanvasRole{canvas_roles::Vertical{}}, presence);
    return state;
}

TEST(VerticalEncoderFrames, AVerticalGroupReceivesTheVerticalCanvasDrawnAtItsSize) {
    struct Case {
        const char* name;
        CanvasPresence presence;
    };
    for (const Case& c : {Case{"switched on", CanvasPresence::active},
                          Case{"switched off, its output running", CanvasPresence::hidden}}) {
        SCOPED_TRACE(c.name);
        // Odd sides: the group takes packed BGRA rows.
        constexpr uint32_t width = 35;
        constexpr uint32_t height = 63;
        const std::optional<clock::EncoderFrame> frame = first_frame(
            with_vertical_canvas(c.presence), &clock::ClockShared::vertical_group, width, height);
        ASSERT_TRUE(frame);
        const clock::SharedPicture& picture = frame->picture;
        EXPECT_FALSE(frame->nv12);
        ASSERT_EQ(picture->size(), uint64_t{width} * height * 4);
        // Blue, green, red, alpha: opaque red everywhere.
        size_t other = 0;
        for (size_t i = 0; i < picture->size(); i += 4) {
            const std::array<uint8_t, 4> px{(*picture)[i], (*picture)[i + 1], (*picture)[i + 2],
                                            (*picture)[i + 3]};
            other += px != std::array<uint8_t, 4>{0, 0, 255, 255} ? 1 : 0;
        }
        EXPECT_EQ(other, 0u);
    }
}

// NV12: width x height luma bytes, then rows of interleaved blue and red chroma at half size.
struct Nv12View {
    const std::vector<uint8_t>& bytes;
    uint32_t width;
    uint32_t height;
    int luma(uint32_t x, uint32_t y) const { return bytes[size_t{y} * width + x]; }
    std::array<int, 2> chroma(uint32_t x, uint32_t y) const {
        const size_t at = size_t{width} * height + size_t{y / 2} * width + (x / 2) * 2;
        return {bytes[at], bytes[at + 1]};
    }
};

TEST(VerticalEncoderFrames, EvenSidedGroupsReceiveNv12OfTheirCanvas) {
    // The vertical canvas: red everywhere, so every luma and every chroma pair is the same, the
    // red chroma well above the middle.
    {
        constexpr uint32_t width = 36;
        constexpr uint32_t height = 64;
        const std::optional<clock::EncoderFrame> frame =
            first_frame(with_vertical_canvas(CanvasPresence::active),
                        &clock::ClockShared::vertical_group, width, height);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->nv12);
        ASSERT_EQ(frame->picture->size(), size_t{width} * height * 3 / 2);
        const Nv12View nv12{*frame->picture, width, height};
        for (uint32_t y = 0; y < height; y += 7) {
            for (uint32_t x = 0; x < width; x += 5) {
                EXPECT_EQ(nv12.luma(x, y), nv12.luma(0, 0)) << x << "," << y;
                EXPECT_EQ(nv12.chroma(x, y), nv12.chroma(0, 0)) << x << "," << y;
            }
        }
        EXPECT_GT(nv12.chroma(0, 0)[1], 200);
    }
    // The main canvas: red on the left, blue on the right.
    {
        constexpr uint32_t width = 64;
        constexpr uint32_t height = 36;
        const std::optional<clock::EncoderFrame> frame =
            first_frame(new_collection(width, height, 30, "Scene"), &clock::ClockShared::main_group,
                        width, height);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->nv12);
        ASSERT_EQ(frame->picture->size(), size_t{width} * height * 3 / 2);
        const Nv12View nv12{*frame->picture, width, height};
        EXPECT_GT(nv12.luma(8, 18), nv12.luma(56, 18));  // red is brighter than blue
        EXPECT_GT(nv12.chroma(8, 18)[1], 200);           // red
        EXPECT_GT(nv12.chroma(56, 18)[0], 200);          // blue
    }
}

// BT.709 limited range of the BGRA picture, each chroma sample from the average of its 2 x 2
// pixels: the conversion the encoders would otherwise make on the processor.
std::vector<uint8_t> nv12_on_the_processor(const std::vector<uint8_t>& bgra, uint32_t width,
                                           uint32_t height) {
    auto luma = [](double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(v)); };
    std::vector<uint8_t> out(size_t{width} * height * 3 / 2);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* px = &bgra[(size_t{y} * width + x) * 4];
            out[size_t{y} * width + x] =
                byte(16 + 219 * luma(px[2] / 255.0, px[1] / 255.0, px[0] / 255.0));
        }
    }
    for (uint32_t y = 0; y < height; y += 2) {
        for (uint32_t x = 0; x < width; x += 2) {
            std::array<double, 3> sum{};  // r, g, b
            for (const auto& [dx, dy] : {std::pair{0u, 0u}, {1u, 0u}, {0u, 1u}, {1u, 1u}}) {
                const uint8_t* px = &bgra[(size_t{y + dy} * width + x + dx) * 4];
                sum[0] += px[2] / 255.0 / 4;
                sum[1] += px[1] / 255.0 / 4;
                sum[2] += px[0] / 255.0 / 4;
            }
            const double l = luma(sum[0], sum[1], sum[2]);
            const size_t at = size_t{width} * height + size_t{y / 2} * width + x;
            out[at] = byte(128 + 224 * (sum[2] - l) / 1.8556);
            out[at + 1] = byte(128 + 224 * (sum[0] - l) / 1.5748);
        }
    }
    return out;
}

// With the main preview and an even-sided group at the canvas's size, the one drawing of the
// program gives the preview its BGRA rows and the group the card's NV12 conversion of them, both
// collected from the card a tick after they were drawn.
TEST(VerticalEncoderFrames, TheMainGroupsNv12IsTheCardsConversionOfThePreviewsPicture) {
    constexpr uint32_t width = 64;
    constexpr uint32_t height = 36;
    auto model = std::make_shared<const ModelState>(new_collection(width, height, 30, "Scene"));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = frame_testing::two_layer_renderer_handle();
    handle->state->log = [](std::string_view) {};
    auto encoder = std::make_shared<PictureEncoder>();
    clock::EncodeGroup group;
    group.encoder = encoder;
    group.width = width;
    group.height = height;
    *handle->state->main_group.lenient() = group;
    clock::set_cpu_frames(*handle->state, true);
    clock::feed_and_want_main(*handle->state, feed, width, height);

    std::optional<clock::EncoderFrame> frame;
    std::optional<clock::MailboxPicture> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((!frame || !shown) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frame = encoder->first();
        shown = clock::copy_mailbox_picture(*handle->state, clock::PreviewKey::Main);
    }
    const uint64_t collected = handle->state->stats.strict()->readback_collected;
    const std::string error = *handle->state->error_text.strict();
    free_renderer_handle(std::move(handle));
    ASSERT_TRUE(frame && shown) << "last drawing: " << error;
    EXPECT_GT(collected, 0u) << "the copies were waited for in the tick that drew them";
    ASSERT_TRUE(frame->nv12);
    ASSERT_EQ(shown->width, width);
    ASSERT_EQ(shown->height, height);
    const std::vector<uint8_t> expected = nv12_on_the_processor(shown->pixels, width, height);
    const std::vector<uint8_t>& nv12 = *frame->picture;
    ASSERT_EQ(nv12.size(), expected.size());
    size_t off = 0;
    for (size_t i = 0; i < nv12.size(); ++i) {
        off += std::abs(int{nv12[i]} - int{expected[i]}) > 1 ? 1 : 0;
    }
    EXPECT_EQ(off, 0u) << "first bytes " << int{nv12[0]} << " / " << int{expected[0]};
    // The picture is red and blue, not one flat colour.
    EXPECT_NE(expected[8], expected[56]);
}

}  // namespace
}  // namespace tandra
