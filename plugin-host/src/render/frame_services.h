#pragma once
// The frame record a plug-in's render call draws into, and the frame services it reaches it
// through. This host hands pictures over in shared memory only: the GPU parts of a frame are
// never present, and the services that need them answer "unsupported".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/error.h"
#include "tandra_plugin.h"

struct TandraFrame {
    uint64_t device_present = 0;
    uint8_t device[112]{};
    uint64_t target_present = 0;
    uint8_t target[168]{};
    std::optional<std::string> error;
    bool gpu_finished = false;
    uint32_t finishing_kind = 0;
    // Copies rows into the frame's slot: pixels, their length, their stride.
    std::function<tandra::Result<void>(const uint8_t*, size_t, uint32_t)> writer;
    uint32_t width = 0;
    uint32_t height = 0;
    bool written = false;
};

namespace tandra::plugin_host::frame {
int32_t frame_size(TandraFrame* frame, TandraFrameSize* out);
int32_t texture_write(TandraFrame* frame, const uint8_t* pixels, uint32_t stride);
int32_t frame_gpu_device(TandraFrame* frame, void* out);
int32_t frame_gpu_target(TandraFrame* frame, void* out);
int32_t texture_gpu_done(TandraFrame* frame, const TandraGpuDone* done);
}  // namespace tandra::plugin_host::frame
