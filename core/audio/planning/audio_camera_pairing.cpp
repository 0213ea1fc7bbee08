#include "audio/planning/audio_camera_pairing.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <variant>

#include "base/unicode.h"
#include "base/uuid.h"
#include "media/capture/carried_sound.h"
#include "model/audio/camera_audio.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_match.h"
#include "model/devices/device_session.h"
#include "model/devices/device_text.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/sources/iso_recording.h"
#include "model/sources/node_settings.h"
#include "model/usage/unused_sources.h"

namespace tandra {
namespace {

// A source that already takes the sound of an audio device.
struct Capture {
    Uuid source;
    DeviceIdentity device;
};

Value identity_value(const DeviceIdentity& identity) {
    return Value(PropertyOpaque{identity_to_json(identity)});
}

Value text_value(std::string_view text) {
    return Value(PropertyText{std::string(text)});
}

std::string name_of(const Source& source) {
    return std::string(source.name.text());
}

std::vector<DeviceIdentity> input_identities(std::span<const AudioEndpointEntry> inputs) {
    std::vector<DeviceIdentity> identities;
    identities.reserve(inputs.size());
    for (const AudioEndpointEntry& entry : inputs) {
        identities.push_back(entry.identity);
    }
    return identities;
}

// The present input a stored identity stands for, firmly: the same device, or the same device
// at another place.
std::optional<DeviceIdentity> found_input(const DeviceIdentity& stored,
                                          std::span<const DeviceIdentity> inputs) {
    const DeviceMatchOutcome outcome = match_identity(stored, inputs, {});
    if ((outcome.match == DeviceMatch::Exact || outcome.match == DeviceMatch::Moved) &&
        outcome.index) {
        return inputs[*outcome.index];
    }
    return std::nullopt;
}

// Its id, its id after the first ":", or its name; only when exactly one input answers.
std::optional<DeviceIdentity> input_matching_text(std::string_view text,
                                                  std::span<const DeviceIdentity> inputs) {
    std::optional<DeviceIdentity> match;
    for (const DeviceIdentity& input : inputs) {
        const size_t colon = input.id.find(':');
        const bool matches =
            input.id == text || input.name == text ||
            (colon != std::string::npos && std::string_view(input.id).substr(colon + 1) == text);
        if (matches) {
            if (match) {
                return std::nullopt;
            }
            match = input;
        }
    }
    return match;
}

// The input an audio input source captures: by its stored identity, else by its device text;
// the default input when it names none.
std::optional<DeviceIdentity> audio_source_input(const Source& source,
                                                 std::span<const AudioEndpointEntry> entries,
                                                 std::span<const DeviceIdentity> inputs) {
    if (Result<std::optional<DeviceIdentity>> stored = source_device_identity(source);
        stored && *stored) {
        if (std::optional<DeviceIdentity> found = found_input(**stored, inputs)) {
            return found;
        }
    }
    const std::optional<std::string_view> device = text_property(source.props, "device");
    const std::string_view text = device ? trim_white_space(*device) : std::string_view();
    if (text.empty() || text == "default") {
        const auto fallback = std::ranges::find_if(
            entries, [](const AudioEndpointEntry& entry) { return entry.traits.is_default; });
        return fallback != entries.end() ? std::optional(fallback->identity) : std::nullopt;
    }
    return input_matching_text(text, inputs);
}

std::optional<DeviceIdentity> paired_input(const DeviceIdentity& device,
                                           std::span<const AudioEndpointEntry> entries) {
    const PairingOutcome outcome = pair_camera_audio(device, entries);
    if ((outcome.kind == PairingKind::ByContainer || outcome.kind == PairingKind::ByName) &&
        outcome.index) {
        return entries[*outcome.index].identity;
    }
    return std::nullopt;
}

bool heard_somewhere(const Source& source, const std::set<Uuid>& used) {
    return used.contains(source.id) || iso_recording_settings(source).iso_record ||
           ndi_send_enabled(source.type_id, source.props) != NdiSendMode::off;
}

class CameraRun {
  public:
    CameraRun(const ModelState& state, std::span<const DeviceIdentity> devices,
              std::span<const AudioEndpointEntry> entries)
        : state_(state), devices_(devices), entries_(entries), inputs_(input_identities(entries)) {
        collect_captures();
    }

