#pragma once
// The newest frame of every picture the automations watch (a source or a canvas), put there by
// the program clock. Each stored frame takes the next number of one sequence shared by every id,
// so a reader tells a new frame from one it has already looked at. One slot an id: a new frame
// replaces the old one in place, and the old pixels go once no reader holds them.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "base/uuid.h"

namespace tandra {

struct FrameSlot {
    std::shared_ptr<const std::vector<uint8_t>> frame;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t kind = 0;  // the clock's own mark, kept unchanged
    uint64_t sequence = 0;
};

// The size a converted frame is handed over at: no more than 1080 lines, the width in
// proportion, rounded down to an even number and at least 2.
std::pair<uint32_t, uint32_t> automation_frame_size(uint32_t width, uint32_t height);

class FrameStore {
  public:
    void publish_frame(const Uuid& id, uint32_t width, uint32_t height,
                       std::shared_ptr<const std::vector<uint8_t>> frame, uint8_t kind);
    // The slots as they are now; the copy shares the pixels.
    std::map<Uuid, FrameSlot> copy() const;
    // Drops the slots of the ids nobody watches any more.
    void keep_only(const std::set<Uuid>& watched);

  private:
    mutable std::mutex seq_mutex_;  // "seq"
    uint64_t sequence_ = 0;
    mutable std::mutex frames_mutex_;  // "frames"; never held with "seq"
    std::map<Uuid, FrameSlot> slots_;
};

}  // namespace tandra
