#pragma once
// The commands that change how sources sound and how the mixer groups them: one audio setting at
// a time, whether a source carries sound, a scene's no-audio flag, and the audio groups.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/sources/audio_group.h"
#include "model/records/sources/audio_presence.h"
#include "model/records/sources/audio_settings.h"

namespace tandra {

// One field of `AudioSettings` with its new value: the field's name under "field", the value
// under "value" ({"field": "muted", "value": true} or ["muted", true]). Each value has a type of
// its own so that fields of the same type stay apart.
namespace audio_fields {

struct GainDb {
    std::optional<float> value;  // none is silent
    friend bool operator==(const GainDb&, const GainDb&) = default;
};
template <std::same_as<GainDb> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct Pan {
    float value = 0.5f;
    friend bool operator==(const Pan&, const Pan&) = default;
};
template <std::same_as<Pan> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct Muted {
    bool value = false;
    friend bool operator==(const Muted&, const Muted&) = default;
};
template <std::same_as<Muted> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct Mono {
    bool value = false;
    friend bool operator==(const Mono&, const Mono&) = default;
};
template <std::same_as<Mono> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct SyncOffset {
    double value = 0;
    friend bool operator==(const SyncOffset&, const SyncOffset&) = default;
};
template <std::same_as<SyncOffset> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct Tracks {
    uint32_t value = 1;
    friend bool operator==(const Tracks&, const Tracks&) = default;
};
template <std::same_as<Tracks> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct MonitorMode {
    Monitor value = Monitor::off;
    friend bool operator==(const MonitorMode&, const MonitorMode&) = default;
};
template <std::same_as<MonitorMode> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

// The level sent to one of the four monitor buses (1 to 4).
struct BusLevel {
    uint8_t bus = 1;
    float level = 0;
    friend bool operator==(const BusLevel&, const BusLevel&) = default;
};
template <std::same_as<BusLevel> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("BusLevel", json::required("bus", &Self::bus),
                        json::required("level", &Self::level));
}

// Its "value" is an object only: {"bus": N, "level": X}.
struct MonitorSend {
    BusLevel value;
    friend bool operator==(const MonitorSend&, const MonitorSend&) = default;
};
template <std::same_as<MonitorSend> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::spread(&Self::value));
}

struct MonitorWhenField {
    MonitorWhen value = MonitorWhen::setting;
    friend bool operator==(const MonitorWhenField&, const MonitorWhenField&) = default;
};
template <std::same_as<MonitorWhenField> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct Visibility {
    AudioVisibility value = AudioVisibility::public_;
    friend bool operator==(const Visibility&, const Visibility&) = default;
};
template <std::same_as<Visibility> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct Group {
    std::optional<Uuid> value;  // none takes the source out of its group
    friend bool operator==(const Group&, const Group&) = default;
};
template <std::same_as<Group> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct Stem {
    bool value = true;
    friend bool operator==(const Stem&, const Stem&) = default;
};
template <std::same_as<Stem> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct SortOrder {
    int32_t value = 0;
    friend bool operator==(const SortOrder&, const SortOrder&) = default;
};
template <std::same_as<SortOrder> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct ViewerVolume {
    float value = 1.0f;
    friend bool operator==(const ViewerVolume&, const ViewerVolume&) = default;
};
template <std::same_as<ViewerVolume> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

struct ViewerMuted {
    bool value = false;
    friend bool operator==(const ViewerMuted&, const ViewerMuted&) = default;
};
template <std::same_as<ViewerMuted> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::value);
}

}  // namespace audio_fields

using AudioField =
    std::variant<audio_fields::GainDb, audio_fields::Pan, audio_fields::Muted, audio_fields::Mono,
                 audio_fields::SyncOffset, audio_fields::Tracks, audio_fields::MonitorMode,
                 audio_fields::MonitorSend, audio_fields::MonitorWhenField,
                 audio_fields::Visibility, audio_fields::Group, audio_fields::Stem,
                 audio_fields::SortOrder, audio_fields::ViewerVolume, audio_fields::ViewerMuted>;

