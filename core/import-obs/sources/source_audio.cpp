#include "import-obs/sources/source_audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "import-obs/obs_json.h"

namespace tandra {

AudioSettings source_audio_settings(const json::Value& entry) {
    AudioSettings audio;
    audio.gain_db = 0.0f;
    audio.monitor_when = MonitorWhen::on_air;
    if (!entry.is_object()) {
        return audio;
    }
    if (const std::optional<double> volume = obs_json::number_member(entry, "volume")) {
        audio.gain_db = *volume <= 0 ? std::nullopt
                                     : std::optional<float>(static_cast<float>(
                                           std::clamp(20 * std::log10(*volume), -100.0, 26.0)));
    }
    audio.muted = obs_json::is_true(entry, "muted");
    if (const std::optional<double> balance = obs_json::number_member(entry, "balance")) {
        audio.pan = static_cast<float>(std::clamp(*balance, 0.0, 1.0));
    }
    audio.sync_offset = obs_json::number_member(entry, "sync").value_or(0) / 1000000000;
    const std::optional<uint64_t> mixers = obs_json::unsigned_member(entry, "mixers");
    audio.tracks = mixers ? static_cast<uint32_t>(*mixers & 0x3f) : 1;
    switch (obs_json::integer_member(entry, "monitoring_type", std::nullopt).value_or(0)) {
        case 1: audio.monitor = Monitor::monitor_only; break;
        case 2: audio.monitor = Monitor::monitor_and_output; break;
        default: audio.monitor = Monitor::off; break;
    }
    const std::optional<uint64_t> flags = obs_json::unsigned_member(entry, "flags");
    audio.mono = flags && (*flags & 2) != 0;
    return audio;
}

SourceSound source_sound(const json::Value& entry, std::string_view obs_id) {
    static constexpr auto always = std::to_array<std::string_view>({
        "ffmpeg_source", "vlc_source", "dshow_input", "macos-avcapture", "av_capture_input",
        "wasapi_input_capture", "wasapi_output_capture", "wasapi_process_output_capture",
        "pulse_input_capture", "pulse_output_capture", "coreaudio_input_capture",
        "coreaudio_output_capture", "browser_source",
    });
    const json::Value* settings = obs_json::object_member(entry, "settings");
    bool sounds = std::ranges::find(always, obs_id) != always.end();
    if (obs_id == "ndi_source") {
        sounds = !(settings != nullptr && obs_json::bool_member(*settings, "ndi_audio") == false);
    } else if (obs_id == "game_capture" || obs_id == "window_capture") {
        sounds = settings != nullptr && obs_json::is_true(*settings, "capture_audio");
    }
    SourceSound sound;
    if (!sounds) {
        return sound;
    }
    sound.audio = source_audio_settings(entry);
    if (obs_id == "browser_source" &&
        !(settings != nullptr && obs_json::is_true(*settings, "reroute_audio"))) {
        sound.audio->monitor = Monitor::off;
        sound.audio->monitor_sends.reset();
        sound.to_speakers = true;
    }
    return sound;
}

bool page_may_make_sound(std::string_view address) {
    std::string lower(address);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    static constexpr auto parts = std::to_array<std::string_view>({
        "alert", "sound", "sticker", "mediashare", "media-share", "media_share", "texttospeech",
        "text-to-speech", "voice", "mixitup", "firebot", "sammi", "lumia", "triggerfyre",
        "song_request", "songrequest", "song-request",
    });
    if (std::ranges::any_of(parts, [&](std::string_view p) {
            return lower.find(p) != std::string::npos;
        })) {
        return true;
    }
    static constexpr auto words =
        std::to_array<std::string_view>({"jukebox", "tts", "mp3", "ogg", "wav"});
    const auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    for (size_t at = 0; at < lower.size();) {
        if (!alnum(lower[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < lower.size() && alnum(lower[end])) {
            ++end;
        }
        if (std::ranges::find(words, std::string_view(lower).substr(at, end - at)) != words.end()) {
            return true;
        }
        at = end;
    }
    return false;
}

}  // namespace tandra
