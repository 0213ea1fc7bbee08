#pragma once
// The test hook that breaks the graphics device on purpose, in one of four ways, so the program's
// handling of a lost or hung card can be tried on a working one.

#include <functional>
#include <string>
#include <string_view>

#include "gpu/device.h"
#include "render/card/health/gpu_health.h"

namespace tandra::render {

inline constexpr std::string_view device_destroy_text = "wgpuDeviceDestroy(d)";

// "destroy", "remove" (only Direct3D 12 can remove a device; elsewhere it destroys it and says
// why), "hang" (the next wait for a frame times out); anything else marks the device lost as
// "simulated". Gives what was done. `log` takes standard-error lines (with their line end).
std::string simulate_gpu_fault(gpu::Device& device, GpuHealth& health, std::string_view kind,
                               const std::function<void(std::string_view)>& log = {});

// The C interface's test entry (on only while `test_hooks_enabled`): the kind is
// TANDRA_TEST_LOSE_DEVICE_HOW with white space trimmed (missing counts as empty).
std::string test_fault_kind(const char* value);
std::string test_fault_line(std::string_view answer);

}  // namespace tandra::render
