#include "clock/renderer/program_snapshot.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "clock/delivery/frame_delivery.h"
#include "clock/renderer_jobs.h"
#include "render/frame/node_preview/node_preview.h"

namespace tandra {

namespace {

// One render plus the time a busy clock thread may take to reach the job.
constexpr std::chrono::milliseconds program_snapshot_patience{10'000};

}  // namespace

int32_t program_snapshot_answer(clock::ClockShared& shared, uint32_t width, uint32_t height,
                                uint8_t* out, int64_t unix_ms) {
    if (!render::preview_size_allowed({width, height})) {
        return program_snapshot_refused;  // before anything of that size is made
    }
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(shared);
    if (!feed) {
        return program_snapshot_not_ready;
    }
    const clock::TickSnapshot snapshot = feed->snapshot_at(unix_ms);
    if (!snapshot.canvas || !snapshot.has_on_air_scene) {
        return program_snapshot_not_ready;
    }
    Result<clock::DrawnFrame> frame = clock::draw_on_clock_thread(
        shared,
        [snapshot, unix_ms, width, height](clock::ProgramRenderer& renderer) {
            return renderer.draw_program(snapshot, unix_ms, width, height);
        },
        program_snapshot_patience);
    if (!frame) {
        return frame.error().message == clock::gpu_still_starting ? program_snapshot_not_ready
                                                                  : program_snapshot_failed;
    }
    if (frame->width != width || frame->height != height) {
        return program_snapshot_failed;
    }
    Result<std::vector<uint8_t>> packed = clock::packed_bgra(*frame);
    if (!packed) {
        return program_snapshot_failed;
    }
    // The program is opaque: every pixel gets the 255 alpha byte of the 32-bit RGB layout.
    for (size_t alpha = 3; alpha < packed->size(); alpha += 4) {
        (*packed)[alpha] = 0xff;
    }
    std::memcpy(out, packed->data(), packed->size());
    return program_snapshot_written;
}

}  // namespace tandra
