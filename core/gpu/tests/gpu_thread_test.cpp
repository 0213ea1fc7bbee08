#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gpu/gpu_thread.h"
#include "gpu/render_check.h"
#include "gpu/shader.h"
#include "gpu/transfer.h"
#include "gpu_testing.h"

namespace tandra::gpu {
namespace {

// The device is made, used and released on the GPU thread while two other threads ask it for
// pictures at once: none is lost.
TEST(GpuThread, OneThreadServesADeviceForMany) {
    GpuThread gpu;
    std::optional<Device> device;
    auto made = gpu.call([&]() -> Result<void> {
        device.emplace(TRY(testing::new_test_device()));
        return {};
    });
    ASSERT_TRUE(made.has_value()) << made.error().message;
    EXPECT_EQ(device->thread(), gpu.id());

    std::vector<Result<void>> answers(2);
    std::vector<std::thread> callers;
    for (size_t i = 0; i < answers.size(); ++i) {
        callers.emplace_back([&, i] {
            for (int round = 0; round < 3 && (i == 0 || answers[i].has_value()); ++round) {
                answers[i] = gpu.call([&] { return self_test(*device); });
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }
    for (const Result<void>& answer : answers) {
        EXPECT_TRUE(answer.has_value()) << answer.error().message;
    }
    EXPECT_FALSE(gpu.call([&] { return device->loss().has_value(); }));
    gpu.call([&] { device.reset(); });
}

// Off its thread a device refuses work before it reaches the library, and so is not lost.
TEST(GpuThread, ADeviceRefusesWorkFromAnotherThread) {
    Device& device = testing::shared_device();
    std::vector<std::string> errors;
    std::thread other([&] {
        auto texture = create_texture(device, "elsewhere", 4, 4, WGPUTextureFormat_RGBA8Unorm,
                                      WGPUTextureUsage_CopyDst);
        errors.push_back(texture ? "made" : texture.error().message);
        auto shader = compile_wgsl(device, "elsewhere", "fn f() {}");
        errors.push_back(shader ? "compiled" : shader.error().message);
        auto idle = device.wait_until_idle();
        errors.push_back(idle ? "idle" : idle.error().message);
    });
    other.join();
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "texture elsewhere: the graphics device belongs to another thread",
                          "shader elsewhere: the graphics device belongs to another thread",
                          "the queue: the graphics device belongs to another thread"}));
    EXPECT_FALSE(device.loss().has_value());
    EXPECT_TRUE(self_test(device).has_value());
}

TEST(GpuThread, WorkHandedOverRunsInOrderAndCallsFromTheThreadRunAtOnce) {
    GpuThread gpu;
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        gpu.call([&, i] { order.push_back(i); });
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    int nested = gpu.call([&] { return gpu.call([] { return 7; }); });
    EXPECT_EQ(nested, 7);
    EXPECT_FALSE(gpu.on_thread());
}

}  // namespace
}  // namespace tandra::gpu
