// The real program clock and the GPU renderer on this machine's adapter feeding an encoder of the
// vertical canvas: with no main preview wanted and no main output, nothing else draws, and the
// encoder receives the vertical canvas's drawing at its own size. The layers are laid out on a
// 16:9 area, so a portrait picture shows only the red layer, whole.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "ffi/clock/gpu/gpu_program_renderer.h"
#include "ffi/clock/gpu/model_feed.h"
#include "ffi/renderer/renderer_handle.h"
#include "model/state/tests/model_fixtures.h"
#include "two_layer_renderer.h"

namespace tandra {
namespace {

// Keeps the pictures it is sent on the clock thread for the test's thread to read.
class PictureEncoder final : public clock::EncoderPort {
  public:
    clock::TextureRequest texture_request() override { return {}; }
    void send_frame(clock::EncoderFrame frame) override {
        std::lock_guard lock(mutex_);
        if (frame.picture) {
            pictures_.push_back(frame.picture);
        }
    }
    void send_textures(std::vector<clock::SharedTexture>, clock::GridInstant, uint64_t) override {}
    clock::SharedPicture first() {
        std::lock_guard lock(mutex_);
        return pictures_.empty() ? nullptr : pictures_.front();
    }

  private:
    std::mutex mutex_;
    std::vector<clock::SharedPicture> pictures_;
};

TEST(VerticalEncoderFrames, AVerticalGroupReceivesTheVerticalCanvasDrawnAtItsSize) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    testing::add_canvas(state, "Vertical", CanvasRole{canvas_roles::Vertical{}});
    auto model = std::make_shared<const ModelState>(std::move(state));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = frame_testing::two_layer_renderer_handle();
    handle->state->log = [](std::string_view) {};
    // Odd sides: the group takes packed BGRA rows.
    constexpr uint32_t width = 35;
    constexpr uint32_t height = 63;
    auto encoder = std::make_shared<PictureEncoder>();
    clock::EncodeGroup group;
    group.encoder = encoder;
    group.width = width;
    group.height = height;
    *handle->state->vertical_group.lenient() = group;
    // The collection is linked with no main preview wanted.
    clock::feed_and_want_main(*handle->state, feed, 0, 0);

    clock::SharedPicture picture;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!picture && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        picture = encoder->first();
    }
    const std::string failure = *handle->state->start_failure.strict();
    const std::string error = *handle->state->error_text.strict();
    free_renderer_handle(std::move(handle));
    ASSERT_TRUE(picture) << "start failure: " << failure << "; last drawing: " << error;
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

}  // namespace
}  // namespace tandra
