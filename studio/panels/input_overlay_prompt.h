#pragma once
// After an input overlay was added: whether it needs input from other programs (keys a layout
// shows, or the mouse) that this system doesn't let the studio read yet, and what the user is
// told then.

#include <QJsonObject>
#include <QString>

namespace tandra {

// `layout` is what the core read from the layout file ({"keys", "mouse", ...}); `status` the
// input hub's ({"keyboard", "mouse", their notes}). Empty when the overlay needs nothing it
// can't have.
QString inputOverlayPermissionText(const QJsonObject& layout, const QJsonObject& status);

}  // namespace tandra
