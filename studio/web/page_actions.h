#pragma once
// The two actions of a browser source ("Reload page" and "Interact…"), as menu entries for a
// layer's context menu and as tool buttons for a settings form. The reload goes through the one
// handler the main window installs; Interact opens the Interact window.

#include <QIcon>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace tandra {

namespace webreload {

// True when the core found the page and reloaded it.
using Handler = std::function<bool(const QString& sourceId)>;

// Only the type "tandra.browser" itself, in its letter case, without spaces.
bool isBrowserType(const QString& typeId);
void setHandler(Handler handler);
bool available();
// Reloads through the handler, the answer ignored; nothing for an empty id or without a handler.
void reload(const QString& sourceId);
// The handler's answer: false for an empty id or without a handler.
bool reloaded(const QString& sourceId);
// Null, adding nothing, for a source of another type; enabled while a handler is installed.
QAction* menuAction(QMenu* menu, const QString& typeId, const QString& sourceId, const QIcon& icon);
QToolButton* button(const QIcon& icon, QWidget* parent);

}  // namespace webreload

namespace webinteract {

QAction* menuAction(QMenu* menu, const QString& typeId, const QString& sourceId,
                    const QString& name, QWidget* widget);
QToolButton* button(QWidget* parent);

}  // namespace webinteract

}  // namespace tandra
