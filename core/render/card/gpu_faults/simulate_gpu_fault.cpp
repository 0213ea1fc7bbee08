#include "render/card/gpu_faults/simulate_gpu_fault.h"

#include <cstdio>

#include <fmt/format.h>

namespace tandra::render {

namespace {

constexpr std::string_view not_direct3d = "the renderer isn't on Direct3D 12";

void destroy_device(gpu::Device& device) {
    device.procs().DeviceDestroy(device.raw());
    // The answer of a destroyed device's idle wait is its loss; only the wait matters here.
    (void)device.wait_until_idle();
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string simulate_gpu_fault(gpu::Device& device, GpuHealth& health, std::string_view kind,
                               const std::function<void(std::string_view)>& log) {
    if (kind == "destroy") {
        destroy_device(device);
        return std::string(device_destroy_text);
    }
    if (kind == "remove") {
        // No device here runs on Direct3D 12: the GPU library reaches Vulkan or OpenGL.
        const std::string line = fmt::format(
            "[gpu] test: RemoveDevice isn't possible here ({}); destroying the device instead\n",
            not_direct3d);
        if (log) {
            log(line);
        } else {
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        destroy_device(device);
        return fmt::format("{} (RemoveDevice: {})", device_destroy_text, not_direct3d);
    }
    if (kind == "hang") {
        health.set_hang_test();
        return "the next frame's GPU wait times out";
    }
    health.note_device_lost(gpu::DeviceLoss{gpu::LossReason::Unknown, "simulated"});
    return "simulated";
}

std::string test_fault_kind(const char* value) {
    std::string_view text = value == nullptr ? std::string_view{} : std::string_view(value);
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string test_fault_line(std::string_view answer) {
    return fmt::format("[present] test: the graphics device is lost now ({})\n", answer);
}

}  // namespace tandra::render