    void decide(const Source& camera) {
        const std::optional<DeviceIdentity> present = present_camera_device(camera, devices_);
        AudioDeviceChoice setting = read_audio_device(camera);
        const AudioIdentityChoice saved = read_audio_identity(camera);
        bool device_queued = false;
        if (std::holds_alternative<audio_device_choices::Unset>(setting)) {
            if (!settle_undecided(camera, present, saved)) {
                return;
            }
            setting = audio_device_choices::Auto{};
            device_queued = true;
        }
        if (const auto* chosen = std::get_if<audio_device_choices::Chosen>(&setting)) {
            keep_chosen(camera, chosen->id, saved);
        } else if (std::holds_alternative<audio_device_choices::Auto>(setting)) {
            keep_automatic(camera, present, saved, device_queued);
        }
    }

    CameraSoundDecisions take() && { return std::move(out_); }

  private:
    void collect_captures() {
        const std::set<Uuid> used = used_source_ids(state_);
        for (const auto& [id, source] : state_.sources) {
            if (source->type_id != "tandra.audio_input" || !source->audio ||
                find_property(source->props, "application") != nullptr ||
                !heard_somewhere(*source, used)) {
                continue;
            }
            if (std::optional<DeviceIdentity> input =
                    audio_source_input(*source, entries_, inputs_)) {
                captures_.push_back({id, std::move(*input)});
            }
        }
        for (const auto& [id, source] : state_.sources) {
            if (source->type_id != "tandra.camera" || !source->audio ||
                !camera_audio_device(*source)) {
                continue;
            }
            const AudioIdentityChoice saved = read_audio_identity(*source);
            if (const auto* paired = std::get_if<audio_identity_choices::Paired>(&saved)) {
                captures_.push_back(
                    {id, found_input(paired->identity, inputs_).value_or(paired->identity)});
            }
        }
    }

    void set(const Source& camera, std::string key, std::optional<Value> value) {
        out_.commands.push_back(commands::SetProperty{camera.id, std::move(key), std::move(value)});
    }

    // Settles a camera's sound the first time; true when it became Automatic.
    bool settle_undecided(const Source& camera, const std::optional<DeviceIdentity>& present,
                          const AudioIdentityChoice& saved) {
        std::optional<std::string> container = present ? present->container : std::nullopt;
        if (!container) {
            if (Result<std::optional<DeviceIdentity>> stored = source_device_identity(camera);
                stored && *stored) {
                container = (*stored)->container;
            }
        }
        std::optional<DeviceIdentity> input;
        if (const auto* paired = std::get_if<audio_identity_choices::Paired>(&saved)) {
            input = found_input(paired->identity, inputs_).value_or(paired->identity);
        } else if (present) {
            input = paired_input(*present, entries_);
        }
        if (!container || trim_white_space(*container).empty()) {
            return false;
        }
        const auto other = [&](const Capture& capture) { return capture.source != camera.id; };
        if (input) {
            for (const Capture& capture : captures_) {
                if (!other(capture) || !same_device(capture.device, *input)) {
                    continue;
                }
                const Shared<Source>* carrier = state_.sources.find(capture.source);
                const std::string carrier_name = carrier ? name_of(**carrier) : "";
                out_.lines.push_back("audio: " + name_of(camera) + "'s own sound stays off: \"" +
                                     carrier_name + "\" already captures this device's sound (" +
                                     input->name + "), so it isn't heard twice");
                set(camera, "audio_device", text_value("none"));
                set(camera, "audio_carried_by", text_value(uuid_text(capture.source)));
                return false;
            }
        } else if (std::ranges::any_of(captures_, [&](const Capture& capture) {
                       return other(capture) &&
                              normalize_id_text(capture.device.container, *container);
                   })) {
            return false;
        }
        out_.lines.push_back("audio: " + name_of(camera) +
                             " takes its sound from its own device (Automatic): no other source "
                             "captures it");
        set(camera, "audio_device", text_value("auto"));
        if (input) {
            captures_.push_back({camera.id, *input});
        }
        return true;
    }

    void keep_chosen(const Source& camera, std::string_view chosen,
                     const AudioIdentityChoice& saved) {
        const auto* paired = std::get_if<audio_identity_choices::Paired>(&saved);
        const std::optional<DeviceIdentity> target =
            paired ? found_input(paired->identity, inputs_) : input_matching_text(chosen, inputs_);
        if (!target || (paired && paired->identity == *target)) {
            return;
        }
        if (paired && paired->identity.id != target->id) {
            out_.lines.push_back(
                "audio: " + name_of(camera) + "'s sound found its device again under a new id: " +
                paired->identity.id + " is now " + target->id + " (" + target->name + ")");
        }
        set(camera, "audio_identity", identity_value(*target));
    }

