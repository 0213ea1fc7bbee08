#pragma once
// Whether a source is known to carry sound: not known yet, heard, marked silent by the user, or
// found silent by a check whose finding is kept as text. Tagged by "kind".

#include <concepts>
#include <string>
#include <variant>

#include "json/record.h"

namespace tandra {

namespace audio_presences {
struct Unknown {
    friend bool operator==(const Unknown&, const Unknown&) = default;
};
struct Present {
    friend bool operator==(const Present&, const Present&) = default;
};
struct MarkedSilent {
    friend bool operator==(const MarkedSilent&, const MarkedSilent&) = default;
};
struct DetectedSilent {
    std::string detail;  // what the check found, shown to the user as it stands
    friend bool operator==(const DetectedSilent&, const DetectedSilent&) = default;
};
template <std::same_as<DetectedSilent> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("detail", &Self::detail));
}
}  // namespace audio_presences

// A default-constructed presence is Unknown, the value of a source that says nothing.
using AudioPresence = std::variant<audio_presences::Unknown, audio_presences::Present,
                                   audio_presences::MarkedSilent, audio_presences::DetectedSilent>;

// Beside the alternatives, where argument-dependent lookup finds it for the std::variant.
namespace audio_presences {
template <std::same_as<AudioPresence> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "AudioPresence", "kind", json::unit_variant<Unknown>("unknown", "Unknown"),
        json::unit_variant<Present>("present", "Present"),
        json::unit_variant<MarkedSilent>("marked_silent", "MarkedSilent"),
        json::struct_variant<DetectedSilent>("detected_silent", "DetectedSilent"));
}
}  // namespace audio_presences

}  // namespace tandra
