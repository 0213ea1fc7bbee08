#include "render/card/gpu_faults/simulate_gpu_fault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/test_hooks.h"
#include "gpu/tests/gpu_testing.h"

namespace tandra::render {
namespace {

gpu::Device fresh_device() {
    auto device = gpu::testing::new_test_device();
    if (!device) {
        ADD_FAILURE() << "no device for the GPU tests: " << device.error().message;
        std::abort();
    }
    return std::move(*device);
}

TEST(SimulateGpuFault, KindsOtherThanTheThreeExactOnesMarkTheDeviceLost) {
    for (const char* kind : {"", "Destroy", " hang", "lose"}) {
        gpu::Device& device = gpu::testing::shared_device();
        std::vector<std::string> lines;
        GpuHealth health{[&](std::string_view line) { lines.emplace_back(line); }};
        EXPECT_EQ(simulate_gpu_fault(device, health, kind), "simulated") << kind;
        EXPECT_EQ(health.loss_reason(), "the graphics driver lost the device (simulated)");
        EXPECT_EQ(lines, std::vector<std::string>{
                             "graphics: DEVICE LOST: the graphics driver lost the device "
                             "(simulated); nothing can be drawn on it again\n"});
        EXPECT_FALSE(device.loss()) << "the device itself keeps working";
    }
}

TEST(SimulateGpuFault, HangMakesTheNextWaitTimeOutOnce) {
    GpuHealth health{[](std::string_view) {}};
    EXPECT_EQ(simulate_gpu_fault(gpu::testing::shared_device(), health, "hang"),
              "the next frame's GPU wait times out");
    EXPECT_TRUE(health.take_hang_test());
    EXPECT_FALSE(health.take_hang_test());
    EXPECT_FALSE(health.loss_reason());
}

TEST(SimulateGpuFault, DestroyAndRemoveLoseTheRealDevice) {
    for (const std::string kind : {"destroy", "remove"}) {
        gpu::Device device = fresh_device();
        GpuHealth health{[](std::string_view) {}};
        std::vector<std::string> lines;
        const std::string answer = simulate_gpu_fault(
            device, health, kind, [&](std::string_view line) { lines.emplace_back(line); });
        ASSERT_TRUE(device.loss()) << kind;
        EXPECT_EQ(device.loss()->reason, gpu::LossReason::Destroyed);
        if (kind == "destroy") {
            EXPECT_EQ(answer, "wgpuDeviceDestroy(d)");
            EXPECT_EQ(answer.size(), 20u);
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(answer,
                      "wgpuDeviceDestroy(d) (RemoveDevice: the renderer isn't on Direct3D 12)");
            EXPECT_EQ(lines, std::vector<std::string>{
                                 "[gpu] test: RemoveDevice isn't possible here (the renderer "
                                 "isn't on Direct3D 12); destroying the device instead\n"});
        }
    }
}

TEST(SimulateGpuFault, TheTestEntryReadsItsSwitchAndTrimsTheKind) {
    EXPECT_TRUE(test_hooks_value_enables("1"));
    for (const char* off : {"", "0", "yes", " 1"}) {
        EXPECT_FALSE(test_hooks_value_enables(off)) << off;
    }
    EXPECT_FALSE(test_hooks_value_enables(nullptr));
    const std::pair<const char*, std::string> kinds[] = {
        {" hang\n", "hang"}, {"destroy", "destroy"}, {"\t \n", ""}, {nullptr, ""}};
    for (const auto& [value, kind] : kinds) {
        EXPECT_EQ(test_fault_kind(value), kind);
    }
    EXPECT_EQ(test_fault_line("simulated"),
              "[present] test: the graphics device is lost now (simulated)\n");
}

}  // namespace
}  // namespace tandra::render
