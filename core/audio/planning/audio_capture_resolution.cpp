#include "audio/planning/audio_capture_resolution.h"

#include <algorithm>
#include <expected>
#include <string_view>
#include <variant>
#include <vector>

#include "audio/devices/device_reference.h"
#include "audio/application/identity_json.h"
#include "audio/planning/audio_input_plans.h"
#include "audio/planning/audio_window_sound.h"
#include "model/audio/camera_audio.h"
#include "model/audio/imported_app_audio.h"
#include "model/devices/capture_settings.h"
#include "model/devices/device_identity_property.h"
#include "model/records/values/property_bag.h"

namespace tandra {
namespace {

bool follows_default(std::string_view reference) {
    return reference.empty() || reference == "default";
}

audio::InputKind problem(std::string reason) {
    return audio::input_kind::CaptureProblem{std::move(reason)};
}

bool is_problem(const audio::InputKind& kind) {
    return std::holds_alternative<audio::input_kind::CaptureProblem>(kind);
}

std::optional<audio::ApplicationRule> source_application_rule(const Source& source) {
    const PropertyOpaque* applications =
        property_if<ValueKind::opaque>(source.props, "applications");
    return audio::read_application_rule(text_property(source.props, "application_mode"),
                                        applications != nullptr ? &applications->value : nullptr);
}

audio::InputKind resolve_application_capture(const Source& source) {
    if (std::optional<audio::ApplicationRule> rule = source_application_rule(source)) {
        if (!audio::application_rule_is_usable(*rule)) {
            return problem("select the applications to capture");
        }
        return audio::input_kind::ApplicationList{std::move(*rule)};
    }
    if (const Value* value = find_property(source.props, "application")) {
        const PropertyOpaque* opaque = value_if<ValueKind::opaque>(*value);
        if (opaque == nullptr) {
            return problem("invalid application audio identity");
        }
        const json::Object* object = opaque->value.if_object();
        if (object != nullptr && object->empty()) {
            return problem("select an application to capture");
        }
        auto identity = audio::read_application_identity(opaque->value);
        if (!identity) {
            return problem("invalid application audio identity: " + identity.error().text());
        }
        if (!audio::identity_is_usable(*identity)) {
            return problem("select an application to capture");
        }
        return audio::input_kind::Application{std::move(*identity)};
    }
    // A capture imported from the other program names its application only by its window.
    if (std::optional<std::string_view> window = imported_setting_text(source.props, "window")) {
        if (std::optional<std::string> executable = obs_window_executable(*window);
            executable && !executable->empty()) {
            return audio::input_kind::Application{audio::ApplicationIdentity{
                std::move(*executable), std::nullopt, std::string(source.name.text())}};
        }
    }
    return problem("select an application to capture");
}

}  // namespace

bool source_captures_application(const Source& source) {
    return find_property(source.props, "application") != nullptr ||
           source_application_rule(source) || is_obs_app_capture(source);
}

const audio::InputKind* DeviceResolutionCache::kept(const std::pair<Uuid, std::string>& key,
                                                    Clock::time_point now) const {
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        return nullptr;
    }
    if (is_problem(found->second.kind) && now - found->second.stored >= capture_problem_retry) {
        return nullptr;
    }
    return &found->second.kind;
}

audio::InputKind DeviceResolutionCache::resolve_reference(const Uuid& source,
                                                          const std::string& reference, bool output,
                                                          const std::string& missing,
                                                          Clock::time_point now) {
    const auto key = std::make_pair(source, reference);
    if (const audio::InputKind* answer = kept(key, now)) {
        return *answer;
    }
    Entry entry{audio::input_kind::Device{""}, now, std::nullopt};
    if (follows_default(reference)) {
        if (output) {
            auto desktop = audio::desktop_audio_output(*host_);
            if (desktop) {
                entry.kind = audio::input_kind::Device{desktop->id};
                entry.default_output = desktop->id;
            } else {
                entry.kind = problem(desktop.error().message);
            }
        }
    } else {
        auto resolved =
            audio::resolve_audio_device_reference(host_->list_devices(), reference, !output);
        if (!resolved) {
            entry.kind = problem(resolved.error().message);
        } else if (!*resolved) {
            entry.kind = problem(missing);
        } else {
            entry.kind = audio::input_kind::Device{**resolved};
        }
    }
    audio::InputKind kind = entry.kind;
    entries_.insert_or_assign(key, std::move(entry));
    return kind;
}

