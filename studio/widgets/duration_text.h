#pragma once
// A duration in one unit: hours or minutes when it is a whole positive number of them, else
// seconds ("1 hour", "90 minutes", "1.5 seconds").

#include <QString>
#include <QtGlobal>

namespace tandra {

QString durationText(qint64 ms);

}  // namespace tandra
