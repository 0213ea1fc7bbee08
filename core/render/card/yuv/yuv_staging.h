#pragma once
// Captured YUV pictures on their way to the card: the picture as the upload reads it, and the
// per-source ring of three staging buffers kept mapped, so the thread that delivers pictures can
// copy one in ahead of time and the render thread only records buffer-to-texture copies.
//
// Slots go free -> writing -> written -> in flight -> free. Every layout change adds one to the
// generation; a write or a map completion begun under an older generation leaves the new slots
// alone. The delivering thread never calls the graphics library: a slot's mapped range is taken
// on the device's thread when the slot is made or mapped again, and a buffer it still held when
// the slots were replaced is handed back for the render thread to release.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "gpu/binding_abi.h"
#include "gpu/owned.h"
#include "gpu/procs.h"
#include "render/card/yuv/yuv_shapes.h"

namespace tandra::render {

// The upload's view of one captured picture; its planes' bytes live as long as the record.
struct CapturedYuv {
    YuvShapeKey key;
    YuvColour colour;
    std::vector<YuvPlaneBytes> planes;
    std::shared_ptr<const void> owner;  // what keeps the plane bytes alive
};

enum class StagingState : uint8_t { free = 0, writing = 1, written = 2, in_flight = 3 };

using SharedBuffer = std::shared_ptr<gpu::Owned<WGPUBuffer>>;

struct StagingSlot {
    StagingState state = StagingState::free;
    SharedBuffer buffer;
    uint64_t size = 0;
    uint8_t* mapped = nullptr;  // the writable range while the buffer is mapped
    std::weak_ptr<const CapturedYuv> picture;
};

struct YuvStaging {
    std::mutex lock;                 // "yuv staging": the fields below
    std::optional<YuvShapeKey> key;  // none: no layout
    std::vector<YuvStagingPlane> layouts;
    std::vector<StagingSlot> slots;
    uint64_t generation = 0;
    std::vector<SharedBuffer> retired;  // for the render thread to release
    std::atomic<bool> stage_on_arrival{false};
};

std::shared_ptr<YuvStaging> new_yuv_staging();

// Copies the picture into the first free slot when the staging's layout is the picture's.
bool write_picture_to_staging(YuvStaging& staging,
                              const std::shared_ptr<const CapturedYuv>& picture);

// What the delivering thread calls with each new picture: writes it when staging on arrival is
// on and the staging still exists. Holds the staging only weakly.
void on_picture_arrived(const std::weak_ptr<YuvStaging>& staging,
                        const std::shared_ptr<const CapturedYuv>& picture);
std::function<void(const std::shared_ptr<const CapturedYuv>&)> staging_picture_callback(
    const std::shared_ptr<YuvStaging>& staging);

struct StagedSlot {
    SharedBuffer buffer;
    std::vector<YuvStagingPlane> layouts;
    size_t index = 0;
    uint64_t generation = 0;
};

// The slot written with this very picture, taken for copying (unmapped, in flight).
std::optional<StagedSlot> take_staged_slot(const gpu::Procs& procs, YuvStaging& staging,
                                           const CapturedYuv* picture);

// A slot's map completion: back to free with its new range when the map worked and the slots
// are still those of `generation`; a failed map leaves the slot out until the next layout.
void staging_map_done(const std::weak_ptr<YuvStaging>& staging, size_t index, uint64_t generation,
                      uint8_t* mapped);

}  // namespace tandra::render
