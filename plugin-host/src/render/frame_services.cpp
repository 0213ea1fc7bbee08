#include "render/frame_services.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

namespace tandra::plugin_host::frame {

namespace {
constexpr int32_t invalid = TANDRA_STATUS_INVALID_PARAMS;
}

int32_t frame_size(TandraFrame* frame, TandraFrameSize* out) {
    if (frame == nullptr || out == nullptr) {
        return invalid;
    }
    *out = TandraFrameSize{16, frame->width, frame->height, 1};
    return 0;
}

int32_t texture_write(TandraFrame* frame, const uint8_t* pixels, uint32_t stride) {
    if (frame == nullptr) {
        return invalid;
    }
    if (frame->gpu_finished) {
        frame->error = "texture_write: the frame was already drawn on the GPU";
        return TANDRA_STATUS_INVALID_STATE;
    }
    const uint64_t row = uint64_t{frame->width} * 4;
    if (pixels == nullptr || frame->height == 0 || stride < row) {
        frame->error =
            fmt::format("texture_write: a stride of {} is less than a row ({} bytes)", stride, row);
        return invalid;
    }
    const size_t length = row + size_t{stride} * (frame->height - 1);
    if (auto wrote = frame->writer(pixels, length, stride); !wrote) {
        frame->error = wrote.error().message;
        return -32603;
    }
    frame->written = true;
    return 0;
}

namespace {

int32_t copy_sized(const uint8_t* from, size_t size, void* out) {
    if (out == nullptr) {
        return invalid;
    }
    uint32_t wanted = 0;
    std::memcpy(&wanted, out, 4);
    if (wanted < 8) {
        return invalid;
    }
    const uint32_t copied = std::min<uint32_t>(wanted, static_cast<uint32_t>(size));
    std::memcpy(out, from, copied);
    std::memcpy(out, &copied, 4);
    return 0;
}

}  // namespace

int32_t frame_gpu_device(TandraFrame* frame, void* out) {
    if (frame == nullptr) {
        return invalid;
    }
    if (frame->device_present == 0 || frame->target_present == 0) {
        return TANDRA_STATUS_UNSUPPORTED;
    }
    return copy_sized(frame->device, sizeof(frame->device), out);
}

int32_t frame_gpu_target(TandraFrame* frame, void* out) {
    if (frame == nullptr) {
        return invalid;
    }
    if (frame->target_present == 0) {
        return TANDRA_STATUS_UNSUPPORTED;
    }
    return copy_sized(frame->target, sizeof(frame->target), out);
}

int32_t texture_gpu_done(TandraFrame* frame, const TandraGpuDone* done) {
    if (frame == nullptr || done == nullptr) {
        return invalid;
    }
    if (frame->target_present == 0) {
        frame->error = "texture_gpu_done: frames go through memory here (use texture_write)";
        return TANDRA_STATUS_UNSUPPORTED;
    }
    // No GPU target is ever opened on this system; a present target would name its ways here.
    frame->error = fmt::format("texture_gpu_done: {} isn't a way this GPU's frame can finish",
                               done->way);
    return invalid;
}

}  // namespace tandra::plugin_host::frame
