#pragma once
// "--app-audio-picker <fixture file | live>" in a picture run: the Layers panel's chooser of an
// application's sound opens at the bottom-right corner of the screen's work area, over the fixture's
// running and installed applications (the computer's own for "live"). Once its lists are in, the
// popup is pictured and checked: a titled tool window inside the work area, "Browse…" and "Done"
// shown, nothing to pick for a search that matches nothing, the rows the fixture expects; with a
// fixture, picking "Fortnite" then "ARC Raiders" makes one application-sound source and points it
// at the second. Pictures at the "--snapshot" path and beside it ("-search", "-chosen"); one
// "app-audio-picker:" line; 0 passed, 6 failed, 5 when the panel or the fixture file is missing.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "selftest/registry.h"

namespace tandra {
class StateReaders;
}

namespace tandra::selftest {

// The ids of the sources that follow an application, in the collection's order.
QStringList applicationSourceIds(const StateReaders& state);
// A picture beside `path`: its folder, its complete base name, `tag` and its suffix
// ("shots/picker.png" and "-search." give "shots/picker-search.png").
QString pickerPictureBeside(const QString& path, const QString& tag);

HookRow appAudioPickerHook();

}  // namespace tandra::selftest
