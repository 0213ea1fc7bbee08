#pragma once
// The capture-size steps bound to an open collection: which of a frame's live pictures belong to
// captures and to cameras still without a layout size, the collection read from the snapshot the
// frame drew, and its edits sent to the model thread without waiting for an answer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "clock/capture_sizes/capture_size_steps.h"
#include "model/collection/model_handle.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_state.h"

namespace tandra::clock {

struct CaptureLists {
    std::vector<CapturePicture> captures;  // every capture and camera with a picture
    std::vector<CapturePicture> unlaid;    // the cameras among them without a layout size
};

// In the order of the collection's sources; a picture of a source the snapshot lacks, or of a
// source of another type, is left out.
CaptureLists capture_lists(const ModelState& state, std::span<const CapturePicture> pictures);

// The one-command system edit that sets a source's "layout_size" to the size, or removes it.
Transaction layout_size_edit(const Uuid& source, std::optional<CaptureSize> size,
                             std::string_view label);

// Queues the edit on the model thread's request queue and returns at once; the answer is
// dropped. False when the queue is full or the model thread has ended (the edit is lost then).
bool send_without_waiting(const ModelClient& client, Transaction transaction);

// The sizes' memory of one link generation and the steps run over it after each frame.
class CollectionCaptureSizes {
  public:
    // `send` must not wait for the model thread; `now` is the monotonic clock by default.
    using SendEdit = std::function<void(Transaction)>;
    explicit CollectionCaptureSizes(
        SendEdit send, std::function<std::chrono::steady_clock::time_point()> now = [] {
            return std::chrono::steady_clock::now();
        });

    void after_frame(uint64_t generation, const ModelState& state,
                     std::span<const CapturePicture> pictures,
                     const std::function<void(std::string_view)>& log);

  private:
    SendEdit send_;
    std::function<std::chrono::steady_clock::time_point()> now_;
    CaptureSizeMemory memory_;
};

}  // namespace tandra::clock
