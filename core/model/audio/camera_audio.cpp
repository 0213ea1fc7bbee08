#include "model/audio/camera_audio.h"

#include <type_traits>
#include <utility>

#include "base/unicode.h"

namespace tandra {

AudioDeviceChoice read_audio_device(const PropertyBag& props) {
    using namespace audio_device_choices;
    const Value* value = find_property(props, "audio_device");
    if (value == nullptr) {
        return Unset{};
    }
    const std::optional<std::string_view> text = as_text(*value);
    if (!text) {
        return Off{};
    }
    const std::string_view trimmed = trim_white_space(*text);
    if (trimmed.empty() || trimmed == "none") {
        return Off{};
    }
    if (trimmed == "auto") {
        return Auto{};
    }
    return Chosen{std::string(trimmed)};
}

AudioIdentityChoice read_audio_identity(const PropertyBag& props) {
    using namespace audio_identity_choices;
    if (const PropertyText* text = property_if<ValueKind::text>(props, "audio_identity")) {
        if (text->text == "none") {
            return NoSound{};
        }
        if (text->text == "device") {
            return OwnStream{};
        }
        return Undecided{};
    }
    if (const PropertyOpaque* opaque = property_if<ValueKind::opaque>(props, "audio_identity")) {
        if (!opaque->value.is_object() && !opaque->value.is_array()) {
            return Undecided{};
        }
        // An identity that no longer reads is as good as none: pairing runs again.
        if (auto identity = json::read_value<DeviceIdentity>(opaque->value)) {
            return Paired{std::move(*identity)};
        }
    }
    return Undecided{};
}

Value audio_identity_none_value() {
    return Value{PropertyText{"none"}};
}

Value audio_identity_device_value() {
    return Value{PropertyText{"device"}};
}

bool camera_audio_device(std::string_view type_id, const std::optional<AudioSettings>& audio,
                         const PropertyBag& props) {
    if (type_id != "tandra.camera" || !audio) {
        return false;
    }
    return std::visit(
        [&](const auto& choice) {
            using C = std::decay_t<decltype(choice)>;
            if constexpr (std::is_same_v<C, audio_device_choices::Chosen>) {
                return true;
            } else if constexpr (std::is_same_v<C, audio_device_choices::Auto>) {
                return !std::holds_alternative<audio_identity_choices::NoSound>(
                    read_audio_identity(props));
            } else {
                return false;
            }
        },
        read_audio_device(props));
}

}  // namespace tandra
