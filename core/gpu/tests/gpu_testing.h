#pragma once
// The tests' road to a device on Mesa's llvmpipe. A missing library or adapter fails the test
// that needs it: these tests never skip.

#include <gtest/gtest.h>

#include <cstdio>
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

inline Result<std::shared_ptr<Instance>> test_instance() {
    prepare_test_environment();
    const Library* library = TRY(gpu_library());
    return Instance::create(*library);
}

inline Result<Adapter> test_adapter() {
    auto instance = TRY(test_instance());
    return instance->request_adapter(AdapterRequest{});
}

inline Result<Device> new_test_device(DeviceOptions options = {}) {
    auto adapter = TRY(test_adapter());
    return adapter.request_device(options);
}

// One device shared by the tests that don't watch its events, made on first use. Without one
// the test program stops at once, failing, with the reason.
inline Device& shared_device() {
    static std::optional<Device> device;
    if (!device) {
        auto made = new_test_device();
        if (!made) {
            std::fprintf(stderr, "no device for the GPU tests: %s\n",
                         made.error().message.c_str());
            std::abort();
        }
        device.emplace(std::move(*made));
    }
    return *device;
}

}  // namespace tandra::gpu::testing
