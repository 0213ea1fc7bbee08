#pragma once
// What the mixer's checks share: one source added the way a user adds it, the strips of the
// vertical view with the height they cannot shrink below, and a panel brought to the front.

#include <QList>
#include <QString>

class QFrame;
class QWidget;

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

struct HookFrame;

// Adds a source of `typeId` named after `wanted` (a name nothing uses yet) to the edited scene as
// one undoable "Add <wanted>" step; its device is `device`, except for a media clip, which has
// none. The new source's id, empty when the step was refused.
QString addCheckSource(CoreClient& client, const char* typeId, const QString& wanted, const QString& device);

// The strips shown inside the scroll area's content, left to right.
QList<QFrame*> collectMixerStrips(QWidget* content);
// The tallest of the strips' smallest heights (their minimum size or its hint, the larger); 0
// without strips.
int stripsSmallestHeight(QWidget* content);

// Brings the main window's panel to the front (shown, raised); nothing without it.
void raisePanel(HookFrame& frame, const QString& id);

}  // namespace tandra::selftest
