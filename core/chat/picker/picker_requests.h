#pragma once
// The emote picker's one request: {"op": ...} answered with one JSON object, a problem included
// ({"error": text}). "load" gathers a platform's sources (the preview stored for it, else its open
// chat, always with the emote services' sets), builds its tab from them and the caller's
// preferences and caches both; "tab" rebuilds from the cached sources; "search" looks through
// the cached tabs; "use" and "favourite" give back the changed preferences; "insertion" is the
// text a pick puts into the message box; "platforms" lists the chats that run.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chat/picker/picker_connections.h"
#include "chat/records/emote_picker_records.h"
#include "json/value.h"

namespace tandra::chat {

// The note of an Owncast tab whose emote pictures are not https addresses of public hosts (a
// server reached over http, or on the home network): chat pictures never come from those.
inline constexpr std::string_view owncast_pictures_refused =
    "Owncast: this server's emote pictures aren't on a public https address, so they show as "
    "their names (chat pictures only come over https)";

json::Value emote_picker_request(const json::Value& request, PickerConnections& connections);
// With the process's connections.
json::Value emote_picker_request(const json::Value& request);

// A platform's tab from its sources and the preferences.
PickerTab build_emote_tab(std::string_view platform, const std::vector<json::Value>& sources,
                          const Prefs& prefs);

// The sources "load" uses for the platform, in order.
std::vector<json::Value> gather_picker_sources(std::string_view platform,
                                               PickerConnections& connections);

// Replaces the preview sources "load" prefers for the platform.
void store_picker_preview(const std::string& platform, std::vector<json::Value> sources);

// The member's text (empty included) when the value is an object holding a string there.
std::optional<std::string> picker_text_member(const json::Value& value, std::string_view key);

}  // namespace tandra::chat
