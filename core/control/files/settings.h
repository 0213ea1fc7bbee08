#pragma once
// The remote-control settings file "remote-control.json": the listeners' switches and ports,
// the loopback token, the relay's settings, the preset of new devices and the paired devices.
// It is read field by field: a bad field or device is reported on standard error and takes its
// default while everything else is kept; a file that can't be read at all is moved aside, never
// overwritten.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "control/proto/pairing_code.h"

namespace tandra::control {

inline constexpr std::string_view settings_file_name = "remote-control.json";

struct ObsCompatSettings {
    bool enabled = false;
    uint16_t port = 4455;
    bool allow_network = false;
    bool auth_required = true;
    std::string password;
    friend bool operator==(const ObsCompatSettings&, const ObsCompatSettings&) = default;
};

struct Device {
    std::string id;
    std::string name;
    std::string token_sha256;
    int64_t paired_ms = 0;
    std::optional<int64_t> last_seen_ms;
    std::optional<std::string> noise_key;
    std::vector<std::string> scopes{"control", "chat", "broadcast", "manage"};
    std::optional<std::string> last_via;
    friend bool operator==(const Device&, const Device&) = default;
};

struct RemoteControlSettings {
    bool enabled = true;
    uint16_t port = 28710;
    ObsCompatSettings obs;
    std::string token;
    bool allow_network = false;
    uint16_t network_port = 28810;
    std::string instance_name;
    std::vector<Device> devices;
    bool relay = false;
    std::string relay_url;
    std::string relay_secret;
    std::string pair_preset = "full";
    friend bool operator==(const RemoteControlSettings&, const RemoteControlSettings&) = default;
};

// The relay endpoint a build sets; empty unless the build gives one.
std::string_view default_relay_endpoint();

RemoteControlSettings default_remote_control_settings();
std::filesystem::path remote_control_settings_path(const std::filesystem::path& folder);
std::optional<std::vector<std::string>> pair_preset_scopes(std::string_view preset);

// 64 lower-case hex digits of 32 random bytes.
std::string new_random_hex_secret(const RandomSource& random);
// 64 lower-case hex digits of the SHA-256 of the text.
std::string sha256_hex(std::string_view text);

// The file's text in its fixed key order and layout.
std::string remote_control_settings_json(const RemoteControlSettings& settings);

// The settings read from a file's text; each problem is a line in `notes` ("remote control: "
// and what was wrong and what was taken instead). Nothing when the text isn't JSON or not an
// object or array at all: then the file can't be read.
struct ReadSettings {
    RemoteControlSettings settings;
    std::vector<std::string> notes;
    bool dropped_device = false;
};
std::expected<ReadSettings, std::string> read_remote_control_settings(std::string_view text);

struct LoadedSettings {
    RemoteControlSettings settings;
    std::vector<std::string> notes;  // also written to standard error
};

// Reads the file in `folder`, repairs it and saves it when a secret was made. An unreadable file
// is renamed "remote-control.json.damaged-<unix ms>"; a file that lost a device to damage is
// copied so first. Folder 0700, file 0600.
LoadedSettings load_remote_control_settings(const std::filesystem::path& folder,
                                            const RandomSource& random, const Clock& clock);
std::expected<void, std::string> save_remote_control_settings(
    const std::filesystem::path& folder, const RemoteControlSettings& settings);

// The relay secret goes only where it can't be read on the way: "wss://", or "ws://" to this
// computer (127.0.0.1, ::1, localhost). An address without a scheme is taken as "wss://".
std::expected<void, std::string> check_relay_url(std::string_view url);

}  // namespace tandra::control
