#pragma once
// A small collection for the Touch Portal tests, and the outcomes of a conversion as text.

#include <map>
#include <string>

#include "base/uuid.h"
#include "import-touchportal/action_outcome.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::touchportal::testing_support {

// Scenes "Main" (showing "Nested"), "Intro" (showing "Camera"), "intro", "Nested" (showing
// "Logo" and, in a loop, "Main"); sources "Camera" (with sound, a filter "Blur" and a framing
// "Close" on its layer), "Title" (a text), "Logo" (no sound).
struct PortalCollection {
    PortalCollection();
    ModelState state;
    std::map<std::string, Uuid, std::less<>> ids;  // by name; layers as "layer:<source>"

    // The text with every "{name}" replaced by that id's text.
    std::string filled(std::string text) const;
};

// "step:<json>", "if:<json>", "note:<kind>:<message>", "covered:<message>", "nothing", "else",
// "endif", "words:<rule>:<words>", "run:<rule>", "merged" or "inline:<json>...".
std::string outcome_text(const ActionOutcome& outcome);

json::Value parsed(std::string_view text);

}  // namespace tandra::touchportal::testing_support
