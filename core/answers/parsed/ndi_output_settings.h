#pragma once
// What switching NDI output on takes: the program sender's name, its sound, and an optional
// second sender. The defaults are the whole record when a request gives nothing.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/read_error.h"
#include "json/record_describe.h"

namespace tandra {

// The program mix (stereo, track 1), or the six mixer tracks as twelve channels in pairs.
enum class NdiAudio : uint8_t { program, tracks };

template <std::same_as<NdiAudio> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("NdiAudio", "program", "tracks");
}

// A second sender beside the program: nothing, the preview, or the scene extra_scene names.
enum class NdiExtra : uint8_t { none, preview, scene };

template <std::same_as<NdiExtra> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("NdiExtra", "none", "preview", "scene");
}

struct NdiOutputSettings {
    // Other computers see this computer's name followed by this one.
    std::string name = "Tandra Studio";
    NdiAudio audio = NdiAudio::program;
    NdiExtra extra = NdiExtra::none;
    std::optional<std::string> extra_scene;
    std::string extra_name = "Tandra Studio (Preview)";

    friend bool operator==(const NdiOutputSettings&, const NdiOutputSettings&) = default;
};

template <std::same_as<NdiOutputSettings> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("NdiOutputSettings", json::defaulted("name", &Self::name),
                        json::defaulted("audio", &Self::audio),
                        json::defaulted("extra", &Self::extra),
                        json::optional_defaulted("extra_scene", &Self::extra_scene),
                        json::defaulted("extra_name", &Self::extra_name));
}

// The settings a request text gives: a text that is missing, not UTF-8 or only white space takes
// the defaults without being read; any other text must read whole.
std::expected<NdiOutputSettings, json::ReadError> ndi_output_settings_from_request(
    std::string_view text);

}  // namespace tandra
