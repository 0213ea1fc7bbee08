#include "selftest/hooks/mixer/monitor_when_check.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include "core/core_client.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/mixer/check_sources.h"
#include "window/dock_layer.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

QString mixerSaid(const char* text) {
    return QCoreApplication::translate("MixerPanel", text);
}

// The first headphones choice of that name that belongs to a source.
QAction* findMonitorWhenAction(QWidget* within, const char* choice) {
    const QString name = QStringLiteral("MonitorWhen-%1").arg(QLatin1String(choice));
    for (QAction* action : within->findChildren<QAction*>(name)) {
        if (!action->property("source").toString().isEmpty()) {
            return action;
        }
    }
    return nullptr;
}

QString monitorWhenOf(const CoreClient& client, const QString& sourceId) {
    return client.readers().source(sourceId).value("audio").toObject().value("monitor_when").toString(QStringLiteral("setting"));
}

void runMonitorWhen(CoreClient& client, QWidget* window) {
    QStringList failures;
    if (!CoreClient::headphonesOnAir()) {
        failures << QStringLiteral("a fresh install starts with Headphones play only what's on air on");
    }
    QPointer<QAction> setting = findMonitorWhenAction(window, "setting");
    QPointer<QAction> always = findMonitorWhenAction(window, "always");
    QPointer<QAction> onAir = findMonitorWhenAction(window, "on_air");
    if (!setting || !always || !onAir) {
        qInfo().noquote() << "monitor-when: FAIL no headphones menu choices";
        endRun(11);
        return;
    }
    const QString source = onAir->property("source").toString();
    auto value = [&] { return monitorWhenOf(client, source); };
    auto expect = [&failures](bool holds, const QString& text) {
        if (!holds) {
            failures << text;
        }
    };
    auto text = [](const QPointer<QAction>& action) { return action ? action->text() : QString(); };
    auto checked = [](const QPointer<QAction>& action) { return action && action->isChecked(); };
    auto trigger = [](const QPointer<QAction>& action) {
        if (action) {
            action->trigger();
        }
        QApplication::processEvents();
    };
    const QString onlyOnAir = mixerSaid("only while on air");
    expect(value() == QLatin1String("setting"), QStringLiteral("a new source starts on the Audio setting (has %1)").arg(value()));
    expect(checked(setting) && !checked(always) && !checked(onAir), QStringLiteral("the menu shows it"));
    expect(text(setting).contains(onlyOnAir), QStringLiteral("the setting's label says it's on: %1").arg(text(setting)));
    trigger(onAir);
    expect(value() == QLatin1String("on_air"), QStringLiteral("Only while on air sets on_air (has %1)").arg(value()));
    expect(checked(onAir) && !checked(setting), QStringLiteral("and is checked"));
    trigger(always);
    expect(value() == QLatin1String("always"), QStringLiteral("Always sets always (has %1)").arg(value()));
    client.undo();
    QApplication::processEvents();
    expect(value() == QLatin1String("on_air"), QStringLiteral("undo goes back to on_air (has %1)").arg(value()));
    trigger(setting);
    expect(value() == QLatin1String("setting"), QStringLiteral("Use the Audio setting goes back to it (has %1)").arg(value()));
    client.setHeadphonesOnAir(false);
    QApplication::processEvents();
    expect(!QSettings().value(QStringLiteral("audio/headphones_on_air")).toBool(), QStringLiteral("the setting is saved off"));
    expect(text(setting).contains(mixerSaid("always")), QStringLiteral("the setting's label follows it: %1").arg(text(setting)));
    client.setHeadphonesOnAir(true);
    QApplication::processEvents();
    expect(text(setting).contains(onlyOnAir), QStringLiteral("and back: %1").arg(text(setting)));
    if (failures.isEmpty()) {
        qInfo().noquote() << "monitor-when: ok";
        endRun(0);
        return;
    }
    qInfo().noquote() << QStringLiteral("monitor-when: FAIL\n  ") + failures.join(QStringLiteral("\n  "));
    endRun(11);
}

