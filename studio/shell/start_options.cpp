#include "shell/start_options.h"

#include <QDebug>
#include <QDockWidget>

#include "selftest/harness/switches.h"
#include "window/dock_layer.h"
#include "window/main_window.h"

namespace tandra::startoptions {

std::optional<int> apply(MainWindow& window, const QStringList& arguments) {
    const QString layer = selftest::switchValue(arguments, QStringLiteral("--select"));
    if (!layer.isEmpty() && !window.selectLayerNamed(layer)) {
        qWarning().noquote() << "select: no layer named" << layer << "in the edited scene";
        return 4;
    }
    const QString panelId = selftest::switchValue(arguments, QStringLiteral("--dock"));
    if (!panelId.isEmpty()) {
        QDockWidget* panel = window.docks() ? window.docks()->panel(panelId) : nullptr;
        if (panel == nullptr) {
            qWarning().noquote() << "dock: no panel" << panelId;
            return 7;
        }
        panel->show();
        panel->raise();
    }
    const QString workspace = selftest::switchValue(arguments, QStringLiteral("--workspace"));
    if (!workspace.isEmpty() && !window.applyLayoutIfKnown(workspace)) {
        qWarning().noquote() << "workspace: no workspace named" << workspace;
        return 17;
    }
    if (selftest::hasSwitch(arguments, QStringLiteral("--maximized"))) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
    return std::nullopt;
}

}  // namespace tandra::startoptions
