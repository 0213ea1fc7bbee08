#pragma once
// A layer as the renderer draws it at this moment. While a move runs, the core stores where it
// ends in the item's own "placement" and "crop" and where it began in "motion"; the renderer
// draws it part-way. The front end asks the core for the values at the current millisecond, so
// both share one easing.

#include <QJsonObject>
#include <QtGlobal>

namespace tandra {

// The item unchanged when it is at rest or its move is over; otherwise a copy whose "placement"
// and "crop" are the values now and which has no "motion". When the core cannot read the item
// it stays as stored.
QJsonObject itemNow(const QJsonObject& item);

// True while a move of the layer or its show or hide (its "reveal") runs at `nowMs`.
bool itemAnimating(const QJsonObject& item, qint64 nowMs);

}  // namespace tandra
