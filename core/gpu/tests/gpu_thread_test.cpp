#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "gpu/gpu_thread.h"
#include "gpu/render_check.h"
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
