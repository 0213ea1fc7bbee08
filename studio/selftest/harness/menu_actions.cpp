#include "selftest/harness/menu_actions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "selftest/harness/switches.h"
#include "theme/theme_manager.h"

namespace tandra::selftest {

void rightClickAtCentre(QWidget* target, QObject* context, std::function<void(QMenu*)> use,
                        const QString& objectName) {
    QTimer::singleShot(500, context, [use = std::move(use), objectName] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu && !objectName.isEmpty() && menu->objectName() != objectName) {
            menu = nullptr;  // another window's menu: not acted on
        }
        use(menu);
        if (menu) {
            menu->close();
        }
    });
    emit target->customContextMenuRequested(QPoint(target->width() / 2, target->height() / 2));
}

QAction* findActionByText(const QWidget* widget, const QString& text) {
    if (!widget) {
        return nullptr;
    }
    for (QAction* action : widget->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

bool armThemeThen(const QStringList& arguments) {
    const QString id = switchValue(arguments, QStringLiteral("--theme-then"));
    if (id.isEmpty()) {
        return false;
    }
    const bool delayGiven = !switchValue(arguments, QStringLiteral("--theme-then-after")).isEmpty();
    const int delay = delayGiven ? switchNumber(arguments, QStringLiteral("--theme-then-after")) : 400;
    QTimer::singleShot(delay, [id] { ThemeManager::instance().apply(id); });
    return true;
}

double uniformBetween(QRandomGenerator& random, double low, double high) {
    const double unit = double(random.generate64() >> 11) * 0x1.0p-53;
    return unit * (high - low) + low;
}

bool looksGreen(const QColor& color) {
    return color.green() > 150;
}

}  // namespace tandra::selftest
