#pragma once
// What the virtual camera sends: what is on air, or one scene whatever is on air. The header
// bar's camera button offers the choice on a right click and names it in its tooltip.

#include <QString>

class QMenu;

namespace tandra {

class CoreClient;

namespace cameramenu {

// Appends the "Camera sends" section: "What's on air" and one entry per scene, exactly one of
// them checked as the pulled state has it; choosing one sends it as an undoable edit.
void addSendsSection(QMenu* menu, CoreClient& core);
// The current choice in words.
QString sendsLabel(const CoreClient& core);

}  // namespace cameramenu
}  // namespace tandra
