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

// The pairing's records are the core's one description of them (answers/replies/pairing.h).
using VisemeSet = tandra::MouthNames;
using LipSyncQuality = tandra::VoiceQuality;
using AvatarProtocol = tandra::PairingProtocol;
using tandra::Calibration;
using tandra::Pairing;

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
