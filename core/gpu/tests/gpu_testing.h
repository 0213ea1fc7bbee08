#pragma once
// The tests' road to a device on Mesa's llvmpipe. A missing library or adapter fails the test
// that needs it: these tests never skip.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "gpu/device.h"
#include "gpu/instance.h"
#include "gpu/library.h"

namespace tandra::gpu::testing {

// llvmpipe starts one drawing thread per core; the tests' pictures are tiny.
inline void prepare_test_environment() {
    setenv("LP_NUM_THREADS", "2", 0);
    prepare_headless_environment();
}

inline Result<Adapter> test_adapter() {
    prepare_test_environment();
    const Library* library = TRY(gpu_library());
    auto instance = TRY(Instance::create(*library));
    return instance->request_adapter(AdapterRequest{});
}

inline Result<Device> new_test_device(DeviceOptions options = {}) {
    auto adapter = TRY(test_adapter());
    return adapter.request_device(options);
}

// One device shared by the tests that don't watch its events, made on first use.
inline Device& shared_device() {
    static std::optional<Device> device;
    if (!device) {
        auto made = new_test_device();
        if (!made) {
            ADD_FAILURE() << made.error().message;
            std::abort();
        }
        device.emplace(std::move(*made));
    }
    return *device;
}

}  // namespace tandra::gpu::testing
