// The real program clock and the GPU renderer on this machine's adapter feeding a virtual camera
// that shows a scene of its own: the camera receives the scene drawn at its size in its packed
// 4:2:2 form (red on the left half, blue on the right), with no preview wanted.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "clock/renderer/renderer_handle.h"
#include "model/state/tests/model_fixtures.h"
#include "two_layer_renderer.h"

namespace tandra {
namespace {

class KeptCamera final : public clock::VcamControl {
  public:
    bool failed() override { return false; }
    void write(clock::SharedPicture picture) override {
        std::lock_guard lock(mutex_);
        pictures_.push_back(std::move(picture));
    }
    clock::SharedPicture first() {
        std::lock_guard lock(mutex_);
        return pictures_.empty() ? nullptr : pictures_.front();
    }

  private:
    std::mutex mutex_;
    std::vector<clock::SharedPicture> pictures_;
};

bool near(uint8_t got, int want) {
    return std::abs(int{got} - want) <= 12;
}

TEST(VcamOwnSceneFrames, TheCameraReceivesItsOwnSceneDrawnAtItsSize) {
    ModelState state = new_collection(64, 36, 30, "Scene");
    state.vcam_scene = testing::add_scene(state, "Camera scene");
    auto model = std::make_shared<const ModelState>(std::move(state));
    auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
    auto handle = frame_testing::two_layer_renderer_handle();
    handle->state->log = [](std::string_view) {};
    constexpr uint32_t width = 64;
    constexpr uint32_t height = 36;
    auto camera = std::make_shared<KeptCamera>();
    {
        auto slot = handle->state->vcam.lenient();
        slot->on = true;
        slot->control = camera;
        slot->width = width;
        slot->height = height;
    }
    clock::feed_and_want_main(*handle->state, feed, 0, 0);

    clock::SharedPicture picture;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!picture && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        picture = camera->first();
    }
    const std::string failure = *handle->state->start_failure.strict();
    const std::string error = *handle->state->error_text.strict();
    const uint64_t renders = handle->state->stats.strict()->vcam_renders;
    free_renderer_handle(std::move(handle));
    ASSERT_TRUE(picture) << "start failure: " << failure << "; last drawing: " << error;
    ASSERT_EQ(picture->size(), uint64_t{width} * height * 2);
    EXPECT_GE(renders, 1u);
    // Y0 U Y1 V in BT.709's limited range: red is about (63, 102, 240), blue (32, 240, 118).
    const auto pair_at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = picture->data() + (uint64_t{y} * width + x) * 2;
        return std::vector<uint8_t>{p[0], p[1], p[2], p[3]};
    };
    const std::vector<uint8_t> left = pair_at(2, height / 2);
    const std::vector<uint8_t> right = pair_at(width - 4, height / 2);
    EXPECT_TRUE(near(left[0], 63) && near(left[1], 102) && near(left[3], 240))
        << int{left[0]} << " " << int{left[1]} << " " << int{left[3]};
    EXPECT_TRUE(near(right[0], 32) && near(right[1], 240) && near(right[3], 118))
        << int{right[0]} << " " << int{right[1]} << " " << int{right[3]};
}

}  // namespace
}  // namespace tandra
