#pragma once
// Where a camera source's sound comes from: its "audio_device" choice, what automatic pairing
// settled in "audio_identity", and whether the camera has sound of its own to mix.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/records/sources/audio_settings.h"
#include "model/devices/device_identity.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"

namespace tandra {

namespace audio_device_choices {
// No "audio_device" at all.
struct Unset {
    friend bool operator==(const Unset&, const Unset&) = default;
};
// Pair automatically.
struct Auto {
    friend bool operator==(const Auto&, const Auto&) = default;
};
struct Off {
    friend bool operator==(const Off&, const Off&) = default;
};
// The `id` of the chosen audio input, trimmed.
struct Chosen {
    std::string id;
    friend bool operator==(const Chosen&, const Chosen&) = default;
};
}  // namespace audio_device_choices

using AudioDeviceChoice = std::variant<audio_device_choices::Unset, audio_device_choices::Auto,
                                       audio_device_choices::Off, audio_device_choices::Chosen>;

namespace audio_identity_choices {
// Pairing has not settled anything readable yet.
struct Undecided {
    friend bool operator==(const Undecided&, const Undecided&) = default;
};
// "none": the camera has no sound of its own.
struct NoSound {
    friend bool operator==(const NoSound&, const NoSound&) = default;
};
// "device": the sound comes with the picture, on the capture device's own stream.
struct OwnStream {
    friend bool operator==(const OwnStream&, const OwnStream&) = default;
};
// The identity of the paired audio input.
struct Paired {
    DeviceIdentity identity;
    friend bool operator==(const Paired&, const Paired&) = default;
};
}  // namespace audio_identity_choices

using AudioIdentityChoice =
    std::variant<audio_identity_choices::Undecided, audio_identity_choices::NoSound,
                 audio_identity_choices::OwnStream, audio_identity_choices::Paired>;

// A "text" or "enum" value, trimmed: "auto" is Auto (case counts, so "Auto" is a device id),
// empty or "none" is Off, anything else the chosen id; a value of another kind is Off.
AudioDeviceChoice read_audio_device(const PropertyBag& props);

// The exact texts "none" and "device" (untrimmed), or an "opaque" identity object or array;
// everything else is Undecided.
AudioIdentityChoice read_audio_identity(const PropertyBag& props);

// The values that store NoSound and OwnStream.
Value audio_identity_none_value();
Value audio_identity_device_value();

// Whether a source (by its type id, audio settings and properties) is a camera with sound of its
// own to mix: a chosen input, or automatic pairing that has not settled on no sound.
bool camera_audio_device(std::string_view type_id, const std::optional<AudioSettings>& audio,
                         const PropertyBag& props);

inline AudioDeviceChoice read_audio_device(const Source& source) {
    return read_audio_device(source.props);
}
inline AudioIdentityChoice read_audio_identity(const Source& source) {
    return read_audio_identity(source.props);
}
inline bool camera_audio_device(const Source& source) {
    return camera_audio_device(source.type_id, source.audio, source.props);
}
// Whether a camera's capture is to bring the device's own sound: its sound is Automatic (a
// chosen input is the audio engine's to open, not the capture's).
inline bool camera_takes_own_sound(const Source& source) {
    return source.type_id == "tandra.camera" &&
           std::holds_alternative<audio_device_choices::Auto>(read_audio_device(source));
}

}  // namespace tandra
