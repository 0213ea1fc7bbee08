#include "render/generated/chat_overlay/live/alert_sound_decoding.h"

#include <memory>
#include <vector>

#include "media/sound_clips/sound_clip.h"

namespace tandra::chat_overlay {

std::expected<AlertSamples, std::string> decode_alert_sound(const std::string& path, bool, bool) {
    auto clip = decode_sound_clip(path, double{alert_sound_max_seconds});
    if (!clip) {
        const std::string& message = clip.error().message;
        if (message == no_sound_message) {
            return std::unexpected(std::string("the file holds no sound that can be played"));
        }
        if (message == nothing_decoded_message) {
            return std::unexpected(std::string("the file's sound could not be decoded"));
        }
        return std::unexpected(open_failure_text(clip.error()));
    }
    clip->shrink_to_fit();
    return std::make_shared<const std::vector<float>>(std::move(*clip));
}

}  // namespace tandra::chat_overlay
