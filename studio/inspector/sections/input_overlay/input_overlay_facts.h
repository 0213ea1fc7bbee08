#pragma once
// What the core knows for an input overlay: the facts of a layout file, what the input hub can
// see of each kind of device, the connected game pads, and the picture that goes with a layout.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra::inputoverlay {

// {"keys", "mouse", "gamepad", "width", "height", "skipped"} or {"error"}.
QJsonObject layoutFacts(const QString& path);
// {"keyboard", "mouse", "gamepads"} states with their "_note" texts.
QJsonObject hubStatus();
// [{"id", "name", "player"}].
QJsonArray connectedGamepads();
// The ".png" beside the layout with its base name, or empty when there is none.
QString matchingTexture(const QString& layoutPath);

}  // namespace tandra::inputoverlay
