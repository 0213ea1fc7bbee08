#include "selftest/hooks/window/float_close_hook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "selftest/harness/steps.h"
#include "window/dock_layer.h"
#include "window/main_window.h"
#include "window/window_layout_file.h"

namespace tandra::selftest {
namespace {

const QString kFloatChat = QStringLiteral("tandra.chat");
const QString kFloatAutomations = QStringLiteral("tandra.automations");
constexpr int kFloatStartMs = 1500;
constexpr int kFloatActMs = 800;
constexpr int kFloatRefusedMs = 500;
constexpr int kFloatGuardMs = 20000;
constexpr int kFloatStillRunning = 99;
constexpr int kFloatNoPanel = 5;

// Eats every close, whatever it was sent to: the quit it belongs to is refused.
class RefuseClose final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }
};

QStringList visibleTopLevels() {
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            shown << QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()), widget->windowTitle());
        }
    }
    if (shown.isEmpty()) {
        int windows = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            windows += window->isVisible() ? 1 : 0;
        }
        if (windows > 0) {
            shown << QStringLiteral("%1 window(s) with no widget").arg(windows);
        }
    }
    return shown;
}

struct FloatRun {
    QString check;
    QString sizeFile;
    QStringList failures;
};

void floatStepB(MainWindow* main, const std::shared_ptr<FloatRun>& run);

void floatStepA(MainWindow* main, const std::shared_ptr<FloatRun>& run) {
    QDockWidget* chat = main->docks()->panel(kFloatChat);
    QDockWidget* automations = main->docks()->panel(kFloatAutomations);
    if (chat == nullptr || automations == nullptr) {
        run->failures << QStringLiteral("no Chat or Automations panel");
        QCoreApplication::exit(kFloatNoPanel);
        return;
    }
    if (run->check != QLatin1String("restore")) {
        chat->setFloating(true);
        chat->show();
        automations->setFloating(true);
        automations->show();
    }
    QTimer::singleShot(kFloatActMs, main, [main, run] { floatStepB(main, run); });
}

void floatStepB(MainWindow* main, const std::shared_ptr<FloatRun>& run) {
    const bool restore = run->check == QLatin1String("restore");
    QDockWidget* chat = main->docks()->panel(kFloatChat);
    if (chat == nullptr || !chat->isFloating() || (!restore && !chat->isVisible())) {
        run->failures << QStringLiteral("Chat's own window isn't shown");
        QCoreApplication::exit(kFloatNoPanel);
        return;
    }
    if (!restore) {
        QFile file(run->sizeFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(floatingSize(chat).toLatin1());
        }
    }
    qInfo().noquote() << QStringLiteral("float-close: Chat floating %1 ; %2").arg(floatingSize(chat), run->check);
    if (run->check == QLatin1String("quit")) {
        QCoreApplication::quit();
    } else if (run->check == QLatin1String("refuse")) {
        auto* filter = new RefuseClose(main);
        main->installEventFilter(filter);
        QCoreApplication::quit();
        const QPointer<QDockWidget> dock(chat);
        QTimer::singleShot(kFloatRefusedMs, main, [main, dock, filter, run] {
            if (!main->isVisible()) {
                run->failures << QStringLiteral("a refused quit closed the main window");
            }
            if (dock == nullptr || !dock->isVisible()) {
                run->failures << QStringLiteral("a refused quit hid Chat's window");
            }
            if (dock == nullptr || dock->isHidden()) {
                run->failures << QStringLiteral("a refused quit closed the Chat panel");
            }
            main->removeEventFilter(filter);
            delete filter;
            QCoreApplication::quit();
        });
    } else {
        main->close();
    }
}

