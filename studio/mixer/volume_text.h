#pragma once
// A volume the user types into the mixer: a percentage of the fader's travel ("50%"), a gain in
// decibels ("-6", "-6 dB", "-6,0"), or silence ("-inf", "-∞ dB").

#include <QJsonValue>
#include <QString>

namespace tandra {

// True with the gain (snapped to the fader's travel, never above 0 dB, null for silence) written
// to `gain` when the text is a volume; false and `gain` untouched otherwise.
bool parseVolumeText(const QString& text, QJsonValue& gain);

}  // namespace tandra
