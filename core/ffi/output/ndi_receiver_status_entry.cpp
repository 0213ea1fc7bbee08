// What a running NDI receiver last saw, for the inspector's NDI rows: read from the board of
// running receivers, so asking never starts or touches a receiver.

#include <string>
#include <string_view>

#include "base/unicode.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "render/sources/ndi_receive/ndi_receive_settings.h"
#include "render/sources/ndi_receive/ndi_receiver_board.h"

using namespace tandra;

namespace {

json::Value optional_text(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

json::Value seen_json(const render::NdiReceiverSeen& seen) {
    json::Array tracks;
    for (const std::string& name : seen.track_names) {
        tracks.emplace_back(name);
    }
    json::Object out;
    out.emplace("audio_channels", uint64_t{seen.audio_channels});
    out.emplace("audio_rate", uint64_t{seen.audio_rate});
    out.emplace("connected", seen.connected);
    out.emplace("error", optional_text(seen.error));
    out.emplace("height", uint64_t{seen.height});
    out.emplace("suggest", optional_text(seen.suggest));
    out.emplace("track_names", json::Value(std::move(tracks)));
    out.emplace("video_frames", seen.video_frames);
    out.emplace("width", uint64_t{seen.width});
    return json::Value(std::move(out));
}

}  // namespace

extern "C" {

char* core_ndi_receiver_status(const char* sender_name, const char* bandwidth) {
    return guarded_entry("core_ndi_receiver_status", [&]() -> char* {
        if (sender_name == nullptr || *sender_name == '\0' || !is_valid_utf8(sender_name)) {
            return nullptr;
        }
        const std::string_view word =
            bandwidth != nullptr && is_valid_utf8(bandwidth) ? std::string_view(bandwidth) : "";
        const auto seen =
            render::ndi_running_receiver_status(sender_name, render::ndi_bandwidth_of(word));
        return seen ? value_to_c_string(seen_json(*seen)) : nullptr;
    });
}

}  // extern "C"
