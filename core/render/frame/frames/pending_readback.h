#pragma once
// A submitted frame whose pixels are on their way back from the card, and the ring of them in
// submission order. The library's mapping callbacks write only into the entry's shared
// completion record, which each callback keeps alive itself: an entry (or its buffers) may go
// while a mapping is still pending without anything writing into freed memory.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/binding_abi.h"
#include "gpu/owned.h"
#include "render/card/readback/inflight_ring.h"
#include "render/frame/frames/frame_result.h"
#include "render/frame/frames/readback_layout.h"

namespace tandra::render {

using FrameClock = std::chrono::steady_clock;

// Shared with the mapping callbacks, which may run on the library's threads.
struct ReadbackCompletion {
    std::atomic<uint64_t> mapped{0};  // mappings finished
    std::mutex error_lock;            // "readback error"
    std::optional<std::string> error;

    void fail(std::string text);
    std::optional<std::string> error_text();
};

// One plane on its way back: rows of width x bytes per pixel, `padded_row` apart in the buffer.
struct ReadbackPlane {
    gpu::Owned<WGPUBuffer> buffer;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes_per_pixel = 0;
    uint64_t padded_row = 0;
};

// One output: its planes give one byte block, in order (NV12: luma then chroma).
struct ReadbackOutput {
    std::vector<ReadbackPlane> planes;
};

struct PendingReadback {
    uint64_t frame_number = 0;
    std::vector<ReadbackOutput> outputs;
    FrameClock::time_point started{};
    FrameClock::time_point submitted{};
    ReadbackLayout layout;
    FrameResult result;
    std::shared_ptr<ReadbackCompletion> completion = std::make_shared<ReadbackCompletion>();
    std::string_view label = "nothing read back";
    std::optional<WGPUFuture> work_done;  // the submission of the frame's work

    size_t mapping_count() const;
    // Every mapping finished (an entry without buffers is complete at once).
    bool complete() const;
};

// The renderer's frames in flight, oldest first, at most `limit` of them.
class PendingRing {
  public:
    static constexpr size_t default_limit = 8;

    explicit PendingRing(size_t limit = default_limit) : limit_(limit) {}

    bool full() const { return entries_.size() >= limit_; }
    size_t size() const { return entries_.size(); }
    size_t limit() const { return limit_; }

    // Gives the entry its number (one more than the last) and keeps it; refused when full, the
    // ring unchanged.
    std::optional<uint64_t> push(PendingReadback entry);
    PendingReadback* find(uint64_t frame_number);
    // Takes the entry out, the others keeping their order.
    std::optional<PendingReadback> remove(uint64_t frame_number);

  private:
    size_t limit_;
    uint64_t next_number_ = 1;
    // Each entry's read-back stays its result until it is taken out.
    std::deque<InflightReadback<PendingReadback>> entries_;
};

}  // namespace tandra::render
