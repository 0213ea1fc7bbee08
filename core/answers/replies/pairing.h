#pragma once
// An avatar lip-sync pairing: a microphone the studio captures, paired with an avatar application
// that receives mouth shapes over the VMC protocol. Every member has a default, so {} is a whole
// pairing.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/record_describe.h"
#include "json/value.h"
#include "model/records/scenes/output_selection.h"

namespace tandra {

enum class PairingProtocol : uint8_t { vmc };

template <std::same_as<PairingProtocol> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Protocol", "vmc");
}

// The mouth-shape names the avatar application expects.
enum class MouthNames : uint8_t { vrm0, vrm1, viseme, custom, visemes15 };

template <std::same_as<MouthNames> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Names", "vrm0", "vrm1", "viseme", "custom", "visemes15");
}

// The size of the voice network.
enum class VoiceQuality : uint8_t { standard, high };

template <std::same_as<VoiceQuality> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Quality", "standard", "high");
}

enum class MouthEnergy : uint8_t { calm, natural, lively };

template <std::same_as<MouthEnergy> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("Energy", "calm", "natural", "lively");
}

// How the voice becomes mouth shapes. These defaults fill members a tuning leaves out; a pairing
// without any tuning takes pairing_default_tuning() instead.
struct Tuning {
    float gain_db = 0;
    float gate_db = -50;
    float range_db = 24;
    float voice_scale = 1;
    float attack_ms = 30;
    float release_ms = 80;
    float hold_ms = 0;
    float boost = 1;
    float blend_ms = 40;
    float anticipation_ms = 20;
    float openness = 1;
    MouthEnergy energy = MouthEnergy::natural;
    float bleed_db = 6;

    friend bool operator==(const Tuning&, const Tuning&) = default;
};

// Tuned for a pairing made from scratch: a lower gate, shapes at once, quicker release, stronger.
constexpr Tuning pairing_default_tuning() {
    Tuning t;
    t.gate_db = -57;
    t.attack_ms = 0;
    t.release_ms = 60;
    t.boost = 1.5f;
    return t;
}

template <std::same_as<Tuning> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Tuning", json::defaulted("gain_db", &Self::gain_db),
        json::defaulted("gate_db", &Self::gate_db), json::defaulted("range_db", &Self::range_db),
        json::defaulted("voice_scale", &Self::voice_scale),
        json::defaulted("attack_ms", &Self::attack_ms),
        json::defaulted("release_ms", &Self::release_ms),
        json::defaulted("hold_ms", &Self::hold_ms), json::defaulted("boost", &Self::boost),
        json::defaulted("blend_ms", &Self::blend_ms),
        json::defaulted("anticipation_ms", &Self::anticipation_ms),
        json::defaulted("openness", &Self::openness), json::defaulted("energy", &Self::energy),
        json::defaulted("bleed_db", &Self::bleed_db));
}

// Measured levels of the voice.
struct Calibration {
    std::vector<float> cmn;
    float speech_db = 0;
    float peak_db = 0;
    float noise_db = 0;
    float seconds = 0;

    friend bool operator==(const Calibration&, const Calibration&) = default;
};

template <std::same_as<Calibration> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Calibration", json::required("cmn", &Self::cmn),
                        json::required("speech_db", &Self::speech_db),
                        json::required("peak_db", &Self::peak_db),
                        json::required("noise_db", &Self::noise_db),
                        json::required("seconds", &Self::seconds));
}

struct Pairing {
    std::string id;
    std::string name;
    std::string source;  // the audio source whose voice moves the mouth
    std::string source_name;
    PairingProtocol protocol = PairingProtocol::vmc;
    std::string host = "127.0.0.1";
    uint16_t port = 39539;  // each avatar needs its own
    MouthNames names = MouthNames::vrm0;
    std::array<std::string, 5> custom_names;  // used when names is custom
    std::string engine = "phonetic";
    VoiceQuality quality = VoiceQuality::high;
    bool enabled = true;
    uint32_t delay_ms = 0;
    bool follow_mute = true;
    Tuning tuning = pairing_default_tuning();
    std::optional<Calibration> calibration;

    friend bool operator==(const Pairing&, const Pairing&) = default;
};

template <std::same_as<Pairing> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Pairing", json::defaulted("id", &Self::id), json::defaulted("name", &Self::name),
        json::defaulted("source", &Self::source),
        json::defaulted("source_name", &Self::source_name),
        json::defaulted("protocol", &Self::protocol), json::defaulted("host", &Self::host),
        json::defaulted("port", &Self::port), json::defaulted("names", &Self::names),
        json::defaulted("custom_names", &Self::custom_names),
        json::defaulted("engine", &Self::engine), json::defaulted("quality", &Self::quality),
        json::defaulted("enabled", &Self::enabled), json::defaulted("delay_ms", &Self::delay_ms),
        json::defaulted("follow_mute", &Self::follow_mute),
        json::defaulted("tuning", &Self::tuning),
        json::optional_defaulted("calibration", &Self::calibration));
}

// What an imported bundle says it is based on.
struct BasedOn {
    std::string id;
    std::string name;
    std::optional<std::string> author;

    friend bool operator==(const BasedOn&, const BasedOn&) = default;
};

template <std::same_as<BasedOn> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("BasedOn", json::required("id", &Self::id),
                        json::required("name", &Self::name),
                        // Absent, never null: the gallery's index and the manifest leave it out.
                        json::optional_defaulted("author", &Self::author)
                            .omit_when(json::when_none));
}

}  // namespace tandra
