#pragma once
// Everything a text with tokens can be filled from, gathered at one moment: what the session
// variables hold, the stream information, the scene on air, the locale and the local time, with
// a fresh random token. Screenshot and replay file names are made from it.

#include <string>
#include <vector>

#include "automation/variables/session_variables.h"
#include "base/clock.h"
#include "model/text_tokens/text_tokens_format.h"

namespace tandra {

struct VariableContext {
    std::string locale;
    std::string title;  // of the studio's stream information
    std::string category;
    std::vector<std::string> tags;
    std::string scene;
    std::string random;  // new on every gathering
    SessionVariables variables;
    LocalTime now;  // the clock's local date and time, to the second
};

// Gathered in the order of its members; the category is its name as the user sees it.
VariableContext variable_context(const Clock& clock = system_clock());

}  // namespace tandra
