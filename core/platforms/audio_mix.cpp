#include "platforms/audio_mix.h"

#include <string>

namespace tandra::platforms {

Result<bool> audio_mix_is_vod_safe(const json::Value& destination) {
    if (!destination.is_object()) {
        return false;
    }
    const json::Value* mix = destination.find("audio_mix");
    if (mix == nullptr || mix->is_null()) {
        return false;
    }
    if (const std::string* word = mix->if_string()) {
        if (word->empty() || *word == "full") {
            return false;
        }
        if (*word == "vod_safe") {
            return true;
        }
    }
    return fail(
        "Audio sent must be \"full\" (the full stream mix) or \"vod_safe\" (without Live-only "
        "sources).");
}

}  // namespace tandra::platforms