int floatCloseRun(QApplication& app, MainWindow& main, const QString& check, const QString& folder) {
    static const QStringList checks{"close", "quit", "refuse", "restore"};
    if (!checks.contains(check)) {
        qWarning().noquote() << QStringLiteral("float-close: FAIL unknown check %1 (close, quit, refuse or restore)").arg(check);
        return 2;
    }
    QDir().mkpath(folder);
    auto run = std::make_shared<FloatRun>();
    run->check = check;
    run->sizeFile = folder + QStringLiteral("/chat-size.txt");
    if (check == QLatin1String("restore")) {
        QDockWidget* chat = main.docks()->panel(kFloatChat);
        QDockWidget* automations = main.docks()->panel(kFloatAutomations);
        if (chat == nullptr || automations == nullptr) {
            qWarning().noquote() << QStringLiteral("float-close: FAIL restore : no Chat or Automations panel");
            return kFloatNoPanel;
        }
        for (QDockWidget* dock : {chat, automations}) {
            if (!dock->isFloating() || dock->isHidden()) {
                run->failures << QStringLiteral("%1 isn't in a window of its own after the restart").arg(dock->windowTitle());
            } else if (!dock->isVisible()) {
                run->failures << QStringLiteral("%1's window isn't shown after the restart").arg(dock->windowTitle());
            }
        }
        QFile file(run->sizeFile);
        const QString recorded = file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
        if (recorded != floatingSize(chat)) {
            run->failures << QStringLiteral("Chat's window came back %1, it was %2")
                                 .arg(floatingSize(chat), recorded.isEmpty() ? QStringLiteral("(not recorded)") : recorded);
        }
        qInfo().noquote() << QStringLiteral("float-close: Chat back floating %1").arg(floatingSize(chat));
    }
    MainWindow* window = &main;
    QTimer::singleShot(kFloatStartMs, window, [window, run] { floatStepA(window, run); });
    QTimer::singleShot(kFloatGuardMs, &app, [] { QCoreApplication::exit(kFloatStillRunning); });
    // The closing and quitting the check does end this loop (and every loop under it).
    QEventLoop loop;
    const int ended = loop.exec();

    const QStringList shown = visibleTopLevels();
    if (ended == kFloatStillRunning) {
        run->failures << QStringLiteral("Studio was still running %1 s later, showing: %2")
                             .arg(kFloatGuardMs / 1000)
                             .arg(shown.isEmpty() ? QStringLiteral("nothing") : shown.join(QStringLiteral(", ")));
    } else if (ended == 0 || !run->failures.isEmpty()) {
        if (!shown.isEmpty()) {
            run->failures << QStringLiteral("still on screen after Studio ended: %1").arg(shown.join(QStringLiteral(", ")));
        }
    } else {
        run->failures << QStringLiteral("the event loop ended with %1").arg(ended);
    }
    const QString layout = windowLayoutPath(main.dataFolder());
    for (const QString& id : {kFloatChat, kFloatAutomations}) {
        const QString state = dockStateInLayout(layout, id);
        if (state != QLatin1String("floating")) {
            run->failures << QStringLiteral("the saved layout has %1 %2, not floating").arg(id, state);
        }
    }
    if (!run->failures.isEmpty()) {
        qWarning().noquote() << QStringLiteral("float-close: FAIL %1 : %2").arg(check, run->failures.join(QStringLiteral("; ")));
        return 1;
    }
    qInfo().noquote() << QStringLiteral("float-close: ok %1").arg(check);
    return 0;
}

}  // namespace

QString floatingSize(const QDockWidget* dock) {
    if (dock == nullptr || !dock->isFloating()) {
        return {};
    }
    return QStringLiteral("%1x%2").arg(dock->width()).arg(dock->height());
}

QString dockStateInLayout(const QString& layoutPath, const QString& dockId) {
    if (!QFile::exists(layoutPath)) {
        return QStringLiteral("no layout file (%1)").arg(layoutPath);
    }
    const std::optional<WindowLayoutRecord> record = readWindowLayout(layoutPath);
    if (!record || record->dockState.isEmpty()) {
        return QStringLiteral("no dock state in the layout file");
    }
    // The arrangement is the panel host's own state: read back into a host of the same panels,
    // never shown, it says where each one was.
    DockLayer host;
    for (const QString& id : {QStringLiteral("tandra.preview"), kFloatChat, kFloatAutomations, dockId}) {
        if (host.panel(id) == nullptr) {
            QDockWidget* dock = host.addPanel(id, id, new QWidget);
            if (id != QLatin1String("tandra.preview")) {
                host.addDockWidget(Qt::RightDockWidgetArea, dock);
            }
        }
    }
    if (!host.restoreArrangement(record->dockState)) {
        return QStringLiteral("no dock state in the layout file");
    }
    QDockWidget* dock = host.panel(dockId);
    QString state;
    if (dock->isHidden()) {
        state = QStringLiteral("closed");
    } else {
        state = dock->isFloating() ? QStringLiteral("floating") : QStringLiteral("docked");
    }
    for (QDockWidget* panel : host.panels()) {
        panel->hide();
        if (panel->parent() == nullptr) {
            delete panel;
        }
    }
    return state;
}

HookRow floatCloseHook() {
    HookRow row;
    row.name = QStringLiteral("--float-close");
    row.value = ValueKind::Text;
    row.run = RunKind::Normal;
    // The folder (or name) after its value is read too.
    row.followingValues = 1;
    row.needsValue = true;
    row.exitCodes = {0, 1, 2, kFloatNoPanel};
    row.arm = [](HookFrame& frame, const QString& check) {
        const qsizetype at = frame.arguments.indexOf(QStringLiteral("--float-close"));
        const QString folder = at >= 0 && at + 2 < frame.arguments.size() ? frame.arguments.at(at + 2) : QString();
        QApplication* app = frame.app;
        MainWindow* main = frame.main;
        QTimer::singleShot(0, app, [app, main, check, folder] {
            if (folder.isEmpty() || folder.startsWith(QLatin1String("--")) || main == nullptr) {
                endRun(2);
                return;
            }
            endRun(floatCloseRun(*app, *main, check, folder));
        });
    };
    return row;
}

}  // namespace tandra::selftest
