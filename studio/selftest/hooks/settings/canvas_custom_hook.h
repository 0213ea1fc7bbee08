#pragma once
// "--canvas-custom <folder>": the canvas menus of the header bar driven as a user would, every menu
// and dialog answered by a poller armed before the click that opens it: a custom main canvas size
// and the shape question, undo, three custom frame rates, the vertical canvas's presets and custom
// size from the settings menu's "Video" submenu. After each action the menus and the core's state
// are compared with what they must show; pictures of the menus, dialogs and window go into the
// folder. One summary line; 0 when every check held, 6 otherwise, 5 without the header buttons.

#include <QString>
#include <QStringList>

#include "selftest/registry.h"

class QMenu;

namespace tandra::selftest {

// The texts of the menu's entries in order, " [x]" after a checked one, separators left out.
QStringList menuEntryTexts(const QMenu* menu);

HookRow canvasCustomHook();

}  // namespace tandra::selftest