namespace audio_fields {
template <std::same_as<AudioField> Self>
constexpr auto describe(json::As<Self>) {
    return json::adjacently_tagged<Self>(
        "AudioField", "field", "value", json::newtype_variant<GainDb>("gain_db", "GainDb"),
        json::newtype_variant<Pan>("pan", "Pan"), json::newtype_variant<Muted>("muted", "Muted"),
        json::newtype_variant<Mono>("mono", "Mono"),
        json::newtype_variant<SyncOffset>("sync_offset", "SyncOffset"),
        json::newtype_variant<Tracks>("tracks", "Tracks"),
        json::newtype_variant<MonitorMode>("monitor", "Monitor"),
        json::struct_variant<MonitorSend>("monitor_send", "MonitorSend"),
        json::newtype_variant<MonitorWhenField>("monitor_when", "MonitorWhen"),
        json::newtype_variant<Visibility>("visibility", "Visibility"),
        json::newtype_variant<Group>("group", "Group"), json::newtype_variant<Stem>("stem", "Stem"),
        json::newtype_variant<SortOrder>("sort_order", "SortOrder"),
        json::newtype_variant<ViewerVolume>("viewer_volume", "ViewerVolume"),
        json::newtype_variant<ViewerMuted>("viewer_muted", "ViewerMuted"));
}
}  // namespace audio_fields

namespace commands {

struct SetAudio {
    Uuid source;
    AudioField field;
    friend bool operator==(const SetAudio&, const SetAudio&) = default;
};
template <std::same_as<SetAudio> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source),
                        json::required("field", &Self::field));
}

// Marks a source as silent on purpose, or takes the mark away.
struct SetSourceNoAudio {
    Uuid source;
    bool no_audio = false;
    friend bool operator==(const SetSourceNoAudio&, const SetSourceNoAudio&) = default;
};
template <std::same_as<SetSourceNoAudio> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source),
                        json::required("no_audio", &Self::no_audio));
}

// Gives a source without sound the default audio settings.
struct AddAudio {
    Uuid source;
    friend bool operator==(const AddAudio&, const AddAudio&) = default;
};
template <std::same_as<AddAudio> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source));
}

// Captures, or stops capturing, the sound of a window or game capture.
struct SetCaptureSound {
    Uuid source;
    bool on = false;
    friend bool operator==(const SetCaptureSound&, const SetCaptureSound&) = default;
};
template <std::same_as<SetCaptureSound> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source), json::required("on", &Self::on));
}

// What a check found about whether the source carries sound; never overrides the user's mark.
struct SetAudioPresence {
    Uuid source;
    AudioPresence presence;
    friend bool operator==(const SetAudioPresence&, const SetAudioPresence&) = default;
};
template <std::same_as<SetAudioPresence> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source),
                        json::required("presence", &Self::presence));
}

struct SetSceneNoAudio {
    Uuid scene;
    bool no_audio = false;
    friend bool operator==(const SetSceneNoAudio&, const SetSceneNoAudio&) = default;
};
template <std::same_as<SetSceneNoAudio> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene),
                        json::required("no_audio", &Self::no_audio));
}

struct CreateAudioGroup {
    Uuid id;
    std::string name;
    AudioGroupKind kind = AudioGroupKind::folder;
    std::optional<AudioVisibility> send_visibility;  // none: "public"
    friend bool operator==(const CreateAudioGroup&, const CreateAudioGroup&) = default;
};
template <std::same_as<CreateAudioGroup> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("id", &C::id), json::required("name", &C::name),
                        json::required("kind", &C::kind),
                        json::optional_defaulted("send_visibility", &C::send_visibility));
}

// Replaces a group with the record given, sort order included.
struct UpdateAudioGroup {
    AudioGroup group;
    friend bool operator==(const UpdateAudioGroup&, const UpdateAudioGroup&) = default;
};
template <std::same_as<UpdateAudioGroup> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("group", &Self::group));
}

// Removes a group; its member sources stay, outside any group.
struct DeleteAudioGroup {
    Uuid id;
    friend bool operator==(const DeleteAudioGroup&, const DeleteAudioGroup&) = default;
};
template <std::same_as<DeleteAudioGroup> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("id", &Self::id));
}

// Internal: puts a deleted group back with the sources that were in it.
struct RestoreAudioGroup {
    AudioGroup group;
    std::vector<Uuid> members;
    friend bool operator==(const RestoreAudioGroup&, const RestoreAudioGroup&) = default;
};
template <std::same_as<RestoreAudioGroup> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("group", &Self::group),
                        json::required("members", &Self::members));
}

}  // namespace commands

}  // namespace tandra
