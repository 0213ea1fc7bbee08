#pragma once
// Which application an audio-output source captures, for collections imported from OBS Studio:
// they describe it by OBS's own settings ("obs_id" and "obs_settings") instead of an
// "application" identity, so the identity is made from OBS's window description.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "json/value.h"
#include "model/state/model_state.h"
#include "model/records/sources/source.h"

namespace tandra {

// An application by its program file, kept under a source's "application" as a JSON object.
struct ApplicationIdentity {
    std::string executable;  // the file name, without folders
    std::optional<std::string> bundle_id;
    std::string name;  // shown to the user
    friend bool operator==(const ApplicationIdentity&, const ApplicationIdentity&) = default;
};
template <std::same_as<ApplicationIdentity> Self>
constexpr auto describe(json::As<Self>) {
    using A = Self;
    return json::record("ApplicationIdentity", json::required("executable", &A::executable),
                        json::optional_defaulted("bundle_id", &A::bundle_id),
                        json::required("name", &A::name));
}

// OBS's source kind of its application audio capture.
inline constexpr std::string_view obs_app_capture_id = "wasapi_process_output_capture";

// The program an audio-output source captures: the trimmed "executable" of its "application"
// object, else (only when "application" is missing or not opaque) the executable of an imported
// OBS capture's window description. None for any other source.
std::optional<std::string> application_executable(const Source& source);

// The source's "obs_id" is OBS's application audio capture.
bool is_obs_app_capture(const Source& source);

// The captured sound ignores the application's own volume slider; false unless the bool is set.
bool ignore_app_volume(const Source& source);

// The executable of OBS's window description "title:class:executable", in which "#3A" stands
// for a colon and "#22" for a number sign; nothing with fewer than three parts or an empty one.
std::optional<std::string> obs_window_executable(std::string_view window);

// {"executable": file name, "bundle_id": null, "name": file name without ".exe"} for a path
// with "/" or "\" folders.
json::Value identity_from_executable(std::string_view path);

// The identity for OBS's settings object, from its "window"; an empty object when it names none.
json::Value identity_from_obs_settings(const json::Value& obs_settings);

// Gives every imported OBS application capture without any "application" an identity made from
// its "obs_settings" (an empty object when that says nothing). Existing identities are never
// touched. The ids changed, in id order.
std::vector<Uuid> app_audio_from_imported_settings(ModelState& state);

}  // namespace tandra
