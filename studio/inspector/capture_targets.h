#pragma once
// What a capture can show now, from the studio's shared capture lists (listed on a pool thread):
// the displays, or the windows with the one the stored window is found as marked, as the core
// matches it under the capture's own way of finding it.

#include <QJsonArray>
#include <QJsonObject>

#include "capture/capture_lists.h"

namespace tandra {

// Displays as the core lists them; windows as {"window","title","exe","label","matched","game"}.
QJsonArray captureTargetList(const QJsonObject& source, const capture::Lists& lists);

}  // namespace tandra
