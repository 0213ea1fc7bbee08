#pragma once
// The core's answers about viewers' audio that the mixer and the new-source card ask for: the
// edit commands for chosen routes, the viewer-mix plan and whether the account has Cutter+.
// The last two are core entries a core may lack: then their answers say so.

#include <QJsonArray>
#include <QJsonObject>

namespace tandra {

class CoreClient;

// The commands that give each route ({"source", "viewers", "in_vod", "stem"}) its choice; empty
// without a core, on an error or when nothing would change.
QJsonArray viewerAudioCommands(const CoreClient& client, const QJsonArray& routes);

// The set-up entries of the streaming service's audio set-up, one per mixer channel in its order:
// {"source", "kind", "name", "type_id", "send", "music", "current", "suggested"}; empty without a
// core or on an error.
QJsonArray audioSetupEntries(const CoreClient& client);
// The routing plan the collection would have with the choices ({"source", "viewers", "in_vod",
// "stem"}) applied, its stems counted when `stems`: {"routes", "sliders_used", "stems"}. Empty
// without a core or on an error; nothing is changed.
QJsonObject audioSetupPlan(const CoreClient& client, const QJsonArray& choices, bool stems);

// The viewer-mix plan of the open collection with that rung count and bitrate (0: automatic):
// {"tracks", "routes", "sliders_used", "slider_limit", ..., "rungs", "bitrate"}. Empty without a
// core, when the core answers an error or when it has no such plan.
QJsonObject viewerMixPlan(const CoreClient& client, bool stems, int rungs, int kbps);
// Whether the running core can plan the viewer mix at all.
bool viewerMixPlanned();

// {"cutter_plus": bool} and, on failure, "error". It asks the service on the calling thread:
// call it off the GUI thread. Without the core's entry: {"cutter_plus": false, "error": ...}.
QJsonObject cutterPlusStatus();

}  // namespace tandra
