#pragma once
// Sets drawn from the snapshot: the nodes that send NDI, the source names taken (without regard to
// case), and the application-audio sources that ignore the application's own volume.

#include <set>
#include <string>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

// A camera sending only its sound is not rendered for NDI: its picture is not sent.
std::set<Uuid> ndi_sending_node_ids(const ModelState& state);

// Adds every source name, fully lower-cased, to `taken`.
void lowercase_source_names(const ModelState& state, std::set<std::string>& taken);

// Whether the source captures applications' sound: an "application" property, an
// "application_mode" of "only" or "except", or the imported process capture type.
bool is_application_audio_source(const Source& source);

// Ids (as text) of application-audio sources whose "ignore_app_volume" is the boolean true.
std::set<std::string> app_volume_ignored_source_ids(const ModelState& state);

}  // namespace tandra
