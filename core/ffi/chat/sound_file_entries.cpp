// A user's own message sound, decoded by the core's media decoder for the chat dock's player.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ffi/chat/chat_entries.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "media/sound_clips/sound_clip.h"

using namespace tandra;

namespace {

constexpr size_t sound_file_channels = 2;
// The longest sound the monitor's cue player takes: decoding further would be thrown away.
constexpr double sound_file_max_seconds = 30.0;

}  // namespace

extern "C" char* core_decode_sound_file(const char* path, double max_seconds, float** samples,
                                        size_t* frames) {
    return guarded_entry("core_decode_sound_file", [&]() -> char* {
        if (samples != nullptr) {
            *samples = nullptr;
        }
        if (frames != nullptr) {
            *frames = 0;
        }
        if (path == nullptr) {
            return reply_to_c_string("no file");
        }
        if (samples == nullptr || frames == nullptr) {
            return reply_to_c_string("no place for the samples");
        }
        // NaN compares false both ways and so stays NaN: the clip decoder reads it as none.
        const double seconds = std::min(max_seconds, sound_file_max_seconds);
        auto clip = decode_sound_clip(path, seconds);
        if (!clip) {
            const std::string& message = clip.error().message;
            return reply_to_c_string(message.empty() ? open_failure_text(clip.error()) : message);
        }
        if (clip->size() < sound_file_channels) {
            return reply_to_c_string(nothing_decoded_message);
        }
        const size_t count = clip->size() / sound_file_channels;
        auto buffer = std::make_unique<float[]>(count * sound_file_channels);
        std::memcpy(buffer.get(), clip->data(), count * sound_file_channels * sizeof(float));
        *samples = buffer.release();
        *frames = count;
        return nullptr;
    });
}

extern "C" void core_free_samples(float* samples, size_t frames) {
    if (samples == nullptr || frames == 0) {
        return;
    }
    delete[] samples;
}
