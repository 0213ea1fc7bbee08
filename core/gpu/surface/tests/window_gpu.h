#pragma once
// An adapter and a device on it, made under the window environment: the start of every test that
// presents into a window of its own X server.

#include <utility>

#include "gpu/surface/window_environment.h"
#include "gpu/tests/gpu_testing.h"

namespace tandra::gpu::testing {

struct WindowGpu {
    Adapter adapter;
    Device device;
};

inline Result<WindowGpu> window_gpu() {
    prepare_window_environment();
    Adapter adapter = TRY(test_adapter());
    Device device = TRY(adapter.request_device(DeviceOptions{}));
    return WindowGpu{std::move(adapter), std::move(device)};
}

}  // namespace tandra::gpu::testing
