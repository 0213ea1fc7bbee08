#pragma once
// What the update request answers: the updater's status, how to hand over to a downloaded
// version, and the kinds of its errors.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

enum class UpdateState : uint8_t { idle, checking, available, downloading, ready, error };

template <std::same_as<UpdateState> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("UpdateState", "idle", "checking", "available", "downloading",
                                 "ready", "error");
}

// The kind word of an updater error; several of the updater's errors share a word.
enum class UpdateErrorKind : uint8_t {
    network,
    not_allowed,
    no_channel,
    signature,
    manifest,
    package_manager,
    integrity,
    cancelled,
    busy,
    io,
    install,
};

template <std::same_as<UpdateErrorKind> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("UpdateErrorKind", "network", "not_allowed", "no_channel",
                                 "signature", "manifest", "package_manager", "integrity",
                                 "cancelled", "busy", "io", "install");
}

struct UpdaterError {
    UpdateErrorKind kind = UpdateErrorKind::io;
    std::string text;  // shown as it is
};

struct EarlierRelease {
    std::string version;
    std::string date;
    std::string notes;
};

template <std::same_as<EarlierRelease> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("EarlierRelease", json::required("version", &Self::version),
                        json::required("date", &Self::date), json::required("notes", &Self::notes));
}

// The updater's status snapshot. Every member is always written; absent ones as null.
struct UpdaterStatus {
    UpdateState state = UpdateState::idle;
    std::string current_version;
    std::string channel;  // "stable", "beta" or "internal"
    std::string package;  // how the new version is installed here
    bool updates_itself = false;  // a package manager updates this copy
    std::optional<std::string> latest;
    std::optional<std::string> version;
    std::optional<std::string> date;
    std::optional<std::string> notes;
    std::vector<EarlierRelease> earlier;
    uint64_t earlier_more = 0;
    std::optional<uint64_t> size;
    bool replaces_withdrawn = false;
    std::optional<double> progress;  // 0 to 1; not finite is written as null
    uint64_t downloaded_bytes = 0;
    std::optional<std::string> error;
    std::optional<UpdateErrorKind> error_kind;
    std::optional<int64_t> last_checked_ms;
    std::optional<std::string> waiting_for;  // "live", "recording" or "replay buffer"
    bool install_pending = false;
    std::optional<std::string> ready_path;
    uint64_t sequence = 0;
};

template <std::same_as<UpdaterStatus> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "UpdaterStatus", json::required("state", &Self::state),
        json::required("current_version", &Self::current_version),
        json::required("channel", &Self::channel), json::required("package", &Self::package),
        json::required("updates_itself", &Self::updates_itself),
        json::optional("latest", &Self::latest), json::optional("version", &Self::version),
        json::optional("date", &Self::date), json::optional("notes", &Self::notes),
        json::required("earlier", &Self::earlier),
        json::required("earlier_more", &Self::earlier_more), json::optional("size", &Self::size),
        json::required("replaces_withdrawn", &Self::replaces_withdrawn),
        json::optional("progress", &Self::progress),
        json::required("downloaded_bytes", &Self::downloaded_bytes),
        json::optional("error", &Self::error), json::optional("error_kind", &Self::error_kind),
        json::optional("last_checked_ms", &Self::last_checked_ms),
        json::optional("waiting_for", &Self::waiting_for),
        json::required("install_pending", &Self::install_pending),
        json::optional("ready_path", &Self::ready_path),
        json::required("sequence", &Self::sequence));
}

namespace install_actions {
struct Relaunch {
    std::string path;
};
struct RunInstaller {
    std::string path;
    std::vector<std::string> args;
};
struct DmgSwap {
    std::string path;
    std::vector<std::string> args;
    std::string dmg;
};
struct OpenDiskImage {
    std::string path;
};
struct Reveal {
    std::string path;
};

template <std::same_as<Relaunch> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("path", &Self::path));
}
template <std::same_as<RunInstaller> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("path", &Self::path), json::required("args", &Self::args));
}
template <std::same_as<DmgSwap> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("path", &Self::path), json::required("args", &Self::args),
                        json::required("dmg", &Self::dmg));
}
template <std::same_as<OpenDiskImage> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("path", &Self::path));
}
template <std::same_as<Reveal> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("path", &Self::path));
}
}  // namespace install_actions

// How the front end hands over to the downloaded version.
using InstallAction =
    std::variant<install_actions::Relaunch, install_actions::RunInstaller,
                 install_actions::DmgSwap, install_actions::OpenDiskImage, install_actions::Reveal>;

namespace install_actions {
// Beside the alternatives, where lookup on the variant finds it.
template <std::same_as<InstallAction> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "InstallAction", "action", json::struct_variant<Relaunch>("relaunch", "Relaunch"),
        json::struct_variant<RunInstaller>("run_installer", "RunInstaller"),
        json::struct_variant<DmgSwap>("dmg_swap", "DmgSwap"),
        json::struct_variant<OpenDiskImage>("open_disk_image", "OpenDiskImage"),
        json::struct_variant<Reveal>("reveal", "Reveal"));
}
}  // namespace install_actions

// The status object without the two members the C interface adds ("busy", "base").
json::Value update_status_to_json_value(const UpdaterStatus& status);
json::Value install_action_to_json_value(const InstallAction& action);
json::Value update_state_to_json(UpdateState state);
std::string update_error_kind_word(UpdateErrorKind kind);

}  // namespace tandra
