#include "render/decoded_frames/decoded_frames.h"

#include <span>
#include <utility>

namespace tandra::render {

bool upload_keyed_cpu_picture(FrameCard& card, const std::vector<Filter>& filters,
                              DecodedFrameState& state, uint32_t width, uint32_t height, bool rgba,
                              std::shared_ptr<const std::vector<uint8_t>> pixels,
                              std::chrono::steady_clock::time_point now) {
    if (pixels) {
        sample_auto_key(state.auto_key, filters, *pixels, width, height, !rgba, now);
    }
    return upload_cpu_picture(card.device, card.health, card.limits, state.picture, width, height,
                              rgba, std::move(pixels));
}

void show_decoded_frame(FrameCard& card, const std::vector<Filter>& filters,
                        DecodedFrameState& state, uint32_t width, uint32_t height,
                        const DecodedFrame& frame, const CardFrameUpload& card_upload,
                        std::chrono::steady_clock::time_point now) {
    if (const auto* on_card = std::get_if<CardFrame>(&frame)) {
        if (card_upload) {
            card_upload(*on_card, width, height);
        }
        state.shows_gpu_frame = on_card->pixel_layout != memory_drawn_layout;
        return;
    }
    state.shows_gpu_frame = false;
    upload_keyed_cpu_picture(card, filters, state, width, height, true,
                             std::get<MemoryRgbaFrame>(frame).rgba, now);
}

std::optional<AutoKey> auto_key_of_source(
    const ModelState& snapshot, const Uuid& source,
    const std::function<const AutoKeySample*(const Uuid&)>& live_key,
    const std::map<std::string, AutoKey, std::less<>>& picture_keys,
    const std::function<bool(const Source&)>& is_live,
    const std::function<std::optional<std::string>(const Source&)>& pick_image_file) {
    const auto* found = snapshot.sources.find(source);
    if (found == nullptr) {
        return std::nullopt;
    }
    if (is_live && is_live(**found)) {
        const AutoKeySample* sample = live_key ? live_key(source) : nullptr;
        return sample != nullptr ? sample->key : std::nullopt;
    }
    const std::optional<std::string> path =
        pick_image_file ? pick_image_file(**found) : std::nullopt;
    if (!path) {
        return std::nullopt;
    }
    const auto key = picture_keys.find(*path);
    return key == picture_keys.end() ? std::nullopt : std::optional(key->second);
}

}  // namespace tandra::render
