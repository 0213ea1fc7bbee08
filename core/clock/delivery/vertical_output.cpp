#include "clock/delivery/vertical_output.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clock/delivery/frame_delivery.h"
#include "clock/delivery/output_groups.h"

namespace tandra::clock {

namespace {

// The vertical canvas exists: switched on, or switched off while its outputs run.
bool vertical_drawable(const TickSnapshot& snapshot) {
    return snapshot.has_vertical_canvas || snapshot.vertical_canvas_off;
}

// A vertical group that found no picture of its size in the frame draws one in its own form.
SpotDrawer vertical_spot_drawer(ClockShared& shared, const PendingFrame& frame) {
    return [&shared, &frame](uint32_t width, uint32_t height, bool nv12) -> Result<SharedPicture> {
        if (!vertical_drawable(frame.snapshot)) {
            return fail("no vertical canvas");
        }
        Result<DrawnFrame> made = fail("the GPU is still starting");
        {
            auto renderer = shared.renderer_slot.lenient();
            if (!*renderer) {
                return fail(made.error().message);
            }
            made = (*renderer)->draw_vertical_output(frame.snapshot, frame.unix_ms, width, height,
                                                     nv12);
        }
        note_frame_result(shared.supervisor, *shared.supervisor_clock, made,
                          [](const Error& error) { return error.message; });
        DrawnFrame drawn = TRY(std::move(made));
        if (nv12) {
            if (!drawn.encode_picture) {
                return fail("this renderer draws no NV12 pictures of the vertical canvas");
            }
            return drawn.encode_picture;
        }
        std::vector<uint8_t> packed = TRY(packed_bgra(drawn));
        return std::make_shared<const std::vector<uint8_t>>(std::move(packed));
    };
}

}  // namespace

std::optional<FrameSize> vertical_output_size(ClockShared& shared, const TickSnapshot& snapshot,
                                              uint64_t frame_no) {
    for (GroupSlot* slot :
         {&shared.vertical_recording, &shared.vertical_group, &shared.vertical_replay}) {
        if (std::optional<FrameSize> size = group_takes_frame(*slot, snapshot, frame_no)) {
            return size;
        }
    }
    return std::nullopt;
}

void vertical_output_phase(ClockShared& shared, const TickSnapshot& snapshot, int64_t unix_ms,
                           uint64_t frame_no, PendingFrame& pending, bool pipelined) {
    if (!vertical_drawable(snapshot)) {
        return;
    }
    const std::optional<FrameSize> size = vertical_output_size(shared, snapshot, frame_no);
    if (!size) {
        return;
    }
    Result<StartedFrame> drawn = fail("the GPU is still starting");
    {
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer) {
            return;
        }
        // Even sides: the groups of that size take NV12. The due group takes the copy, so it
        // may come back with a later tick's polling, as the main drawing's does.
        const ProgramFrameAsk ask{.nv12 = nv12_sides(size->width, size->height),
                                  .leave_copy_running = pipelined};
        drawn =
            (*renderer)->start_vertical_output(snapshot, unix_ms, size->width, size->height, ask);
    }
    note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                      [](const Error& error) { return error.message; });
    shared.stats.strict()->vertical_draws += 1;
    if (!drawn) {
        *shared.error_text.strict() = drawn.error().message;
        return;
    }
    pending.vertical =
        PendingVertical{.slot = readback_slot_of(std::move(*drawn)), .encode_size = *size};
}

void deliver_vertical_outputs(ClockShared& shared, PendingFrame& frame) {
    std::vector<PictureOffer> offers;
    if (frame.vertical && frame.vertical->slot.frame) {
        const DrawnFrame& drawn = *frame.vertical->slot.frame;
        SharedPicture picture = drawn.encode_picture;
        if (!picture) {
            if (Result<std::vector<uint8_t>> packed = packed_bgra(drawn)) {
                picture = std::make_shared<const std::vector<uint8_t>>(std::move(*packed));
            } else {
                *shared.error_text.strict() = packed.error().message;
            }
        }
        if (picture) {
            offers.push_back({{}, frame.vertical->encode_size, std::move(picture)});
        }
    }
    const SpotDrawer draw_on_spot = vertical_spot_drawer(shared, frame);
    auto feed = [&](GroupSlot& slot) {
        (void)feed_encode_group(slot, frame.snapshot, frame.frame_no, frame.pts, offers,
                                draw_on_spot);
    };
    for (const std::shared_ptr<GroupSlot>& slot : groups_for_canvas(shared, vertical_canvas_byte)) {
        feed(*slot);
    }
    feed(shared.vertical_recording);
    feed(shared.vertical_group);
    feed(shared.vertical_replay);
}

}  // namespace tandra::clock
