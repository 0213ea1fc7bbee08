#pragma once
// The small upper-case headings that divide long menus into groups, each below a separator
// (none above the first). The style sheet styles them through the object name "SectionLabel".

#include <QString>

class QMenu;
class QWidgetAction;

namespace tandra {

// The heading alone, an action of `menu` not yet added to it and without a text: for menus that
// place their own separators.
QWidgetAction* menuSectionHeading(QMenu* menu, const QString& title, const QString& note = {});

// The heading the front end uses across its menus; an enabled widget action, with the note
// (when given) under the heading.
QWidgetAction* addMenuSectionLabel(QMenu* menu, const QString& title, const QString& note = {});
// The add menu's heading: a disabled entry that cannot be hovered or triggered.
void addPlainSectionLabel(QMenu* menu, const QString& title);

}  // namespace tandra
