#include "automation/widgets/tool_button.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "theme/theme_manager.h"

namespace tandra {

QToolButton* makeToolButton(const QString& iconName, const QString& text, const QString& toolTip) {
    auto* button = new QToolButton;
    if (!iconName.isEmpty()) {
        button->setIcon(ThemeManager::instance().icon(iconName));
    }
    if (!text.isEmpty()) {
        button->setText(text);
    }
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    if (text.isEmpty()) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else if (!iconName.isEmpty()) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return button;
}

QAction* chooseBelow(QMenu& menu, QWidget* button) {
    QAction* chosen = nullptr;
    for (QAction* action : menu.actions()) {
        QObject::connect(action, &QAction::triggered, &menu, [&chosen, &menu, action] {
            chosen = action;
            menu.close();
        });
    }
    QAction* picked = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
    return chosen != nullptr ? chosen : picked;
}

}  // namespace tandra
