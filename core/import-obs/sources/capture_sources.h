#pragma once
// Window, game, display and application sound captures: the few properties and report facts a
// capture's OBS settings give beyond the settings carried along.

#include "import-obs/source_turn.h"

namespace tandra {

// Does nothing for kinds that are no capture.
void convert_capture_source(SourceTurn& turn);

// The application an OBS window identifier ("title:class:executable", with "#3A" for ":" and
// "#22" for "#" inside a part) names: {"bundle_id": null, "executable", "name"}, or an empty
// object when it names none.
json::Value application_from_obs_window(std::string_view window);

}  // namespace tandra
