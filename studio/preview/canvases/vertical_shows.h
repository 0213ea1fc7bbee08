#pragma once
// What the vertical canvas shows: the main canvas's scene on air, or one scene it stays on.

#include <QString>

class QMenu;

namespace tandra {

class CoreClient;

// "Vertical shows: scene on air", or "Pinned: " and the scene the vertical canvas stays on.
QString verticalShowsText(const CoreClient& core);
// The choices, made afresh: follow the scene on air, or stay on one of the collection's scenes
// (the current one checked). Choosing one sends it to the core.
void fillVerticalShowsMenu(QMenu* menu, CoreClient& core);
// "Remove vertical layout" for a scene with a layout of its own on the vertical canvas (after a
// separator when the menu has entries); it removes that layout in one undoable step, and the
// scene shows its horizontal layers fitted there again. Nothing for a scene without one.
void addRemoveVerticalLayout(QMenu* menu, CoreClient& core, const QString& sceneId);

}  // namespace tandra
