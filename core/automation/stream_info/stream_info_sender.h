#pragma once
// Sending one title, category and tag set to a list of platforms, and the Orbisk service's
// stream information the studio last read (its inbox). Sending runs on the caller's thread and
// blocks for each platform in turn; no lock is held while a platform is asked.

#include <optional>
#include <string>
#include <vector>

#include "answers/parsed/stream_info.h"
#include "automation/stream_info/stream_info.h"
#include "automation/stream_info/stream_info_platforms.h"
#include "json/value.h"

namespace tandra {

// One member per platform key: {"ok": true, "notes": [...]} when the platform took it (or
// already showed it: the last note is "already set"), {"error": text, "notes"?: [...]} when
// not. Orbisk's success adds "stored", the service's answer. `orbisk_extras` ("description",
// "languages", "sessionTags", "extras_changed") go to Orbisk only.
json::Value send_stream_info(const StreamInfoPlatforms& platforms,
                             const stream_automation::StreamInfo& info,
                             const std::vector<std::string>& keys,
                             const std::optional<json::Value>& orbisk_extras, bool send_tags);

// ---- The Orbisk inbox: the last stream info read from the service ----

StreamInfoSeen orbisk_platform_report(const orbisk::StreamInfo& report);
std::optional<orbisk::StreamInfo> held_orbisk_stream_info();
// Keeps the report and notes it as the "orbisk" reading; the change noted, or none. While the
// studio's own update is under way the report is parked and noted when it ends.
std::optional<SeenChange> note_orbisk_stream_info(const orbisk::StreamInfo& report);
// {"categoryName", "categorySlug", "coverUrl", "description", "languages", "sessionTags", "title"}.
json::Value orbisk_stream_info_to_json(const orbisk::StreamInfo& report);

}  // namespace tandra
