#pragma once
// What was on air while live, as the live-recovery record keeps it, and the commands that put it
// back: each canvas's program scene, the preview scene, the vertical canvas and the scene pinned
// on it, and whether each layer of the scenes on air was shown.

#include <QJsonArray>
#include <QJsonObject>

namespace tandra {
class StateReaders;
}

namespace tandra::liverecovery {

// {"programs": {canvas id: scene id}, "preview": scene id or "", "vertical_canvas": id or "",
// "pinned": scene id or "", "visible": {item id: bool}} of the collection now.
QJsonObject onAirSnapshot(const StateReaders& readers);
// The commands, only for what differs now, in this order: "set_program" per canvas that still
// exists with its recorded scene still there; "set_preview"; "set_canvas_program" for the same
// vertical canvas when its pinned scene differs; "set_item_visible" (no animation) per layer
// still there whose visibility differs. Empty when nothing was recorded.
QJsonArray putBackCommands(const QJsonObject& onAir, const StateReaders& readers);

}  // namespace tandra::liverecovery
