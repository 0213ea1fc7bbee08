#pragma once
// Automatic pairing of a camera with the audio input of its own physical device: the preference
// score of an input (the device's signal input, HDMI, digital or line, before its microphone), the
// candidate order, and the pairing itself, by container id first and by name second. Also the
// labels the device reports show for an input.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "model/devices/device_identity.h"

namespace tandra {

// What the device listing knows of an audio endpoint beyond its identity.
struct EndpointTraits {
    std::optional<std::string> jack;  // the jack sub-type GUID, braces and letter case as found
    std::optional<std::string> form;  // "webcam", "headset", "microphone" ...
    // The Windows endpoint form factor: 2 line level, 3 headphones, 4 microphone, 5 headset,
    // 6 handset, 7 digital pass-through, 8 S/PDIF, 9 digital display audio, 10 unknown.
    std::optional<uint32_t> form_factor;
    std::optional<uint32_t> order;  // its place among its device's endpoints, shown as "pin"
    bool is_default = false;        // "default": the system's default input

    friend bool operator==(const EndpointTraits&, const EndpointTraits&) = default;
};

// Written in the order the device reports use, which is not the declaration order.
template <std::same_as<EndpointTraits> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::record(
        "EndpointTraits", json::optional_defaulted("form_factor", &T::form_factor),
        json::optional_defaulted("jack", &T::jack), json::optional_defaulted("order", &T::order),
        json::optional_defaulted("form", &T::form), json::defaulted("default", &T::is_default));
}

struct AudioEndpointEntry {
    DeviceIdentity identity;
    EndpointTraits traits;
    friend bool operator==(const AudioEndpointEntry&, const AudioEndpointEntry&) = default;
};

// How automatic pairing ended; `index` (into the endpoint list) is set for ByContainer and ByName.
enum class PairingKind : uint8_t { ByContainer, ByName, NothingInContainer, NoContainer };

struct PairingOutcome {
    PairingKind kind;
    std::optional<size_t> index;
    friend bool operator==(const PairingOutcome&, const PairingOutcome&) = default;
};

// 0 to 140, the sum of the jack, form-factor, form and instance parts; unknown data scores the
// neutral 10 in each part, so a known signal input beats an unknown one and that beats a
// microphone.
uint32_t audio_input_score(const AudioEndpointEntry& entry);

// The candidate order: higher score, then lower `order` (absent last), then the default input,
// then the smaller id by bytes. `a` and `b` index `entries`.
bool audio_input_before(std::span<const AudioEndpointEntry> entries, size_t a, size_t b);

// The first candidate in the candidate order, ties kept in candidate order. Indices outside
// `entries` are passed over.
std::optional<size_t> pick_best_audio_input(std::span<const AudioEndpointEntry> entries,
                                            std::vector<size_t> candidates);

// The camera's audio input among `entries` (in the listing's order): the best input of the
// camera's container; failing that the best input whose name matches the camera's, when all such
// inputs belong to one physical device.
PairingOutcome pair_camera_audio(const DeviceIdentity& camera,
                                 std::span<const AudioEndpointEntry> entries);

// "HDMI", "DisplayPort", "digital", "S/PDIF", "line", "analog" or "microphone" for the known
// jack GUIDs; any other text comes back trimmed.
std::string jack_kind_name(std::string_view jack);

// One line for device reports: the name in double quotes, then in parentheses the container
// ("in ..." or "in no container") and the traits that are known, e.g.
// "HD Webcam C615" (in {0b1c...}, form factor 4, jack microphone, default).
std::string describe_audio_input(const AudioEndpointEntry& entry);

}  // namespace tandra
