#pragma once
// The Avatars settings, "avatars.json" in the data folder: the feature switch and up to 16
// pairings, each tying one audio source's voice to one avatar application's mouth (its computer
// and VMC port, the blendshape names sent, the lip-sync engine, delay, tuning, calibration).

#include <array>
#include <concepts>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "avatar/settings/avatar_tuning.h"
#include "json/record.h"

namespace tandra::avatar {

inline constexpr size_t most_pairings = 16;
inline constexpr uint16_t default_vmc_port = 39539;
inline constexpr uint32_t longest_delay_ms = 1000;
inline constexpr const char* avatar_settings_file = "avatars.json";

enum class VisemeSet : uint8_t { vrm0, vrm1, viseme, custom, visemes15 };
template <std::same_as<VisemeSet> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("VisemeSet", "vrm0", "vrm1", "viseme", "custom", "visemes15");
}

enum class LipSyncQuality : uint8_t { standard, high };
template <std::same_as<LipSyncQuality> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("LipSyncQuality", "standard", "high");
}

enum class AvatarProtocol : uint8_t { vmc };
template <std::same_as<AvatarProtocol> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("AvatarProtocol", "vmc");
}

// One speaker's voice through one microphone, read, kept and written back.
struct Calibration {
    std::vector<float> cmn;  // the 40 band means, used only when there are exactly 40
    float speech_db = 0;
    float peak_db = 0;
    float noise_db = 0;
    float seconds = 0;
    friend bool operator==(const Calibration&, const Calibration&) = default;
};
template <std::same_as<Calibration> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::record("Calibration", json::required("cmn", &C::cmn),
                        json::required("speech_db", &C::speech_db),
                        json::required("peak_db", &C::peak_db),
                        json::required("noise_db", &C::noise_db),
                        json::required("seconds", &C::seconds));
}

// The defaults here are the default pairing's: what every missing member takes.
struct Pairing {
    std::string id;
    std::string name;
    std::string source;
    std::string source_name;
    AvatarProtocol protocol = AvatarProtocol::vmc;
    std::string host = "127.0.0.1";
    uint16_t port = default_vmc_port;
    VisemeSet names = VisemeSet::vrm0;
    std::array<std::string, 5> custom_names;  // A, I, U, E, O
    std::string engine = "phonetic";
    LipSyncQuality quality = LipSyncQuality::high;
    bool enabled = true;
    uint32_t delay_ms = 0;
    bool follow_mute = true;
    Tuning tuning = new_pairing_tuning();
    std::optional<Calibration> calibration;
    friend bool operator==(const Pairing&, const Pairing&) = default;
};
template <std::same_as<Pairing> Self>
constexpr auto describe(json::As<Self>) {
    using P = Self;
    return json::record(
        "Pairing", json::defaulted("id", &P::id), json::defaulted("name", &P::name),
        json::defaulted("source", &P::source), json::defaulted("source_name", &P::source_name),
        json::defaulted("protocol", &P::protocol), json::defaulted("host", &P::host),
        json::defaulted("port", &P::port), json::defaulted("names", &P::names),
        json::defaulted("custom_names", &P::custom_names), json::defaulted("engine", &P::engine),
        json::defaulted("quality", &P::quality), json::defaulted("enabled", &P::enabled),
        json::defaulted("delay_ms", &P::delay_ms),
        json::defaulted("follow_mute", &P::follow_mute), json::defaulted("tuning", &P::tuning),
        json::optional_defaulted("calibration", &P::calibration));
}

struct Settings {
    bool feature = false;
    std::vector<Pairing> pairings;
    friend bool operator==(const Settings&, const Settings&) = default;
};
template <std::same_as<Settings> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Settings", json::defaulted("feature", &Self::feature),
                        json::defaulted("pairings", &Self::pairings));
}

Pairing default_pairing();

// At most 16 pairings; blank or repeated ids replaced by new ones; names trimmed and cut to 80
// characters, hosts trimmed, delays at most 1000 ms, tunings clamped, an empty engine phonetic.
Settings normalise_avatar_settings(Settings settings);

// The folder's "avatars.json", normalised; the defaults when it is missing or cannot be read. A
// file that cannot be read is moved aside (to "avatars.json.unreadable") so that the next save
// does not write over what the user had.
Settings load_avatar_settings(const std::filesystem::path& folder);
// The whole document, pretty-printed, through a temporary file renamed over the old one.
std::expected<void, std::string> save_avatar_settings(const std::filesystem::path& folder,
                                                      const Settings& settings);
// The settings file's text.
std::string avatar_settings_text(const Settings& settings);

// The first reason the pairing cannot run, in words for the user; none when it can.
std::optional<std::string> check_pairing(const Pairing& pairing);
// By id, then by name exactly, then by name in any letter case; the key trimmed.
std::optional<size_t> find_pairing(const std::vector<Pairing>& pairings, std::string_view key);

}  // namespace tandra::avatar
