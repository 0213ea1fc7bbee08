#include "panels/menus/menu_section_labels.h"

#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tandra {

QWidgetAction* menuSectionHeading(QMenu* menu, const QString& title, const QString& note) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 8, 12, 2);
    layout->setSpacing(0);
    auto* heading = new QLabel(title.toUpper());
    heading->setObjectName(QStringLiteral("SectionLabel"));
    layout->addWidget(heading);
    if (!note.isEmpty()) {
        auto* below = new QLabel(note);
        below->setObjectName(QStringLiteral("Muted"));
        layout->addWidget(below);
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(box);
    return action;
}

QWidgetAction* addMenuSectionLabel(QMenu* menu, const QString& title, const QString& note) {
    if (!menu->actions().isEmpty()) {
        menu->addSeparator();
    }
    QWidgetAction* action = menuSectionHeading(menu, title, note);
    action->setText(title);
    menu->addAction(action);
    return action;
}

void addPlainSectionLabel(QMenu* menu, const QString& title) {
    if (!menu->actions().isEmpty()) {
        menu->addSeparator();
    }
    auto* label = new QLabel(title.toUpper());
    label->setObjectName(QStringLiteral("SectionLabel"));
    label->setContentsMargins(12, 6, 12, 2);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(label);
    action->setText(title);
    action->setEnabled(false);
    menu->addAction(action);
}

}  // namespace tandra
