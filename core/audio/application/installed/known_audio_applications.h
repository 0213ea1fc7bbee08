#pragma once
// The installed-program list of the application-audio chooser: well-known audio programs (music
// players, voice chat, browsers) first, and each half ordered by name.

#include <utility>
#include <vector>

#include "audio/application/application_listing.h"

namespace tandra::audio {

// The known audio programs, then the others, each in the order given. A program is known by its
// executable's file name or its bundle id, both lower-cased.
std::pair<std::vector<ListedApplication>, std::vector<ListedApplication>> split_known_audio_apps(
    std::vector<ListedApplication> entries);

// Whether `a` goes before `b`: their lower-cased names byte by byte. Equal names keep their
// order under a stable sort.
bool compare_installed_names(const ListedApplication& a, const ListedApplication& b);

}  // namespace tandra::audio
