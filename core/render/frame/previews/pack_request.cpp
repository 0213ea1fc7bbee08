#include "render/frame/previews/pack_request.h"

#include <fmt/format.h>

namespace tandra::render::previews {
namespace {

constexpr const char* picture_size_text = "pack_frames needs a picture of the size given";

bool holds(const std::optional<std::span<const uint8_t>>& picture, size_t bytes) {
    return !picture || picture->size() >= bytes;
}

}  // namespace

Result<PackFramesPlan> plan_pack_frames(const PackFramesRequest& request) {
    if (request.width < 1 || request.height < 1 || request.width > max_pack_side ||
        request.height > max_pack_side) {
        return fail(fmt::format("pack_frames renders 1 to {} pixels a side, not {} x {}",
                                max_pack_side, request.width, request.height));
    }
    if (request.frames < 1 || request.frames > max_pack_frames) {
        return fail(fmt::format("pack_frames renders 1 to {} frames a call, not {}",
                                max_pack_frames, request.frames));
    }
    PackFramesPlan plan;
    plan.width = request.width;
    plan.height = request.height;
    plan.frames = request.frames;
    if (__builtin_mul_overflow(size_t{request.width}, size_t{request.height}, &plan.frame_bytes) ||
        __builtin_mul_overflow(plan.frame_bytes, size_t{4}, &plan.frame_bytes) ||
        __builtin_mul_overflow(plan.frame_bytes, request.frames, &plan.total_bytes)) {
        return fail(fmt::format("pack_frames: {} frames of {} x {} are too large", request.frames,
                                request.width, request.height));
    }
    if ((!request.from && !request.to) || !holds(request.from, plan.frame_bytes) ||
        !holds(request.to, plan.frame_bytes)) {
        return fail(picture_size_text);
    }
    plan.mode = request.from && request.to ? PackMode::both
                : request.to                ? PackMode::only_to
                                            : PackMode::only_from;
    if (request.buffer_bytes && *request.buffer_bytes < plan.total_bytes) {
        return fail(fmt::format("pack_frames: a buffer of {} bytes can't hold {} frames of {} x {} "
                                "({} bytes)",
                                *request.buffer_bytes, request.frames, request.width,
                                request.height, plan.total_bytes));
    }
    return plan;
}

}  // namespace tandra::render::previews
