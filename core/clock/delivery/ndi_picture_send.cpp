#include "clock/delivery/ndi_picture_send.h"

#include <memory>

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

}  // namespace tandra::clock
