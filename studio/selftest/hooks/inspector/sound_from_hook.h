#pragma once
// "--sound-from-check <folder>": a new game capture with its own sound starts on "Automatic" with
// the app picker hidden; once one app is chosen for it through the core client, the "Sound from"
// dropdown shows that choice, the picker shows, and no wrapping text of the inspector is cut off.
// Pictures of the inspector's lower end before and after; one verdict line; 0 when every
// expectation held, else 11 (13 when the game capture can't be added, 11 without its controls).

#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QScrollArea;
class QWidget;

namespace tandra::selftest {

// The wrapping check boxes and word-wrapped labels below `page` shorter than their height for
// their width: "<class> \"<name>\" is <h> px tall, needs <d> at its width <w>".
QStringList cutOffTexts(const QWidget& page);
// Saves the lower end of the area's content (from 10 px above the view's top), scrolled to the end.
bool scrollShot(QScrollArea& area, const QString& path);

HookRow soundFromHook();

}  // namespace tandra::selftest