audio::InputKind DeviceResolutionCache::resolve_audio_source_capture(const Source& source,
                                                                     Clock::time_point now) {
    if (source_captures_application(source)) {
        return resolve_application_capture(source);
    }
    std::string reference;
    if (std::optional<std::string_view> device = text_property(source.props, "device")) {
        reference = std::string(*device);
    } else if (auto imported = imported_setting_text(source.props, "device_id")) {
        reference = std::string(*imported);
    }
    const bool output = source.type_id == "tandra.audio_output";
    if (!output && !microphones_allowed_) {
        return problem(std::string(microphone_permission_text));
    }
    Result<std::optional<DeviceIdentity>> stored = source_device_identity(source);
    if (!stored) {
        return problem(stored.error().message);
    }
    // A device the source was tied to is found again by who it is, not by its current name.
    if (*stored && !follows_default(reference)) {
        return audio::input_kind::Identity{**stored};
    }
    if (!host_) {
        return audio::input_kind::Device{follows_default(reference) ? "" : reference};
    }
    return resolve_reference(source.id, reference, output,
                             "the device it used (" + reference + ") isn't connected", now);
}

audio::InputKind DeviceResolutionCache::resolve_camera_sound(const Source& source,
                                                             Clock::time_point now) {
    if (!microphones_allowed_) {
        return problem(std::string(microphone_permission_text));
    }
    const AudioDeviceChoice choice = read_audio_device(source);
    const AudioIdentityChoice saved = read_audio_identity(source);
    const bool automatic = std::holds_alternative<audio_device_choices::Auto>(choice);
    if (automatic && std::holds_alternative<audio_identity_choices::OwnStream>(saved)) {
        return audio::input_kind::Pushed{};
    }
    if (const auto* paired = std::get_if<audio_identity_choices::Paired>(&saved)) {
        return audio::input_kind::Identity{paired->identity};
    }
    if (automatic) {
        Result<std::optional<DeviceIdentity>> own = source_device_identity(source);
        if (!own || !*own) {
            return problem("Choose its device first; its sound comes with it");
        }
        const std::string label =
            (*own)->model && !(*own)->model->empty() ? *(*own)->model : (*own)->name;
        return problem("Waiting for " + label + " to be connected; its sound comes with it");
    }
    if (const auto* chosen = std::get_if<audio_device_choices::Chosen>(&choice)) {
        if (!host_) {
            return audio::input_kind::Device{follows_default(chosen->id) ? "" : chosen->id};
        }
        return resolve_reference(
            source.id, chosen->id, false,
            "the audio device it was set to (" + chosen->id + ") isn't connected", now);
    }
    return problem("its sound is off");
}

audio::InputKind DeviceResolutionCache::resolve_source_sound(const Source& source,
                                                             Clock::time_point now) {
    if (source.type_id == "tandra.camera") {
        return resolve_camera_sound(source, now);
    }
    if (source.type_id == "tandra.window_capture" || source.type_id == "tandra.game_capture") {
        return source_sound_application(source);
    }
    if (source.type_id == "tandra.audio_input" || source.type_id == "tandra.audio_output") {
        return resolve_audio_source_capture(source, now);
    }
    return pushed_sound_of(source);
}

bool DeviceResolutionCache::followed_other_default_output(std::string_view output) const {
    return std::ranges::any_of(entries_, [&](const auto& entry) {
        return entry.second.default_output && *entry.second.default_output != output;
    });
}

void DeviceResolutionCache::forget_default_references() {
    std::erase_if(entries_, [](const auto& entry) { return follows_default(entry.first.second); });
}

}  // namespace tandra
