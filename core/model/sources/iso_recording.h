#pragma once
// Whether a source is recorded on its own beside the programme: its picture, its sound, and
// whether the picture is held to the canvas size. Read from the source's own properties.

#include <string_view>

#include "model/records/sources/source.h"

namespace tandra {

struct IsoRecordingSettings {
    bool iso_record = false;
    bool iso_audio = false;
    bool iso_cap_canvas = false;
    friend bool operator==(const IsoRecordingSettings&, const IsoRecordingSettings&) = default;
};

// The types whose picture can be recorded alone, plug-in sources ("plugin.") included.
bool iso_capable_type(std::string_view type_id);

// Each flag is true only for a bool property set to true; `iso_record` also needs a capable type.
IsoRecordingSettings iso_recording_settings(const Source& source);

}  // namespace tandra
