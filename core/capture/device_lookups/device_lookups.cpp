#include "capture/device_lookups/device_lookups.h"

#include <vector>

#include "base/unicode.h"
#include "model/devices/capture_settings.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_match.h"

namespace tandra {
namespace {

constexpr std::string_view microphone_type = "tandra.audio_input";

// The text the settings name a device by: their own "device" first, then what an imported
// collection kept. The first present one decides, also when it is blank or "default".
std::optional<std::string_view> named_text(const Source& source, bool with_path) {
    if (std::optional<std::string_view> own = text_property(source.props, "device")) {
        return trim_white_space(*own);
    }
    if (std::optional<std::string_view> imported =
            imported_setting_text(source.props, "device_id")) {
        return imported;
    }
    if (with_path) {
        if (std::optional<std::string_view> path = text_property(source.props, "device_path")) {
            return trim_white_space(*path);
        }
    }
    return std::nullopt;
}

bool names_a_device(const std::optional<std::string_view>& text) {
    return text && !text->empty() && *text != "default";
}

std::optional<DeviceIdentity> stored_identity(const Source& source) {
    Result<std::optional<DeviceIdentity>> stored = source_device_identity(source);
    return stored ? *stored : std::nullopt;
}

std::vector<DeviceIdentity> identities_of(std::span<const AudioEndpointEntry> inputs) {
    std::vector<DeviceIdentity> identities;
    identities.reserve(inputs.size());
    for (const AudioEndpointEntry& input : inputs) {
        identities.push_back(input.identity);
    }
    return identities;
}

// The same device for certain: by strong evidence, at another place, or as the device session
// remembers it.
std::optional<size_t> firm_match(const DeviceIdentity& wanted,
                                 std::span<const DeviceIdentity> devices) {
    const DeviceMatchOutcome outcome = match_identity(wanted, devices, {});
    const bool firm = outcome.match == DeviceMatch::Exact || outcome.match == DeviceMatch::Moved ||
                      outcome.match == DeviceMatch::FromMemory;
    return firm ? outcome.index : std::nullopt;
}

}  // namespace

bool device_entry_matches(const DeviceIdentity& entry, std::string_view text) {
    if (entry.id == text) {
        return true;
    }
    if (const size_t colon = entry.id.find(':'); colon != std::string::npos) {
        return std::string_view(entry.id).substr(colon + 1) == text;
    }
    return entry.stable_id == text;
}

std::optional<DeviceIdentity> find_source_device(const Source& source,
                                                 std::span<const AudioEndpointEntry> inputs) {
    if (const std::optional<std::string_view> text = named_text(source, true);
        names_a_device(text)) {
        for (const AudioEndpointEntry& input : inputs) {
            if (device_entry_matches(input.identity, *text)) {
                return input.identity;
            }
        }
    }
    // A renamed or renumbered device is still the one the source was tied to.
    return stored_identity(source);
}

std::optional<MicrophoneDevice> microphone_device(const Source& source,
                                                  std::span<const AudioEndpointEntry> inputs) {
    if (names_a_device(named_text(source, false)) || stored_identity(source)) {
        std::optional<DeviceIdentity> found = find_source_device(source, inputs);
        if (!found) {
            return std::nullopt;
        }
        const std::vector<DeviceIdentity> identities = identities_of(inputs);
        if (std::optional<size_t> index = firm_match(*found, identities)) {
            return MicrophoneDevice{source.id, inputs[*index]};
        }
        return MicrophoneDevice{source.id, AudioEndpointEntry{std::move(*found), {}}};
    }
    for (const AudioEndpointEntry& input : inputs) {
        if (input.traits.is_default) {
            return MicrophoneDevice{source.id, input};
        }
    }
    return std::nullopt;
}

std::optional<MicrophoneDevice> first_microphone_device(
    std::span<const Source* const> sources, std::span<const AudioEndpointEntry> inputs) {
    for (const Source* source : sources) {
        if (source == nullptr || source->type_id != microphone_type ||
            find_property(source->props, "application") != nullptr) {
            continue;
        }
        if (std::optional<MicrophoneDevice> device = microphone_device(*source, inputs)) {
            return device;
        }
    }
    return std::nullopt;
}

std::optional<SourceDeviceName> source_device_name(const Uuid& source,
                                                   const DeviceIdentity& identity,
                                                   std::span<const DeviceIdentity> devices) {
    if (std::optional<size_t> index = firm_match(identity, devices)) {
        return SourceDeviceName{source, devices[*index].name};
    }
    return std::nullopt;
}

}  // namespace tandra
