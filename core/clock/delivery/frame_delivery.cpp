#include "clock/delivery/frame_delivery.h"

#include "clock/delivery/ndi_picture_send.h"
#include "clock/delivery/output_groups.h"
#include "clock/delivery/vertical_output.h"
#include "clock/delivery/yuyv_picture.h"

#include <algorithm>
#include <memory>
#include <string>

namespace tandra::clock {

Result<std::vector<uint8_t>> packed_bgra(const DrawnFrame& frame) {
    // Every length is a 64-bit product of 32-bit sides, so none wraps.
    const uint64_t row = uint64_t{frame.width} * 4;
    const uint64_t stride = frame.stride == 0 && frame.height <= 1 ? row : frame.stride;
    if (stride < row) {
        return fail("a picture of " + std::to_string(frame.width) + "x" +
                    std::to_string(frame.height) + " has a row stride of " +
                    std::to_string(frame.stride) + " bytes");
    }
    const uint64_t needed = frame.height == 0 ? 0 : stride * (frame.height - 1) + row;
    if (frame.pixels.size() < needed) {
        return fail("a picture of " + std::to_string(frame.width) + "x" +
                    std::to_string(frame.height) + " came with " +
                    std::to_string(frame.pixels.size()) + " bytes");
    }
    if (stride == row) {
        return std::vector<uint8_t>(frame.pixels.begin(),
                                    frame.pixels.begin() + static_cast<ptrdiff_t>(needed));
    }
    std::vector<uint8_t> packed(row * frame.height);
    for (uint64_t y = 0; y < frame.height; ++y) {
        std::copy_n(frame.pixels.begin() + static_cast<ptrdiff_t>(y * stride), row,
                    packed.begin() + static_cast<ptrdiff_t>(y * row));
    }
    return packed;
}

Result<bool> deliver_main_preview(ClockShared& shared, const DrawnFrame& frame,
                                  uint64_t program_marker) {
    if (!shared.cpu_frames.load()) {
        return false;
    }
    if (!shared.preview_hidden.load()) {
        const Want want = shared.wants.strict()->at(static_cast<size_t>(PreviewKey::Main));
        if (want.width != frame.width || want.height != frame.height) {
            return false;
        }
    }
    std::vector<uint8_t> pixels = TRY(packed_bgra(frame));
    put_mailbox_picture(
        shared, PreviewKey::Main,
        MailboxPicture{std::move(pixels), program_marker, frame.width, frame.height});
    return true;
}

namespace {

bool main_groups_exist(ClockShared& shared) {
    auto has = [](GroupSlot& slot) { return slot.strict()->has_value(); };
    if (has(shared.main_recording) || has(shared.main_group) || has(shared.main_replay)) {
        return true;
    }
    auto more = shared.more.strict();
    return std::ranges::any_of(*more, [](const MoreGroup& entry) {
        return entry.canvas == 0 && entry.group && entry.group->strict()->has_value();
    });
}

Result<SharedPicture> encode_picture_of(const DrawnFrame& frame) {
    if (frame.encode_picture) {
        return frame.encode_picture;
    }
    std::vector<uint8_t> packed = TRY(packed_bgra(frame));
    return std::make_shared<const std::vector<uint8_t>>(std::move(packed));
}

// The Main preview's picture for a frame drawn at another size than the preview wanted (an
// output's): the program drawn once more at the preview's size; none without anything on air or
// a renderer, or when the drawing failed (its text kept, the supervisor told).
std::optional<DrawnFrame> draw_preview_picture(ClockShared& shared, const PendingFrame& frame,
                                               FrameSize size) {
    if (!frame.snapshot.canvas || !frame.snapshot.has_on_air_scene) {
        return std::nullopt;
    }
    Result<DrawnFrame> drawn = fail("the GPU is still starting");
    {
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer) {
            return std::nullopt;
        }
        drawn = (*renderer)->draw_program(frame.snapshot, frame.unix_ms, size.width, size.height);
    }
    note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                      [](const Error& error) { return error.message; });
    if (!drawn) {
        *shared.error_text.strict() = drawn.error().message;
        return std::nullopt;
    }
    return std::move(*drawn);
}

// The program drawn once more at the camera's size, for a camera the frame has no picture for;
// none without anything on air or a renderer, or when the drawing failed (a failure the render
// supervisor hears of).
SharedPicture draw_camera_picture(ClockShared& shared, const PendingFrame& frame, uint32_t width,
                                  uint32_t height) {
    if (!frame.snapshot.canvas || !frame.snapshot.has_on_air_scene) {
        return nullptr;
    }
    Result<DrawnFrame> drawn = fail("the GPU is still starting");
    {
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer) {
            return nullptr;
        }
        drawn = (*renderer)->draw_program(frame.snapshot, frame.unix_ms, width, height);
    }
    note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                      [](const Error& error) { return error.message; });
    if (!drawn) {
        return nullptr;
    }
    Result<std::vector<uint8_t>> packed = yuyv_from_bgra(*drawn);
    if (!packed || packed->size() != uint64_t{width} * height * 2) {
        return nullptr;
    }
    shared.stats.strict()->vcam_renders += 1;
    return std::make_shared<const std::vector<uint8_t>>(std::move(*packed));
}

