#pragma once
// The mixer side of a source: volume, balance, mute, mono, sync offset, tracks, monitoring, the
// audio group it sits in, its place in the mixer, and how its sound is offered to viewers who mix
// the sources for themselves. A source without sound holds none.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>

#include "base/uuid.h"
#include "json/record.h"

namespace tandra {

// Headphone monitoring of a source.
enum class Monitor : uint8_t { off, monitor_only, monitor_and_output };
template <std::same_as<Monitor> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Monitor", "off", "monitor_only", "monitor_and_output");
}

// When a monitored source is heard: as the studio-wide headphones choice says, always, or only
// while a scene on air holds it (fading with the transition as viewers hear it).
enum class MonitorWhen : uint8_t { setting, always, on_air };
template <std::same_as<MonitorWhen> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("MonitorWhen", "setting", "always", "on_air");
}

// How a sound reaches viewers and the video-on-demand copy: with a slider of its own or mixed in
// without one, kept in or left out of the VOD, or never sent at all.
enum class AudioVisibility : uint8_t {
    public_,
    public_drop_vod,
    hidden_keep_vod,
    hidden_drop_vod,
    not_sent,
};
template <std::same_as<AudioVisibility> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("AudioVisibility", "public", "public_drop_vod", "hidden_keep_vod",
                                 "hidden_drop_vod", "not_sent");
}

// The ranges an edit sets: the gain in dB, the pan, the sync offset in seconds, and the monitor
// sends and the viewer volume as levels from 0 to 1.
inline constexpr float min_gain_db = -100;
inline constexpr float max_gain_db = 26;
inline constexpr double max_sync_offset_s = 20;

struct AudioSettings {
    std::optional<float> gain_db;  // none is silent; a new source starts at 0 (unity)
    float pan = 0.5f;              // 0.5 is the centre
    bool muted = false;
    bool mono = false;
    double sync_offset = 0;  // seconds the sound is delayed to meet its picture
    uint32_t tracks = 1;     // bit n - 1 stands for mixer track n
    Monitor monitor = Monitor::off;
    std::optional<std::array<float, 4>> monitor_sends;  // linear levels of monitor buses 1 to 4
    MonitorWhen monitor_when = MonitorWhen::setting;
    AudioVisibility visibility = AudioVisibility::public_;
    std::optional<Uuid> group;  // the AudioGroup the source is in
    bool stem = true;           // also recorded alone, for later editing
    int32_t sort_order = 0;
    float viewer_volume = 1.0f;  // where a viewer's own slider starts, 0 to 1
    bool viewer_muted = false;

    friend bool operator==(const AudioSettings&, const AudioSettings&) = default;
};

template <std::same_as<AudioSettings> Self>
constexpr auto describe(json::As<Self>) {
    using A = Self;
    return json::record(
        "AudioSettings",
        // Absent from an object it is silent, yet the array form must give it (null is silent).
        json::optional("gain_db", &A::gain_db), json::required("pan", &A::pan),
        json::required("muted", &A::muted), json::required("mono", &A::mono),
        json::required("sync_offset", &A::sync_offset), json::required("tracks", &A::tracks),
        json::required("monitor", &A::monitor),
        json::optional_defaulted("monitor_sends", &A::monitor_sends).omit_when(json::when_none),
        json::defaulted("monitor_when", &A::monitor_when).omit_when([](MonitorWhen w) {
            return w == MonitorWhen::setting;
        }),
        json::defaulted("visibility", &A::visibility), json::optional_defaulted("group", &A::group),
        json::defaulted("stem", &A::stem), json::defaulted("sort_order", &A::sort_order),
        json::defaulted("viewer_volume", &A::viewer_volume),
        json::defaulted("viewer_muted", &A::viewer_muted));
}

}  // namespace tandra
