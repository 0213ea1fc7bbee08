#pragma once
// The flat tool buttons of the automation list and of the step rows, and the menus they open.

#include <QString>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace tandra {

// A new button without parent: the themed icon of `iconName` (not accented) when it is not empty,
// `text` when it is not empty, always the tool tip; icon only, text only, or text beside the icon.
QToolButton* makeToolButton(const QString& iconName, const QString& text, const QString& toolTip);

// Shows `menu` below `button` and gives the entry chosen, or null. An entry triggered while the
// menu is open (a shortcut, a test) counts too, though the menu's own loop wouldn't return it.
QAction* chooseBelow(QMenu& menu, QWidget* button);

}  // namespace tandra
