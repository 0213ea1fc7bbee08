#include "window/permissions_and_updates.h"

#include <QGuiApplication>

#include "core/core_client.h"
#include "library/plugin_updates.h"
#include "settings/permissions/permissions.h"
#include "settings/permissions/permissions_dialog.h"
#include "sources/tandra_files.h"
#include "window/chrome/session_banner.h"
#include "window/header_bar.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra {
namespace {

// What the window's own controls run, for a core that can't say what keeps it on air.
QString controlsOnAir(const MainWindow& window) {
    const LiveControl* live = window.live();
    if (live == nullptr) {
        return {};
    }
    if (live->isLive()) {
        return QStringLiteral("live");
    }
    if (live->isRecording()) {
        return QStringLiteral("recording");
    }
    return live->replayOn() ? QStringLiteral("replay buffer") : QString();
}

}  // namespace

void wirePermissionsAndPluginUpdates(MainWindow& window, CoreClient& core) {
    permissions::reportToCore(core.handle());
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &window,
                     [&core](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             permissions::reportToCore(core.handle());
                         }
                     });
    QObject::connect(window.headerBar(), &HeaderBar::permissionsRequested, &window, [&window, &core] {
        PermissionsDialog dialog(core, false, &window);
        dialog.exec();
    });

    SessionBanner* banner = window.pluginUpdatesBanner();
    PluginUpdates::Banner hooks;
    if (banner != nullptr) {
        hooks.show = [banner](const QString& title, const QString& detail, const QString& action) {
            banner->setAction(action);
            banner->showMessage(title, detail);
        };
        hooks.hide = [banner] { banner->hide(); };
    }
    auto* updates = new PluginUpdates(
        std::move(hooks), [&window](const QString& text, int msec) { window.showToast(text, msec); },
        &window);
    if (banner != nullptr) {
        QObject::connect(banner, &SessionBanner::actionClicked, updates, &PluginUpdates::restartAll);
    }
    updates->setBusyReason([&window] {
        const QString reason = pluginupdates::busyReason();
        return reason.isEmpty() ? controlsOnAir(window) : reason;
    });
    window.files()->setPluginUpdates(updates);
}

}  // namespace tandra
