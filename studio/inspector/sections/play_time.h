#pragma once
// A playback position as clock text: "m:ss" below an hour, "h:mm:ss" from an hour on; negative
// counts as 0 and the fraction of a second is dropped.

#include <QString>

namespace tandra {

QString formatPlayTime(qint64 ms);

}  // namespace tandra
