#pragma once
// One open attempt of a camera or capture card, run on the opener thread of its caller so that
// the frame never waits for a driver: which present device the
// source means, a polite refusal when another source of the studio already shows that device,
// the open itself, and one reply, the opened capture or a status for the user with a line for
// the log. The device listing, the device session and the opener are the caller's, handed in as
// calls, so the attempt is the same on every system and in tests.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "model/devices/device_match.h"
#include "model/records/sources/device_identity.h"

namespace tandra::render {

// Another capture-device source of the studio.
struct OtherCaptureSource {
    std::string name;
    DeviceIdentity identity;
    Uuid id;
    std::optional<std::string> scene;  // the scene it is in, when known
};

struct CaptureOpenRequest {
    std::string source_name;
    std::string device_name;
    std::optional<std::string> device_alt_name;  // the "device_path" setting, when a text
    std::optional<DeviceIdentity> stored_identity;
    Uuid session_key;  // the source's id
    std::vector<OtherCaptureSource> other_sources;
};

// Why the opener gave up.
struct CaptureOpenFailure {
    enum class Kind { NoPicture, CalledOff, Busy, Other };
    Kind kind = Kind::Other;
    double waited_s = 0;  // NoPicture: how long it waited for a picture
    std::string text;     // Busy: the holding application; Other: the error's text
};

struct CaptureOpenStatus {
    std::string message;  // for the user; may be empty
    std::string detail;   // for the log, behind "capture: " and the source's quoted name
    bool called_off = false;
    bool shared = false;
    Uuid shared_with;
    bool busy = false;

    friend bool operator==(const CaptureOpenStatus&, const CaptureOpenStatus&) = default;
};

// The status an open failure reads as, with the device's display name.
CaptureOpenStatus status_from_open_failure(const CaptureOpenFailure& failure,
                                           std::string_view device_name);

// The status when another source opens the same device.
CaptureOpenStatus shared_device_status(const OtherCaptureSource& other);

// "Waiting for <device>; it's in use by "<source>"" and its scene when known.
std::string waiting_for_device_text(std::string_view device_name, const OtherCaptureSource& other);

// Whether a match answer names a present device: exact, kind only, moved, from memory; the
// sharing check leaves out the kind-only answers.
bool names_present_device(DeviceMatch match, bool kind_only_counts);

// The caller's side of an attempt, with the device opener's capture type and capture settings.
template <typename Capture, typename Spec>
struct CaptureOpenCalls {
    std::function<std::vector<DeviceIdentity>()> list_devices;
    // The present device each other source uses, by its id (two cameras of one model share a
    // name, never an id), none for a source without one. The ids are the claimed devices the
    // matchers are told of.
    std::function<std::vector<std::optional<std::string>>(std::span<const OtherCaptureSource>,
                                                          std::span<const DeviceIdentity>)>
        map_sources_to_devices;
    std::function<DeviceIdentity(std::string_view name, const std::optional<std::string>& alt,
                                 std::span<const DeviceIdentity>)>
        identity_from_name;
    std::function<DeviceIdentity(const DeviceIdentity&, std::span<const DeviceIdentity>)>
        refresh_identity;
    // The device session's answer for the source.
    std::function<DeviceMatchOutcome(const Uuid&, const DeviceIdentity&,
                                     std::span<const DeviceIdentity>, std::span<const std::string>)>
        resolve_identity;
    // The plain matcher, without the session.
    std::function<DeviceMatchOutcome(const DeviceIdentity&, std::span<const DeviceIdentity>,
                                     std::span<const std::string>)>
        match_identity;
    std::function<std::expected<Spec, std::string>(const Uuid&, const DeviceIdentity&,
                                                   std::span<const DeviceIdentity>,
                                                   std::span<const std::string>)>
        resolve_spec;
    std::function<std::string(const Spec&)> spec_device_name;
    // Opens with the source's name and settings and its call-off cell (the caller's).
    std::function<std::expected<Capture, CaptureOpenFailure>(const std::string& source_name,
                                                             const Spec&)>
        open;
    std::function<void(const Uuid&, const DeviceIdentity&)> release_identity;
};

template <typename Capture>
using CaptureOpenReply = std::variant<Capture, CaptureOpenStatus>;

// The attempt's whole body, on the calling thread.
template <typename Capture, typename Spec>
CaptureOpenReply<Capture> capture_open_attempt(const CaptureOpenRequest& request,
                                               const CaptureOpenCalls<Capture, Spec>& calls) {
    const std::vector<DeviceIdentity> devices = calls.list_devices();
    const std::vector<std::optional<std::string>> used =
        calls.map_sources_to_devices(request.other_sources, devices);
    std::vector<std::string> claimed;
    for (const std::optional<std::string>& name : used) {
        if (name) {
            claimed.push_back(*name);
        }
    }
    const DeviceIdentity wanted = calls.refresh_identity(
        request.stored_identity
            ? *request.stored_identity
            : calls.identity_from_name(request.device_name, request.device_alt_name, devices),
        devices);

    const DeviceMatchOutcome session =
        calls.resolve_identity(request.session_key, wanted, devices, {});
    if (names_present_device(session.match, false) && session.index &&
        *session.index < devices.size() && !claimed.empty()) {
        const std::string& resolved = devices[*session.index].id;
        for (size_t i = 0; i < used.size() && i < request.other_sources.size(); ++i) {
            if (used[i] && *used[i] == resolved) {
                return shared_device_status(request.other_sources[i]);
            }
        }
    }

    CaptureOpenReply<Capture> reply = [&]() -> CaptureOpenReply<Capture> {
        auto spec = calls.resolve_spec(request.session_key, wanted, devices, claimed);
        if (!spec) {
            std::string message = spec.error();
            const DeviceMatchOutcome plain = calls.match_identity(wanted, devices, {});
            if (names_present_device(plain.match, true) && plain.index &&
                *plain.index < devices.size()) {
                const DeviceIdentity& found = devices[*plain.index];
                for (size_t i = 0; i < used.size() && i < request.other_sources.size(); ++i) {
                    if (!used[i] || *used[i] != found.id) {
                        continue;
                    }
                    if (calls.match_identity(wanted, devices, claimed).match ==
                        DeviceMatch::InUse) {
                        message = waiting_for_device_text(found.name, request.other_sources[i]);
                    }
                    break;
                }
            }
            CaptureOpenStatus status;
            status.detail = "didn't open (" + message + ")";
            status.message = std::move(message);
            return status;
        }
        auto opened = calls.open(request.source_name, *spec);
        if (!opened) {
            return status_from_open_failure(opened.error(), calls.spec_device_name(*spec));
        }
        return std::move(*opened);
    }();
    if (std::holds_alternative<CaptureOpenStatus>(reply) && request.stored_identity) {
        calls.release_identity(request.session_key, *request.stored_identity);
    }
    return reply;
}

}  // namespace tandra::render
