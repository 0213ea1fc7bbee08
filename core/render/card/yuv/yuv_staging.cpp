#include "render/card/yuv/yuv_staging.h"

#include <algorithm>
#include <cstring>

#include "gpu/procs.h"

namespace tandra::render {

std::shared_ptr<YuvStaging> new_yuv_staging() {
    return std::make_shared<YuvStaging>();
}

bool write_picture_to_staging(YuvStaging& staging,
                              const std::shared_ptr<const CapturedYuv>& picture) {
    if (!picture) {
        return false;
    }
    std::unique_lock hold(staging.lock);
    if (!staging.key || *staging.key != picture->key) {
        return false;
    }
    if (!yuv_planes_fit(yuv_plane_shapes(picture->key), picture->planes)) {
        return false;
    }
    auto slot = std::ranges::find(staging.slots, StagingState::free, &StagingSlot::state);
    if (slot == staging.slots.end()) {
        return false;
    }
    const size_t index = static_cast<size_t>(slot - staging.slots.begin());
    slot->state = StagingState::writing;
    SharedBuffer buffer = slot->buffer;
    uint8_t* const view = slot->mapped;
    const uint64_t size = slot->size;
    const std::vector<YuvStagingPlane> layouts = staging.layouts;
    const uint64_t generation = staging.generation;
    hold.unlock();

    auto finish = [&](bool wrote) {
        std::scoped_lock again(staging.lock);
        if (staging.generation != generation) {
            // The slots were replaced meanwhile: this buffer goes back to the render thread.
            staging.retired.push_back(std::move(buffer));
            return false;
        }
        StagingSlot& mine = staging.slots[index];
        if (!wrote) {
            mine.state = StagingState::in_flight;  // out of use until the next layout
            return false;
        }
        for (StagingSlot& other : staging.slots) {
            if (&other != &mine && other.state == StagingState::written) {
                other.state = StagingState::free;
                other.picture.reset();
            }
        }
        mine.state = StagingState::written;
        mine.picture = picture;
        return true;
    };
    if (!view) {
        return finish(false);
    }
    for (size_t i = 0; i < layouts.size() && i < picture->planes.size(); ++i) {
        const YuvStagingPlane& plane = layouts[i];
        const YuvPlaneBytes& from = picture->planes[i];
        if (plane.rows == 0 || plane.row_bytes == 0) {
            continue;
        }
        const auto stride = static_cast<uint64_t>(from.stride);
        if (plane.offset + uint64_t{plane.padded_row} * (plane.rows - 1) + plane.row_bytes > size) {
            return finish(false);  // never past the buffer, whatever the layout says
        }
        uint8_t* to = view + plane.offset;
        if (stride == plane.padded_row) {
            std::memcpy(to, from.data, stride * (plane.rows - 1) + plane.row_bytes);
        } else {
            for (uint32_t row = 0; row < plane.rows; ++row) {
                std::memcpy(to + uint64_t{row} * plane.padded_row, from.data + row * stride,
                            plane.row_bytes);
            }
        }
    }
    return finish(true);
}

void on_picture_arrived(const std::weak_ptr<YuvStaging>& staging,
                        const std::shared_ptr<const CapturedYuv>& picture) {
    if (auto held = staging.lock(); held && held->stage_on_arrival.load()) {
        (void)write_picture_to_staging(*held, picture);
    }
}

std::function<void(const std::shared_ptr<const CapturedYuv>&)> staging_picture_callback(
    const std::shared_ptr<YuvStaging>& staging) {
    return [weak = std::weak_ptr<YuvStaging>(staging)](
               const std::shared_ptr<const CapturedYuv>& picture) {
        on_picture_arrived(weak, picture);
    };
}

std::optional<StagedSlot> take_staged_slot(const gpu::Procs& procs, YuvStaging& staging,
                                           const CapturedYuv* picture) {
    std::scoped_lock hold(staging.lock);
    for (size_t i = 0; i < staging.slots.size(); ++i) {
        StagingSlot& slot = staging.slots[i];
        if (slot.state != StagingState::written || slot.picture.lock().get() != picture) {
            continue;
        }
        slot.picture.reset();
        slot.state = StagingState::in_flight;
        slot.mapped = nullptr;
        procs.BufferUnmap(slot.buffer->get());
        return StagedSlot{slot.buffer, staging.layouts, i, staging.generation};
    }
    return std::nullopt;
}

void staging_map_done(const std::weak_ptr<YuvStaging>& staging, size_t index, uint64_t generation,
                      uint8_t* mapped) {
    auto held = staging.lock();
    if (!held) {
        return;
    }
    std::scoped_lock hold(held->lock);
    if (!mapped || held->generation != generation || index >= held->slots.size()) {
        return;
    }
    StagingSlot& slot = held->slots[index];
    slot.state = StagingState::free;
    slot.picture.reset();
    slot.mapped = mapped;
}

}  // namespace tandra::render
