#pragma once
// The seams through which the stream-info automation, the emote picker and the raids reach the
// chat control's open connections: each asks the control it is given for the connections of one
// platform at call time and makes its platform requests on copies of them, so no platform
// request runs under a platform's lock and a connection closed meanwhile only fails its request.

#include <functional>
#include <memory>
#include <string>

#include "chat/workers/api_call.h"

namespace tandra {
struct StreamInfoPlatforms;
struct ViewerCountSources;
}  // namespace tandra

namespace tandra::chat {

class ChatControl;
class EmoteCollectionSources;
class OrbiskEmoteCatalog;
class PickerConnections;
class RaidConnections;
class ServiceEmoteStore;

// The control the seams act through (the process's: the one the open cores share).
using ControlSource = std::function<std::shared_ptr<ChatControl>()>;

struct ControlLinks {
    ControlSource control;
    // The emote-service sets the picker adds to a platform's own (none: no such sets).
    const ServiceEmoteStore* emotes = nullptr;
    // The service's emote catalogue, whose relayed 7TV set is the service chat's (none: no such
    // set), loaded from the control's service API base.
    OrbiskEmoteCatalog* catalog = nullptr;
    // Kick's web site, where a channel's emote page is read.
    std::string kick_web_base = "https://kick.com";
    ApiRoad kick_web_road;
};

// Twitch's, Kick's, YouTube's and Owncast's operations of the stream-info table.
void fill_stream_info_platforms(StreamInfoPlatforms& platforms, const ControlLinks& links);
std::shared_ptr<RaidConnections> control_raid_connections(ControlLinks links);
std::shared_ptr<PickerConnections> control_picker_connections(ControlLinks links);
std::shared_ptr<EmoteCollectionSources> control_emote_sources(ControlLinks links);
// The viewer totals of Owncast's, Kick's, Twitch's and YouTube's open connections.
ViewerCountSources live_viewer_totals(const ControlLinks& links);

// Installs them all for the process (once: they ask `links.control` at every call).
void install_control_links(const ControlLinks& links);

}  // namespace tandra::chat
