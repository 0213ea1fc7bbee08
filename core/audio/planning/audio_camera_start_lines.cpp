#include "audio/planning/audio_camera_start_lines.h"

#include <fmt/format.h>

#include <mutex>
#include <optional>
#include <set>
#include <variant>

#include "audio/planning/audio_camera_pairing.h"
#include "base/uuid.h"
#include "media/capture/carried_sound.h"
#include "model/audio/camera_audio.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_text.h"
#include "model/records/values/property_bag.h"

namespace tandra {
namespace {

inline constexpr size_t inputs_described = 12;

struct Reported {
    std::mutex lock;  // "reported cameras"
    std::set<Uuid> cameras;
};

Reported& reported() {
    static Reported instance;
    return instance;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string sound_setting_text(const Source& camera) {
    using namespace audio_device_choices;
    const AudioDeviceChoice setting = read_audio_device(camera);
    if (std::holds_alternative<Unset>(setting)) {
        return "not decided yet";
    }
    if (std::holds_alternative<Auto>(setting)) {
        return "Automatic";
    }
    if (const auto* chosen = std::get_if<Chosen>(&setting)) {
        return "chosen (" + chosen->id + ")";
    }
    return text_property(camera.props, "audio_carried_by") ? "None (another source carries it)"
                                                           : "None";
}

std::string saved_endpoint_text(const Source& camera) {
    using namespace audio_identity_choices;
    const AudioIdentityChoice saved = read_audio_identity(camera);
    if (std::holds_alternative<NoSound>(saved)) {
        return "no sound of its own";
    }
    if (std::holds_alternative<OwnStream>(saved)) {
        return "the device's own audio stream";
    }
    if (const auto* paired = std::get_if<Paired>(&saved)) {
        return quoted(paired->identity.name) + " in " +
               paired->identity.container.value_or("no container");
    }
    return "nothing";
}

std::string picture_text(const Source& camera, const std::optional<DeviceIdentity>& present) {
    if (!present) {
        std::optional<std::string> container;
        if (Result<std::optional<DeviceIdentity>> stored = source_device_identity(camera);
            stored && *stored) {
            container = (*stored)->container;
        }
        return "not connected (saved container " + container.value_or("none") + ")";
    }
    std::string text = quoted(identity_label(*present));
    if (present->vendor_id && present->product_id) {
        text += fmt::format(" ({:04x}:{:04x})", *present->vendor_id, *present->product_id);
    }
    return text + " in " + present->container.value_or("no container (this system doesn't say)");
}

std::string pairing_text(const Source& camera, const std::optional<DeviceIdentity>& present,
                         std::span<const AudioEndpointEntry> inputs) {
    if (sound_carried(camera.id)) {
        return "its own audio stream comes with its picture";
    }
    if (!present) {
        return "pairs once connected";
    }
    const PairingOutcome outcome = pair_camera_audio(*present, inputs);
    switch (outcome.kind) {
        case PairingKind::ByContainer:
            return "pairs with " + quoted(inputs[*outcome.index].identity.name);
        case PairingKind::ByName:
            return "pairs by name with " + quoted(inputs[*outcome.index].identity.name) +
                   " (nothing in its container)";
        case PairingKind::NothingInContainer:
            return "pairs with nothing";
        case PairingKind::NoContainer:
            break;
    }
    return "can't pair (no container)";
}

std::string described(const std::vector<const AudioEndpointEntry*>& entries) {
    std::string text;
    for (size_t at = 0; at < entries.size() && at < inputs_described; ++at) {
        text += (at == 0 ? "" : "; ") + describe_audio_input(*entries[at]);
    }
    if (entries.size() > inputs_described) {
        text += "; " + std::to_string(entries.size() - inputs_described) + " more";
    }
    return text;
}

std::string inputs_text(const std::optional<DeviceIdentity>& present,
                        std::span<const AudioEndpointEntry> inputs) {
    if (inputs.empty()) {
        return "no audio inputs listed";
    }
    std::vector<const AudioEndpointEntry*> in_container;
    std::vector<const AudioEndpointEntry*> all;
    for (const AudioEndpointEntry& entry : inputs) {
        all.push_back(&entry);
        if (present && present->container &&
            normalize_id_text(entry.identity.container, *present->container)) {
            in_container.push_back(&entry);
        }
    }
    if (!in_container.empty()) {
        return "inputs in its container: " + described(in_container);
    }
    return "no input in its container; the " + std::to_string(inputs.size()) +
           " inputs: " + described(all);
}

}  // namespace

std::vector<std::string> camera_start_lines(const ModelState& state,
                                            std::span<const DeviceIdentity> devices,
                                            std::span<const AudioEndpointEntry> inputs) {
    std::vector<std::string> lines;
    Reported& seen = reported();
    std::lock_guard guard(seen.lock);
    for (const auto& [id, source] : state.sources) {
        if (source->type_id != "tandra.camera" || !seen.cameras.insert(id).second) {
            continue;
        }
        const std::optional<DeviceIdentity> present = present_camera_device(*source, devices);
        lines.push_back(
            "audio: camera " + std::string(source->name.text()) + " at start: sound " +
            sound_setting_text(*source) + ", saved endpoint " + saved_endpoint_text(*source) +
            ", picture " + picture_text(*source, present) + ", " +
            pairing_text(*source, present, inputs) + "; " + inputs_text(present, inputs));
    }
    return lines;
}

}  // namespace tandra
