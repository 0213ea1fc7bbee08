#pragma once
// A capture's own sound switched on or off from the inspector, as one undoable batch. Switching
// it on notes the source first, so that the committed batch asks where its sound goes.

#include <QString>

namespace tandra {

class CoreClient;

// Sends {"cmd": "set_capture_sound", "source", "on"} under `label` (the switch's own text) when
// `on` differs from whether the source has sound now (its "audio" is an object). True when a
// batch was committed; false when nothing needed sending, without a source or when refused.
bool setCaptureSound(CoreClient& client, const QString& sourceId, bool on, const QString& label);

}  // namespace tandra
