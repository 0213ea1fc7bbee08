#pragma once
// The text that names a chosen application in messages, and the shape tests the matchers share
// for what an identity's executable holds.

#include <string>
#include <string_view>
#include <vector>

#include "audio/application/application_process_keys.h"
#include "audio/application/identity.h"
#include "audio/application/processes/process_rules.h"

namespace tandra::audio {

// Longer than four characters, ending ".exe" in any ASCII case, with no "/" or "\".
bool is_bare_executable_name(std::string_view text);

// A desktop shortcut is named by the program it launches (its target's name, else the name its
// file or the stored name says); a Steam game stored under its window class alone by the first
// listed sound source whose name or title is that class, else "the game whose windows are ..."
// with the class; anything else by its stored name. Without a lookup the process-wide shortcut
// cache answers.
std::string application_label(const ApplicationIdentity& identity,
                              const std::vector<NamedEntry>& sound_sources = {},
                              const ShortcutLookup& lookup = {});

// The rule as messages describe it, each application named by its label. It may read desktop
// shortcuts, so it is for the application-audio thread, never the mixer.
std::string describe_labelled_rule(const ApplicationRule& rule);

}  // namespace tandra::audio
