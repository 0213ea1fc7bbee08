#pragma once
// What a capture source captures, read from its settings: the capture identity by which the edit
// bus and the C interface find other sources that capture the same display, window, game, camera
// or audio device. Settings imported from another streaming program stay whole in the opaque
// property "obs_settings"; where a source lacks a key of its own, the identity falls back to the
// imported one (never for a camera).

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/records/values/property_bag.h"

namespace tandra {

// Each alternative in a namespace of its own: `Window` and `Display` are common words.
namespace capture_identities {
struct Display {
    std::string id;
    friend bool operator==(const Display&, const Display&) = default;
};
// Both texts case-folded, so "GAME.EXE" and "game.exe" are one program.
struct Window {
    std::string executable;  // the file name alone, without its folder
    std::string title;
    friend bool operator==(const Window&, const Window&) = default;
};
struct AnyFullscreen {
    friend bool operator==(const AnyFullscreen&, const AnyFullscreen&) = default;
};
struct Camera {
    std::string device;  // lower-cased
    friend bool operator==(const Camera&, const Camera&) = default;
};
struct AudioInput {
    std::string device;  // as stored, trimmed
    friend bool operator==(const AudioInput&, const AudioInput&) = default;
};
}  // namespace capture_identities

using CaptureIdentity = std::variant<capture_identities::Display, capture_identities::Window,
                                     capture_identities::AnyFullscreen, capture_identities::Camera,
                                     capture_identities::AudioInput>;

// The trimmed text of an "enum", "text" or "path" property; none when the key is missing, of
// another kind, or blank. A view into the bag.
std::optional<std::string_view> text_setting(const PropertyBag& bag, std::string_view key);

// The trimmed text of the JSON-string member `member` of the "obs_settings" object; none when
// there is no such opaque object, the member is missing or no string, or it is blank.
std::optional<std::string_view> imported_setting_text(const PropertyBag& bag,
                                                      std::string_view member);

// For "tandra.camera", "tandra.audio_input", "tandra.game_capture", "tandra.window_capture" and
// "tandra.display_capture" (compared whole); none for any other type and when no key gives a text.
std::optional<CaptureIdentity> capture_identity(std::string_view type_id, const PropertyBag& bag);

// A window text "title:class:executable", each field with ":" written "#3A" and "#" written
// "#22". Gives none with fewer than three fields or a blank executable field. The class and any
// further fields take no part.
std::optional<capture_identities::Window> window_identity_from_text(std::string_view text);

// The unescaped, trimmed executable field of a window text (with its folders), or none.
std::optional<std::string> window_text_executable(std::string_view text);

// Upper case, then lower case, both by the full mappings: "Straße" and "STRASSE" meet.
std::string case_fold_capture_text(std::string_view text);

}  // namespace tandra