// The last visible "More" button of the mixer with a menu.
QToolButton* moreButton(QWidget* window) {
    QToolButton* found = nullptr;
    const QString more = mixerSaid("More");
    for (QToolButton* button : window->findChildren<QToolButton*>()) {
        if (button->toolTip() == more && button->menu() != nullptr && button->isVisible()) {
            found = button;
        }
    }
    return found;
}

bool inFront(QDockWidget* dock, DockLayer* docks) {
    if (dock == nullptr || !dock->isVisible()) {
        return false;
    }
    if (docks == nullptr) {
        return true;
    }
    for (QTabBar* bar : docks->panelTabBars()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (docks->panelOfTab(bar, i) == dock) {
                return bar->currentIndex() == i;
            }
        }
    }
    return true;  // alone in its area: no tabs
}

struct MenuRun {
    QPointer<MainWindow> main;
    QPointer<QWidget> window;
    QString path;
    QPointer<QMenu> menu;
    QPointer<QDockWidget> inspector;
};

void menuSettingsStep(const std::shared_ptr<MenuRun>& run) {
    const bool picked = run->main && !run->main->selectedItem().isEmpty();
    const bool front = run->main && inFront(run->inspector, run->main->docks());
    qInfo().noquote() << QStringLiteral("mixer-menu: Settings… picked a layer: %1 Inspector open and in front: %2")
                             .arg(picked ? 1 : 0)
                             .arg(front ? 1 : 0);
    QString settingsPath = run->path;
    settingsPath.replace(QStringLiteral(".png"), QStringLiteral("-settings.png"));
    savePicture(run->window, settingsPath);
    endRun(picked && front ? 0 : 11);
}

void menuListStep(const std::shared_ptr<MenuRun>& run, QApplication* app) {
    if (!run->menu || !run->window) {
        endRun(11);
        return;
    }
    QStringList texts;
    QAction* settings = nullptr;
    for (QAction* action : run->menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        texts << action->text();
        if (action->text() == mixerSaid("Settings…")) {
            settings = action;
        }
    }
    qInfo().noquote() << QStringLiteral("mixer-menu: ") + texts.join(QStringLiteral(" | "));
    if (!run->menu->grab().save(run->path)) {
        endRun(3);
        return;
    }
    run->menu->hide();
    run->inspector = run->window->findChild<QDockWidget*>(QStringLiteral("tandra.inspector"));
    if (!run->inspector || settings == nullptr) {
        endRun(11);
        return;
    }
    run->inspector->close();
    settings->trigger();
    QTimer::singleShot(500, app, [run] { menuSettingsStep(run); });
}

}  // namespace

HookRow monitorWhenCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--monitor-when-check");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 11};
    row.arm = [](HookFrame& frame, const QString&) {
        raisePanel(frame, QStringLiteral("tandra.mixer"));
        QTimer::singleShot(1500, frame.app,
                           [client = frame.client, window = QPointer<QWidget>(frame.window)] {
                               if (window) {
                                   runMonitorWhen(*client, window);
                               }
                           });
    };
    return row;
}

HookRow mixerMenuHook() {
    HookRow row;
    row.name = QStringLiteral("--mixer-menu");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.exitCodes = {0, 3, 11};
    row.arm = [](HookFrame& frame, const QString& path) {
        raisePanel(frame, QStringLiteral("tandra.mixer"));
        auto run = std::make_shared<MenuRun>();
        run->main = frame.main;
        run->window = frame.window;
        run->path = path;
        QTimer::singleShot(1500, frame.app, [run, app = frame.app] {
            QToolButton* button = run->window ? moreButton(run->window) : nullptr;
            if (button == nullptr) {
                endRun(11);
                return;
            }
            run->menu = button->menu();
            run->menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            QTimer::singleShot(400, app, [run, app] { menuListStep(run, app); });
        });
    };
    return row;
}

}  // namespace tandra::selftest