    void keep_automatic(const Source& camera, const std::optional<DeviceIdentity>& present,
                        const AudioIdentityChoice& saved, bool device_queued) {
        using namespace audio_identity_choices;
        const std::string name = name_of(camera);
        std::optional<Value> value;
        if (sound_carried(camera.id)) {
            value = text_value("device");
            if (!std::holds_alternative<OwnStream>(saved)) {
                out_.lines.push_back("audio: " + name +
                                     "'s sound is its device's own audio stream, with its picture");
            }
        } else if (present) {
            const PairingOutcome outcome = pair_camera_audio(*present, entries_);
            const std::string label(identity_label(*present));
            const bool no_sound = std::holds_alternative<NoSound>(saved);
            if (outcome.index &&
                (outcome.kind == PairingKind::ByContainer || outcome.kind == PairingKind::ByName)) {
                const DeviceIdentity& input = entries_[*outcome.index].identity;
                value = identity_value(input);
                const auto* paired = std::get_if<Paired>(&saved);
                if (!paired || paired->identity != input) {
                    out_.lines.push_back(
                        outcome.kind == PairingKind::ByContainer
                            ? "audio: " + name + "'s sound is " + input.name + " (" + input.id +
                                  "), its own device's (paired by " + input.container.value_or("") +
                                  ")"
                            : "audio: " + name + "'s sound is " + input.name + " (" + input.id +
                                  "), found by its name: no input shares " + label +
                                  "'s container (" + present->container.value_or("none") + ")");
                }
            } else {
                value = text_value("none");
                if (!no_sound) {
                    out_.lines.push_back(
                        outcome.kind == PairingKind::NothingInContainer
                            ? "audio: " + name + " has no sound of its own: " + label +
                                  " has no audio input; choose one in its Audio setting to give "
                                  "it sound"
                            : "audio: " + name +
                                  ": no paired audio: this system doesn't say which sound is " +
                                  label + "'s own; choose its audio device in its Audio setting");
                }
            }
        } else {
            if (std::holds_alternative<OwnStream>(saved)) {
                set(camera, "audio_identity", std::nullopt);
            }
            return;
        }
        const Value* stored = find_property(camera.props, "audio_identity");
        if (stored != nullptr && *stored == *value && !device_queued) {
            return;
        }
        set(camera, "audio_identity", std::move(*value));
    }

    const ModelState& state_;
    std::span<const DeviceIdentity> devices_;
    std::span<const AudioEndpointEntry> entries_;
    std::vector<DeviceIdentity> inputs_;
    std::vector<Capture> captures_;
    CameraSoundDecisions out_;
};

}  // namespace

std::optional<DeviceIdentity> present_camera_device(const Source& camera,
                                                    std::span<const DeviceIdentity> devices) {
    std::vector<DeviceIdentity> video;
    std::ranges::copy_if(devices, std::back_inserter(video),
                         [](const DeviceIdentity& d) { return d.device_class == "video"; });
    // An identity that knows only the id finds nothing; the camera's device id finds its device.
    if (Result<std::optional<DeviceIdentity>> stored = source_device_identity(camera);
        stored && *stored && !knows_only_its_id(**stored)) {
        Result<size_t> index = resolve_source_device(camera.id, **stored, video, {});
        return index ? std::optional(video[*index]) : std::nullopt;
    }
    const std::optional<std::string_view> device = text_property(camera.props, "device");
    if (!device) {
        return std::nullopt;
    }
    const auto found = std::ranges::find_if(
        video, [&](const DeviceIdentity& d) { return id_texts_equal(d.id, *device); });
    return found != video.end() ? std::optional(*found) : std::nullopt;
}

CameraSoundDecisions decide_camera_sound(const ModelState& state,
                                         std::span<const DeviceIdentity> devices,
                                         std::span<const AudioEndpointEntry> inputs) {
    std::vector<const Source*> cameras;
    for (const auto& [id, source] : state.sources) {
        if (source->type_id == "tandra.camera" && source->audio) {
            cameras.push_back(source.get());
        }
    }
    // By name, byte by byte; the sources map already holds equal names in id order.
    std::ranges::stable_sort(
        cameras, [](const Source* a, const Source* b) { return a->name.text() < b->name.text(); });
    CameraRun run(state, devices, inputs);
    for (const Source* camera : cameras) {
        run.decide(*camera);
    }
    return std::move(run).take();
}

}  // namespace tandra
