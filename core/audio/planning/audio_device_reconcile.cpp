#include "audio/planning/audio_device_reconcile.h"

#include <string_view>
#include <utility>
#include <variant>

#include "audio/planning/audio_camera_pairing.h"
#include "audio/planning/audio_camera_start_lines.h"
#include "model/audio/camera_audio.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_match.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"

namespace tandra {
namespace {

bool captures_device_sound(const Source& source) {
    return (source.type_id == "tandra.audio_input" || source.type_id == "tandra.audio_output") &&
           find_property(source.props, "application") == nullptr;
}

std::optional<std::string_view> device_class_of(const Source& source) {
    if (source.type_id == "tandra.camera") {
        return "video";
    }
    if (captures_device_sound(source)) {
        return source.type_id == "tandra.audio_input" ? "audio_input" : "audio_output";
    }
    return std::nullopt;
}

// The device a capture source refers to: its stored identity, else the present device whose id
// its "device" is, else one made from its "device". A present device gives its own class, so a
// microphone source on an output's monitor is known as that monitor.
std::optional<DeviceIdentity> source_device_reference(const Source& source,
                                                      const std::vector<DeviceIdentity>& present) {
    const std::optional<std::string_view> device_class = device_class_of(source);
    if (!device_class) {
        return std::nullopt;
    }
    // A source that follows the system's default refers to no device of its own.
    const std::optional<std::string_view> device = text_property(source.props, "device");
    if (device == "default") {
        return std::nullopt;
    }
    Result<std::optional<DeviceIdentity>> stored = source_device_identity(source);
    if (!stored) {
        return std::nullopt;
    }
    if (*stored) {
        return std::move(**stored);
    }
    if (!device || device->empty()) {
        return std::nullopt;
    }
    for (const DeviceIdentity& listed : present) {
        if (listed.id == *device &&
            listed.device_class.starts_with("audio") == device_class->starts_with("audio")) {
            return listed;
        }
    }
    const size_t colon = device->find(':');
    const std::string_view backend =
        colon == std::string_view::npos ? std::string_view() : device->substr(0, colon);
    return new_identity(*device_class, backend, *device, *device);
}

Value identity_value(const DeviceIdentity& identity) {
    return Value(PropertyOpaque{identity_to_json(identity)});
}

}  // namespace

DeviceKindsNeeded device_kinds_needed(const ModelState& state) {
    DeviceKindsNeeded needed;
    for (const auto& [id, source] : state.sources) {
        if (source->type_id == "tandra.camera") {
            needed.video = true;
            if (source->audio &&
                !std::holds_alternative<audio_device_choices::Off>(read_audio_device(*source))) {
                needed.audio = true;
            }
        } else if (captures_device_sound(*source)) {
            needed.audio = true;
        }
    }
    return needed;
}

void add_audio_endpoints(ListedDevices& listed, const std::vector<audio::AudioDevice>& endpoints) {
    for (const audio::AudioDevice& endpoint : endpoints) {
        DeviceIdentity identity = endpoint.identity;
        listed.devices.push_back(identity);
        if (identity.device_class == "audio_input") {
            EndpointTraits traits;
            traits.jack = endpoint.jack;
            traits.form = endpoint.form_factor_text;
            traits.form_factor = endpoint.form_factor;
            traits.order = endpoint.endpoint_order;
            traits.is_default = endpoint.is_default;
            listed.inputs.push_back(AudioEndpointEntry{std::move(identity), std::move(traits)});
        }
    }
}

ReconcileRun reconcile_devices(const ModelState& state, const ListedDevices& listed) {
    ReconcileRun run;
    run.lines = camera_start_lines(state, listed.devices, listed.inputs);
    for (const auto& [id, source] : state.sources) {
        const std::optional<DeviceIdentity> reference =
            source_device_reference(*source, listed.devices);
        if (!reference) {
            continue;
        }
        const DeviceMatchOutcome outcome = match_identity(*reference, listed.devices, {});
        const Value* stored = find_property(source->props, "device_identity");
        if (!((outcome.match == DeviceMatch::Exact || outcome.match == DeviceMatch::Moved) &&
              outcome.index)) {
            // Remembered as it was, so the device is known again when it comes back.
            if (stored == nullptr) {
                run.commands.push_back(
                    commands::SetProperty{id, "device_identity", identity_value(*reference)});
            }
            continue;
        }
        const DeviceIdentity& found = listed.devices[*outcome.index];
        const Value value = identity_value(found);
        if (stored != nullptr && *stored == value) {
            continue;
        }
        if (found.device_class.starts_with("audio") && !reference->id.empty() &&
            reference->id != found.id) {
            run.lines.push_back("audio: " + std::string(source->name.text()) +
                                " found its device again under a new id: " + reference->id +
                                " is now " + found.id + " (" + found.name + ")");
        }
        run.commands.push_back(commands::SetProperty{id, "device_identity", value});
    }
    CameraSoundDecisions cameras = decide_camera_sound(state, listed.devices, listed.inputs);
    std::ranges::move(cameras.commands, std::back_inserter(run.commands));
    std::ranges::move(cameras.lines, std::back_inserter(run.lines));
    return run;
}

std::optional<Transaction> device_identities_transaction(std::vector<Command> commands) {
    if (commands.empty()) {
        return std::nullopt;
    }
    return Transaction{"Device identities", origins::System{}, std::move(commands), std::nullopt};
}

}  // namespace tandra
