#include "output/handles/handle_pictures.h"

#include <utility>

#include "output/engine/encode_access.h"

namespace tandra::output {

namespace {

void offer(const OutputHandle& handle, EncodePicture picture) {
    offer_picture(*handle.encode.shared, std::move(picture));
}

}  // namespace

void offer_rgba_picture(const OutputHandle& handle, uint64_t index, PicturePixels rgba,
                        PictureInstant made_at) {
    offer(handle, EncodePicture{{}, made_at, std::move(rgba), index, false});
}

void offer_nv12_picture(const OutputHandle& handle, uint64_t index, PicturePixels nv12,
                        PictureInstant made_at) {
    offer(handle, EncodePicture{{}, made_at, std::move(nv12), index, true});
}

void offer_card_picture(const OutputHandle& handle, uint64_t index,
                        std::optional<PicturePixels> nv12,
                        std::vector<std::shared_ptr<const CardPicture>> cards,
                        PictureInstant made_at) {
    PicturePixels pixels = nv12 ? std::move(*nv12) : std::make_shared<const std::vector<uint8_t>>();
    offer(handle, EncodePicture{std::move(cards), made_at, std::move(pixels), index, true});
}

}  // namespace tandra::output
