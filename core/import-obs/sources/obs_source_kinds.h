#pragma once
// Which studio source type stands for each kind of source OBS Studio writes into its scene
// collections, and in which form the OBS settings of that kind are carried over. The one table
// of OBS kind ids: every reader of OBS files asks here.

#include <cstdint>
#include <string>
#include <string_view>

namespace tandra {

enum class ObsKindStatus : uint8_t {
    shown,        // the studio shows the source now
    pending,      // kept with its settings; shown once the studio has that type
    placeholder,  // a kind the studio does not know, kept as "obs." + its id
};

// How the OBS settings of a kind ride along in the new source's properties.
enum class ObsSettingsForm : uint8_t {
    scrubbed,  // a copy without secret-looking values, and the kind as "obs_id"
    raw,       // read as they are by the kind's conversion; the carried copy is scrubbed too
    own,       // nothing carried: the kind's own properties are all that is kept
};

struct ObsKind {
    std::string type_id;
    ObsKindStatus status = ObsKindStatus::shown;
    ObsSettingsForm settings = ObsSettingsForm::scrubbed;
    bool keeps_obs_id = true;
    friend bool operator==(const ObsKind&, const ObsKind&) = default;
};

// Exact, case-sensitive; any id the table does not list (the empty one included) gives
// "obs." + id as a placeholder with scrubbed settings.
ObsKind studio_type_for_obs_kind(std::string_view obs_id);

}  // namespace tandra