// The camera showing the program, its slot locked throughout so its size cannot change under
// the drawing; true when it was written.
bool deliver_camera(ClockShared& shared, const PendingFrame& frame, const DrawnFrame* main) {
    auto vcam = shared.vcam.strict();
    if (!vcam_takes_program(*vcam, frame.snapshot)) {
        return false;
    }
    SharedPicture picture = vcam_picture_of_frame(*vcam, frame.snapshot, main);
    if (!picture) {
        picture = draw_camera_picture(shared, frame, vcam->width, vcam->height);
    }
    if (!picture) {
        return false;
    }
    write_vcam_picture(*vcam, frame.snapshot, std::move(picture));
    return true;
}

}  // namespace

SpotDrawer main_canvas_spot_drawer(ClockShared& shared, const PendingFrame& frame) {
    return [&shared, &frame](uint32_t width, uint32_t height, bool nv12) -> Result<SharedPicture> {
        if (!frame.snapshot.canvas || !frame.snapshot.has_on_air_scene) {
            return fail("nothing on air");
        }
        Result<SharedPicture> drawn = fail("the GPU is still starting");
        {
            auto renderer = shared.renderer_slot.lenient();
            if (!*renderer) {
                return drawn;
            }
            drawn = (*renderer)->draw_encoder_picture(frame.snapshot, frame.unix_ms, width, height,
                                                      nv12);
        }
        // A group's own drawing fails the renderer as much as the tick's drawings do.
        note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                          [](const Error& error) { return error.message; });
        return drawn;
    };
}

Result<void> deliver_frame(ClockShared& shared, PendingFrame& frame, const SpotDrawer& draw_on_spot,
                           const DeliveryDeadline& deadline) {
    std::string skipped;
    if (frame.main && frame.main->slot.frame && frame.main->mailbox_wanted &&
        frame.main->mailbox_flag == shared.cpu_frames.load()) {
        const DrawnFrame& drawn = *frame.main->slot.frame;
        const FrameSize wanted = frame.main->preview_size;
        std::optional<DrawnFrame> own_size;
        if (!shared.preview_hidden.load() && wanted.width != 0 && wanted.height != 0 &&
            FrameSize{drawn.width, drawn.height} != wanted) {
            own_size = draw_preview_picture(shared, frame, wanted);
        }
        if (Result<bool> taken = deliver_main_preview(shared, own_size ? *own_size : drawn,
                                                      frame.snapshot.program_marker);
            !taken) {
            skipped = taken.error().message;
        }
    }
    const DrawnFrame* main_drawing =
        frame.main && frame.main->slot.frame ? &*frame.main->slot.frame : nullptr;
    const bool groups = main_groups_exist(shared);
    const bool ndi = !shared.ndi_pictures.strict()->empty();
    // The encode pictures are packed only when someone can take them.
    std::vector<PictureOffer> offers;
    auto offer = [&](const DrawnFrame& drawn, FrameSize size) {
        Result<SharedPicture> picture = encode_picture_of(drawn);
        if (!picture) {
            skipped = picture.error().message;
            return;
        }
        offers.push_back({{}, size, *picture});
    };
    if (groups || ndi) {
        if (main_drawing) {
            offer(*main_drawing, frame.main->encode_size);
        }
        for (const ExtraPicture& extra : frame.extra_pictures) {
            if (extra.slot.frame) {
                offer(*extra.slot.frame, extra.size);
            }
        }
    }
    bool taken = false;
    if (groups) {
        auto feed = [&](GroupSlot& slot) {
            taken = feed_encode_group(slot, frame.snapshot, frame.frame_no, frame.pts, offers,
                                      draw_on_spot) ||
                    taken;
        };
        const std::vector<std::shared_ptr<GroupSlot>> further =
            groups_for_canvas(shared, main_canvas_byte);
        feed(shared.main_recording);
        feed(shared.main_group);
        for (const std::shared_ptr<GroupSlot>& slot : further) {
            feed(*slot);
        }
        feed(shared.main_replay);
    }
    taken = deliver_camera(shared, frame, main_drawing) || taken;
    if (ndi) {
        std::vector<NdiOffer> pictures;
        for (const PictureOffer& each : offers) {
            if (each.picture) {
                pictures.push_back({each.picture, each.size});
            }
        }
        taken = ndi_send_pictures(shared, pictures) || taken;
    }
    if (taken) {
        shared.stats.strict()->output_frames += 1;
    }
    // The vertical canvas's groups do not count as the frame's outputs.
    deliver_vertical_outputs(shared, frame);
    for (GroupSlot* recording : {&shared.main_recording, &shared.vertical_recording}) {
        if (Result<void> fed = feed_source_recordings(shared, *recording, frame, deadline); !fed) {
            skipped = fed.error().message;
        }
    }
    return skipped.empty() ? Result<void>{} : fail(skipped);
}

}  // namespace tandra::clock
