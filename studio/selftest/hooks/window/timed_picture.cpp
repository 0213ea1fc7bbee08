#include "selftest/hooks/window/timed_picture.h"

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "inspector/inspector_panel.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/window/over_preview.h"
#include "selftest/hooks/window/parity_scene.h"
#include "selftest/hooks/window/sample_content.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kPictureAfterWaitMs = 400;
constexpr int kToastAtMs = 1000;
constexpr int kToastShownMs = 600000;
constexpr int kRevealAheadMs = 150;
constexpr int kFloatAheadMs = 300;
constexpr int kMoveAtMs = 400;
constexpr int kNoFramingCode = 6;

// The window's area as the screen shows it.
bool saveFromScreen(QWidget* window, const QString& path) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return false;
    }
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    return screen->grabWindow(0, origin.x(), origin.y(), window->width(), window->height()).save(path);
}

// The window of the dock panel with that object name, when the panel floats in one of its own.
QWidget* floatingPanelWindow(QWidget* main, const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == main || !top->isVisible()) {
            continue;
        }
        auto* dock = qobject_cast<QDockWidget*>(top);
        if (dock == nullptr) {
            dock = top->findChild<QDockWidget*>(name);
        }
        if (dock != nullptr && dock->objectName() == name && dock->isFloating()) {
            return dock->window();
        }
    }
    return nullptr;
}

// The id of the layer's last framing of that name in the edited scene; empty when none.
QString framingOf(CoreClient* client, const QString& item, const QString& name) {
    if (client == nullptr || item.isEmpty()) {
        return {};
    }
    const StateReaders& state = client->readers();
    QString found;
    for (const QJsonValue& value : state.mainItems(state.editScene())) {
        const QJsonObject layer = value.toObject();
        if (layer.value("id").toString() != item) {
            continue;
        }
        for (const QJsonValue& framing : layer.value("framings").toArray()) {
            if (framing.toObject().value("name").toString() == name) {
                found = framing.toObject().value("id").toString();
            }
        }
    }
    return found;
}

}  // namespace

void armSessionOptions(HookFrame& frame) {
    const QStringList& arguments = frame.arguments;
    armSampleContent(frame);
    if (hasSwitch(arguments, QStringLiteral("--parity-scene")) && frame.client != nullptr) {
        addParityScene(*frame.client);
    }
    armOverPreview(frame);
    QWidget* window = frame.window;
    MainWindow* main = frame.main;
    CoreClient* client = frame.client;
    for (const int at : studioToggleDelays(arguments)) {
        QTimer::singleShot(at, window, [client] {
            if (client == nullptr) {
                return;
            }
            const bool turnOn = client->readers().previewScene().isEmpty();
            const bool switched = client->setStudioMode(turnOn);
            reportLine(QStringLiteral("studio-toggle: studio mode %1")
                           .arg(turnOn && switched ? QStringLiteral("on") : QStringLiteral("off")));
        });
    }
    if (const std::optional<std::pair<int, int>> during = recordDuringDelays(arguments); during && main != nullptr) {
        QTimer::singleShot(during->first, window, [main] {
            reportLine(QStringLiteral("record-during: recording starts"));
            main->live()->toggleRecording(true);
        });
        QTimer::singleShot(during->second, window, [main] {
            main->live()->toggleRecording(false);
            reportLine(QStringLiteral("record-during: recording stops"));
        });
    }
    const int loseAfter = switchNumber(arguments, QStringLiteral("--lose-device-after"));
    if (loseAfter >= 1 && main != nullptr) {
        // A renderer whose device isn't made yet has nothing to lose: asked again every 100 ms
        // until the loss takes, for a minute at most.
        auto* tries = new QTimer(window);
        tries->setInterval(100);
        const auto lost = [main] {
            TandraRenderer* renderer = main->renderer();
            return renderer != nullptr && core_test_lose_device(renderer) == 1;
        };
        QObject::connect(tries, &QTimer::timeout, window, [tries, lost, left = 600]() mutable {
            if (lost() || --left <= 0) {
                tries->stop();
            }
        });
        QTimer::singleShot(loseAfter, tries, [tries, lost] {
            if (!lost()) {
                tries->start();
            }
        });
    }
}

