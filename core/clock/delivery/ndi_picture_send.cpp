#include "clock/delivery/ndi_picture_send.h"

#include <memory>
#include <optional>
#include <utility>

#include "clock/delivery/frame_delivery.h"

namespace tandra::clock {

namespace {

uint64_t bgra_length(uint32_t width, uint32_t height) {
    return uint64_t{width} * height * 4;
}

uint64_t nv12_length(uint32_t width, uint32_t height) {
    return uint64_t{width} * height * 3 / 2;
}

}  // namespace

bool ndi_picture_fits(const NdiOffer& offer, uint32_t width, uint32_t height) {
    if (!offer.picture || width == 0 || height == 0 || offer.size != FrameSize{width, height}) {
        return false;
    }
    const uint64_t length = offer.picture->size();
    return length == bgra_length(width, height) ||
           (nv12_sides(width, height) && length == nv12_length(width, height));
}

bool ndi_send_pictures(ClockShared& shared, const std::vector<NdiOffer>& offers) {
    if (offers.empty()) {
        return false;
    }
    // The list is copied so that no send runs under the outputs' lock.
    const std::vector<std::shared_ptr<output::NdiPictureOutput>> outputs =
        *shared.ndi_pictures.strict();
    bool sent = false;
    for (const std::shared_ptr<output::NdiPictureOutput>& out : outputs) {
        const uint32_t width = out->width();
        const uint32_t height = out->height();
        for (const NdiOffer& offer : offers) {
            if (ndi_picture_fits(offer, width, height)) {
                const bool nv12 = offer.picture->size() != bgra_length(width, height);
                sent = out->send_picture(offer.picture, nv12) || sent;
                break;
            }
        }
    }
    return sent;
}

bool ndi_work_phase(ClockShared& shared, ClockFeed& feed, const TickSnapshot& snapshot,
                    int64_t unix_ms) {
    const std::shared_ptr<output::NdiTickWork> work = *shared.ndi_work.strict();
    if (!work || !snapshot.model) {
        return false;
    }
    output::NdiTickInputs inputs;
    inputs.model = snapshot.model;
    inputs.unix_ms = unix_ms;
    inputs.model_marker = snapshot.program_marker;
    inputs.animating = snapshot.animating;
    inputs.scene_moving = [&](const Uuid& scene) {
        return feed.scene_moves(snapshot, scene, unix_ms);
    };
    inputs.has_renderer = [&shared] { return *shared.renderer_slot.lenient() != nullptr; };
    inputs.source_size =
        [&shared](const Uuid& source) -> std::optional<std::pair<uint32_t, uint32_t>> {
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer) {
            return std::nullopt;
        }
        for (const CapturePicture& picture : (*renderer)->live_picture_sizes()) {
            if (picture.id == source && picture.width != 0 && picture.height != 0) {
                return std::pair{picture.width, picture.height};
            }
        }
        return std::nullopt;
    };
    inputs.draw_source = [&](const Uuid& source, uint32_t width, uint32_t height,
                             bool rgba) -> output::NdiSourcePicture {
        auto renderer = shared.renderer_slot.lenient();
        if (!*renderer) {
            return {};
        }
        // A source's own picture keeps its transparency where it needs no scaling.
        if (rgba) {
            Result<ShotPixels> shot = (*renderer)->take_screenshot(
                snapshot.model, ShotAsk{ShotSubject::source, source}, unix_ms);
            if (shot && shot->width == width && shot->height == height) {
                return {std::make_shared<const std::vector<uint8_t>>(std::move(shot->rgba)), true};
            }
        }
        Result<SharedPicture> drawn =
            (*renderer)->draw_source_picture(snapshot, source, unix_ms, width, height);
        return drawn ? output::NdiSourcePicture{*drawn, false} : output::NdiSourcePicture{};
    };
    inputs.draw_scene = [&](const Uuid& canvas, const Uuid& scene, uint32_t width,
                            uint32_t height, output::NdiSceneAsk ask) -> SharedPicture {
        Result<DrawnFrame> drawn = fail("the GPU is still starting");
        {
            auto renderer = shared.renderer_slot.lenient();
            if (!*renderer) {
                return nullptr;
            }
            drawn = ask.nv12 ? (*renderer)->draw_scene_picture_nv12(snapshot.model, canvas, scene,
                                                                    unix_ms, width, height)
                             : (*renderer)->draw_scene_picture(snapshot.model, canvas, scene,
                                                               unix_ms, width, height);
        }
        // The program's own picture failing is the renderer failing, as the clock's drawing is.
        if (ask.program) {
            note_frame_result(shared.supervisor, *shared.supervisor_clock, drawn,
                              [](const Error& error) { return error.message; });
        }
        if (!drawn) {
            return nullptr;
        }
        if (ask.nv12 && drawn->encode_picture) {
            return drawn->encode_picture;
        }
        Result<std::vector<uint8_t>> packed = packed_bgra(*drawn);
        return packed ? std::make_shared<const std::vector<uint8_t>>(std::move(*packed)) : nullptr;
    };
    return work->tick(inputs);
}

}  // namespace tandra::clock
