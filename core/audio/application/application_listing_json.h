#pragma once
// The application list as the front end receives it.

#include <expected>

#include "audio/application/application_listing.h"
#include "audio/application/installed/installed_index.h"
#include "base/error.h"
#include "json/value.h"

namespace tandra::audio {

// "executable_name", "game", "has_audio", "icon", "identity", "producing_audio", "running" and
// "windowed"; whether the line is a system process is not written.
json::Value listed_application_to_json(const ListedApplication& line);

// {"applications": [...], "background": [...], "error": null}, or both lists empty and the
// enumeration's error text.
json::Value application_listing_answer(const std::expected<ApplicationListing, Error>& listing);

// {"installed": [...], "suggested": [...]}: the installed-program index.
json::Value installed_index_answer(const InstalledIndex& index);

}  // namespace tandra::audio
