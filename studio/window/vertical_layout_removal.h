#pragma once
// Taking the vertical canvas's own layouts away from every scene at once: each scene then shows
// its horizontal layout there again, fitted. One question first, then one undoable step.

#include <QJsonArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace tandra {
class CoreClient;
}

namespace tandra::verticalmenu {

// The scenes with a layout of their own on the vertical canvas, in scene order; none without
// a vertical canvas.
QStringList scenesWithLayout(const CoreClient& core);
// The question asked before `scenes` scenes lose their vertical layouts.
QString removeQuestion(int scenes);
// One "remove_layout" per scene that has a vertical layout, then the release of the sources
// the removed layers showed; empty when nothing is to be removed.
QJsonArray removeLayoutCommands(const CoreClient& core, const QStringList& sceneIds);
// Asks over `parent`, then removes every vertical layout in one edit; true when it was
// committed. No question and false when no scene has one.
bool removeAllLayouts(CoreClient& core, QWidget* parent);

}  // namespace tandra::verticalmenu
