#pragma once
// "Pick another…" of a capture layer's menu: the layer selected, the inspector brought up and
// its list of capture targets unfolded, scrolled into view and given the keyboard focus.

#include <QString>

#include <functional>

class QObject;

namespace tandra {

class InspectorPanel;

// Unfolds, shows and focuses the shown capture's target list; false when there is none.
bool revealCaptureTargets(InspectorPanel& inspector);

// Registers the handler for as long as `owner` lives: `select` picks the layer where the window
// shows selections (the preview), then the inspector shows it in its dock.
void installPickAnother(QObject* owner, InspectorPanel* inspector,
                        std::function<void(const QString& layerId)> select);

}  // namespace tandra