namespace {

void armOptions(HookFrame& frame, int pictureAt) {
    const QStringList& arguments = frame.arguments;
    armSessionOptions(frame);
    QWidget* window = frame.window;
    MainWindow* main = frame.main;
    const QString toast = switchValue(arguments, QStringLiteral("--toast"));
    if (!toast.isEmpty() && main != nullptr) {
        QTimer::singleShot(kToastAtMs, window, [main, toast] { main->showToast(toast, kToastShownMs); });
    }
    if (hasSwitch(arguments, QStringLiteral("--show-filters"))) {
        QTimer::singleShot(std::max(0, pictureAt - kRevealAheadMs), window, [window] {
            if (auto* inspector = window->findChild<InspectorPanel*>()) {
                inspector->revealSection();
            }
        });
    }
    const QString panel = switchValue(arguments, QStringLiteral("--float-panel"));
    if (!panel.isEmpty()) {
        const QString after = switchValue(arguments, QStringLiteral("--float-after"));
        const int floatAt = after.isEmpty() ? std::max(0, pictureAt - kFloatAheadMs) : numberIn(after);
        QTimer::singleShot(floatAt, window, [window, panel] {
            for (QDockWidget* dock : window->findChildren<QDockWidget*>(panel)) {
                dock->setFloating(true);
            }
        });
    }
}

}  // namespace

int timedPictureDelay(const QStringList& arguments) {
    return switchNumber(arguments, QStringLiteral("--wait")) + kPictureAfterWaitMs;
}

QList<int> studioToggleDelays(const QStringList& arguments) {
    QList<int> delays;
    for (const QString& part : switchValue(arguments, QStringLiteral("--studio-toggle")).split(QLatin1Char(','))) {
        if (!part.trimmed().isEmpty()) {
            delays.append(numberIn(part));
        }
    }
    return delays;
}

std::optional<std::pair<int, int>> recordDuringDelays(const QStringList& arguments) {
    const QString value = switchValue(arguments, QStringLiteral("--record-during"));
    const QStringList parts = value.split(QLatin1Char(','));
    if (value.isEmpty() || parts.size() != 2) {
        return std::nullopt;
    }
    return std::pair{numberIn(parts.at(0)), numberIn(parts.at(1))};
}

std::optional<int> armTimedPicture(HookFrame& frame) {
    const int pictureAt = timedPictureDelay(frame.arguments);
    const QString framingName = switchValue(frame.arguments, QStringLiteral("--move"));
    if (!framingName.isEmpty()) {
        const QString item = frame.main ? frame.main->selectedItem() : QString();
        const QString framing = framingOf(frame.client, item, framingName);
        if (framing.isEmpty()) {
            return kNoFramingCode;
        }
        armOptions(frame, pictureAt);
        const int after = switchNumber(frame.arguments, QStringLiteral("--after"));
        CoreClient* client = frame.client;
        QWidget* window = frame.window;
        const QString path = frame.picturePath;
        QTimer::singleShot(kMoveAtMs, frame.app, [client, window, item, framing, after, path] {
            client->transact(QStringLiteral("Snapshot move"),
                             QJsonArray{QJsonObject{{"cmd", "move_to_framing"}, {"item", item}, {"framing", framing}}});
            QTimer::singleShot(after, window, [window, path] { endRun(savePicture(window, path) ? 0 : 3); });
        });
        return std::nullopt;
    }
    armOptions(frame, pictureAt);
    const bool fromScreen = hasSwitch(frame.arguments, QStringLiteral("--from-screen"));
    const QString panel = switchValue(frame.arguments, QStringLiteral("--float-panel"));
    const QString panelShot = switchValue(frame.arguments, QStringLiteral("--float-shot"));
    const QString path = frame.picturePath;
    QWidget* window = frame.window;
    QTimer::singleShot(pictureAt, window, [window, path, fromScreen, panel, panelShot] {
        bool written = fromScreen ? saveFromScreen(window, path) : savePicture(window, path);
        if (!panel.isEmpty() && !panelShot.isEmpty()) {
            QWidget* floating = floatingPanelWindow(window, panel);
            written = (floating != nullptr && savePicture(floating, panelShot)) && written;
        }
        endRun(written ? 0 : 3);
    });
    return std::nullopt;
}

}  // namespace tandra::selftest
