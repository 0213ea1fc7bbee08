#pragma once
// The OBS profile that belongs to a scene collection: where its "basic.ini" lies, how OBS's INI
// text reads, and the two settings carried over, the frame rate and the replay buffer.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tandra {

// (section, key) -> value, names as written after trimming; before any header the section is "".
using IniMap = std::map<std::pair<std::string, std::string>, std::string>;

IniMap parse_ini(std::string_view text);
std::optional<std::string> ini_value(const IniMap& ini, std::string_view section,
                                     std::string_view key);
std::optional<std::string> ini_video_value(const IniMap& ini, std::string_view key);

// The profile in use by "user.ini", then "global.ini", else the only profile there is; none
// when no profile can be told.
std::optional<std::filesystem::path> find_obs_profile_ini(const std::filesystem::path& collection);

struct ObsFrameRate {
    uint32_t num = 30;
    uint32_t den = 1;
    friend bool operator==(const ObsFrameRate&, const ObsFrameRate&) = default;
};

// None when the profile gives no frame rate we can read.
std::optional<ObsFrameRate> read_obs_frame_rate(std::string_view basic_ini);

struct ObsReplaySettings {
    bool enabled = false;
    uint32_t seconds = 20;
    uint32_t megabytes = 512;
    std::string prefix = "Replay";
    std::string suffix;
    friend bool operator==(const ObsReplaySettings&, const ObsReplaySettings&) = default;
};

// None when no replay key is there at all.
std::optional<ObsReplaySettings> read_obs_replay_settings(std::string_view basic_ini);
bool obs_replay_enabled(std::string_view basic_ini);

// Our replay files' name pattern; none for OBS's own default naming.
std::optional<std::string> replay_name_pattern(const ObsReplaySettings& replay);

// The replay buffer as the import answer gives it, held to what our replay buffer keeps.
struct ObsReplayAnswer {
    uint32_t seconds = 0;
    uint32_t obs_seconds = 0;
    uint32_t max_mb = 0;
    std::string name_pattern;  // empty for the default naming
    std::string note;
    friend bool operator==(const ObsReplayAnswer&, const ObsReplayAnswer&) = default;
};

ObsReplayAnswer replay_answer(const ObsReplaySettings& replay);

// The rate as the report writes it: "30", "29.97".
std::string frame_rate_text(const ObsFrameRate& rate);

}  // namespace tandra
