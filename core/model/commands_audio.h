#pragma once
// The commands that change how sources sound and how the mixer groups them: one audio setting at
// a time, whether a source carries sound, a scene's no-audio flag, and the audio groups.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/base.h"
#include "json/json.h"
#include "model/audio_group.h"
#include "model/audio_presence.h"
#include "model/audio_settings.h"

namespace tandra {

// One field of `AudioSettings` with its new value: the field's name under "field", the value
// under "value". Each value has a type of its own so that fields of the same type stay apart.
namespace audio_fields {

struct GainDb {
    std::optional<float> value;  // none is silent
    friend bool operator==(const GainDb&, const GainDb&) = default;
};
constexpr auto describe(json::As<GainDb>) { return json::fields(json::required("value", &GainDb::value)); }

struct Pan {
    float value = 0.5f;
    friend bool operator==(const Pan&, const Pan&) = default;
};
constexpr auto describe(json::As<Pan>) { return json::fields(json::required("value", &Pan::value)); }

struct Muted {
    bool value = false;
    friend bool operator==(const Muted&, const Muted&) = default;
};
constexpr auto describe(json::As<Muted>) { return json::fields(json::required("value", &Muted::value)); }

struct Mono {
    bool value = false;
    friend bool operator==(const Mono&, const Mono&) = default;
};
constexpr auto describe(json::As<Mono>) { return json::fields(json::required("value", &Mono::value)); }

struct SyncOffset {
    double value = 0;
    friend bool operator==(const SyncOffset&, const SyncOffset&) = default;
};
constexpr auto describe(json::As<SyncOffset>) { return json::fields(json::required("value", &SyncOffset::value)); }

struct Tracks {
    uint32_t value = 1;
    friend bool operator==(const Tracks&, const Tracks&) = default;
};
constexpr auto describe(json::As<Tracks>) { return json::fields(json::required("value", &Tracks::value)); }

struct MonitorMode {
    Monitor value = Monitor::off;
    friend bool operator==(const MonitorMode&, const MonitorMode&) = default;
};
constexpr auto describe(json::As<MonitorMode>) { return json::fields(json::required("value", &MonitorMode::value)); }

// The level sent to one of the four monitor buses (1 to 4).
struct BusLevel {
    uint8_t bus = 1;
    float level = 0;
    friend bool operator==(const BusLevel&, const BusLevel&) = default;
};
constexpr auto describe(json::As<BusLevel>) {
    return json::record("BusLevel", json::required("bus", &BusLevel::bus),
                        json::required("level", &BusLevel::level));
}

struct MonitorSend {
    BusLevel value;
    friend bool operator==(const MonitorSend&, const MonitorSend&) = default;
};
constexpr auto describe(json::As<MonitorSend>) {
    return json::fields(json::required("value", &MonitorSend::value));
}

struct MonitorWhenField {
    MonitorWhen value = MonitorWhen::setting;
    friend bool operator==(const MonitorWhenField&, const MonitorWhenField&) = default;
};
constexpr auto describe(json::As<MonitorWhenField>) {
    return json::fields(json::required("value", &MonitorWhenField::value));
}

struct Visibility {
    AudioVisibility value = AudioVisibility::public_;
    friend bool operator==(const Visibility&, const Visibility&) = default;
};
constexpr auto describe(json::As<Visibility>) { return json::fields(json::required("value", &Visibility::value)); }

struct Group {
    std::optional<Uuid> value;  // none takes the source out of its group
    friend bool operator==(const Group&, const Group&) = default;
};
constexpr auto describe(json::As<Group>) { return json::fields(json::required("value", &Group::value)); }

struct Stem {
    bool value = true;
    friend bool operator==(const Stem&, const Stem&) = default;
};
constexpr auto describe(json::As<Stem>) { return json::fields(json::required("value", &Stem::value)); }

struct SortOrder {
    int32_t value = 0;
    friend bool operator==(const SortOrder&, const SortOrder&) = default;
};
constexpr auto describe(json::As<SortOrder>) { return json::fields(json::required("value", &SortOrder::value)); }

struct ViewerVolume {
    float value = 1.0f;
    friend bool operator==(const ViewerVolume&, const ViewerVolume&) = default;
};
constexpr auto describe(json::As<ViewerVolume>) {
    return json::fields(json::required("value", &ViewerVolume::value));
}

struct ViewerMuted {
    bool value = false;
    friend bool operator==(const ViewerMuted&, const ViewerMuted&) = default;
};
constexpr auto describe(json::As<ViewerMuted>) { return json::fields(json::required("value", &ViewerMuted::value)); }

}  // namespace audio_fields

using AudioField =
    std::variant<audio_fields::GainDb, audio_fields::Pan, audio_fields::Muted, audio_fields::Mono,
                 audio_fields::SyncOffset, audio_fields::Tracks, audio_fields::MonitorMode,
                 audio_fields::MonitorSend, audio_fields::MonitorWhenField,
                 audio_fields::Visibility, audio_fields::Group, audio_fields::Stem,
                 audio_fields::SortOrder, audio_fields::ViewerVolume, audio_fields::ViewerMuted>;

namespace audio_fields {
constexpr auto describe(json::As<AudioField>) {
    return json::internally_tagged<AudioField>(
        "AudioField", "field", json::struct_variant<GainDb>("gain_db", "GainDb"),
        json::struct_variant<Pan>("pan", "Pan"), json::struct_variant<Muted>("muted", "Muted"),
        json::struct_variant<Mono>("mono", "Mono"),
        json::struct_variant<SyncOffset>("sync_offset", "SyncOffset"),
        json::struct_variant<Tracks>("tracks", "Tracks"),
        json::struct_variant<MonitorMode>("monitor", "Monitor"),
        json::struct_variant<MonitorSend>("monitor_send", "MonitorSend"),
        json::struct_variant<MonitorWhenField>("monitor_when", "MonitorWhen"),
        json::struct_variant<Visibility>("visibility", "Visibility"),
        json::struct_variant<Group>("group", "Group"), json::struct_variant<Stem>("stem", "Stem"),
        json::struct_variant<SortOrder>("sort_order", "SortOrder"),
        json::struct_variant<ViewerVolume>("viewer_volume", "ViewerVolume"),
        json::struct_variant<ViewerMuted>("viewer_muted", "ViewerMuted"));
}
}  // namespace audio_fields

namespace commands {

struct SetAudio {
    Uuid source;
    AudioField field;
    friend bool operator==(const SetAudio&, const SetAudio&) = default;
};
constexpr auto describe(json::As<SetAudio>) {
    return json::fields(json::required("source", &SetAudio::source),
                        json::spread(&SetAudio::field));
}

// Marks a source as silent on purpose, or takes the mark away.
struct SetSourceNoAudio {
    Uuid source;
    bool no_audio = false;
    friend bool operator==(const SetSourceNoAudio&, const SetSourceNoAudio&) = default;
};
constexpr auto describe(json::As<SetSourceNoAudio>) {
    return json::fields(json::required("source", &SetSourceNoAudio::source),
                        json::required("no_audio", &SetSourceNoAudio::no_audio));
}

// Gives a source without sound the default audio settings.
struct AddAudio {
    Uuid source;
    friend bool operator==(const AddAudio&, const AddAudio&) = default;
};
constexpr auto describe(json::As<AddAudio>) {
    return json::fields(json::required("source", &AddAudio::source));
}

// Captures, or stops capturing, the sound of a window or game capture.
struct SetCaptureSound {
    Uuid source;
    bool on = false;
    friend bool operator==(const SetCaptureSound&, const SetCaptureSound&) = default;
};
constexpr auto describe(json::As<SetCaptureSound>) {
    return json::fields(json::required("source", &SetCaptureSound::source),
                        json::required("on", &SetCaptureSound::on));
}

// What a check found about whether the source carries sound; never overrides the user's mark.
struct SetAudioPresence {
    Uuid source;
    AudioPresence presence;
    friend bool operator==(const SetAudioPresence&, const SetAudioPresence&) = default;
};
constexpr auto describe(json::As<SetAudioPresence>) {
    return json::fields(json::required("source", &SetAudioPresence::source),
                        json::required("presence", &SetAudioPresence::presence));
}

struct SetSceneNoAudio {
    Uuid scene;
    bool no_audio = false;
    friend bool operator==(const SetSceneNoAudio&, const SetSceneNoAudio&) = default;
};
constexpr auto describe(json::As<SetSceneNoAudio>) {
    return json::fields(json::required("scene", &SetSceneNoAudio::scene),
                        json::required("no_audio", &SetSceneNoAudio::no_audio));
}

struct CreateAudioGroup {
    Uuid id;
    std::string name;
    AudioGroupKind kind = AudioGroupKind::folder;
    std::optional<AudioVisibility> send_visibility;  // none: "public"
    friend bool operator==(const CreateAudioGroup&, const CreateAudioGroup&) = default;
};
constexpr auto describe(json::As<CreateAudioGroup>) {
    using C = CreateAudioGroup;
    return json::fields(json::required("id", &C::id), json::required("name", &C::name),
                        json::required("kind", &C::kind),
                        json::optional_defaulted("send_visibility", &C::send_visibility)
                            .omit_when(json::when_none));
}

// Replaces a group with the record given, sort order included.
struct UpdateAudioGroup {
    AudioGroup group;
    friend bool operator==(const UpdateAudioGroup&, const UpdateAudioGroup&) = default;
};
constexpr auto describe(json::As<UpdateAudioGroup>) {
    return json::fields(json::required("group", &UpdateAudioGroup::group));
}

// Removes a group; its member sources stay, outside any group.
struct DeleteAudioGroup {
    Uuid id;
    friend bool operator==(const DeleteAudioGroup&, const DeleteAudioGroup&) = default;
};
constexpr auto describe(json::As<DeleteAudioGroup>) {
    return json::fields(json::required("id", &DeleteAudioGroup::id));
}

// Internal: puts a deleted group back with the sources that were in it.
struct RestoreAudioGroup {
    AudioGroup group;
    std::vector<Uuid> members;
    friend bool operator==(const RestoreAudioGroup&, const RestoreAudioGroup&) = default;
};
constexpr auto describe(json::As<RestoreAudioGroup>) {
    return json::fields(json::required("group", &RestoreAudioGroup::group),
                        json::required("members", &RestoreAudioGroup::members));
}

}  // namespace commands

}  // namespace tandra
