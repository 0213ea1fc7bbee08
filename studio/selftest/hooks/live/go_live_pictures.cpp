#include "selftest/hooks/live/go_live_pictures.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "core/core_client.h"
#include "live/go_live_dialog.h"
#include "live/platforms/platforms_dialog.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/window/platform_pictures.h"
#include "window/live/destinations.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kGoLiveSheetMs = 600;
constexpr int kGoLiveServiceSheetMs = 1500;
constexpr int kDestinationDialogMs = 800;
constexpr int kLiveSheetClickMs = 900;
constexpr int kLiveSheetPictureMs = 2400;

// Every window the hooks build is on the heap and goes with the main window.
using BuildDestinationWindow = std::function<QWidget*(HookFrame& frame, const QString& value)>;

// Builds the window, shows it, and pictures it `afterMs` later (3 when it is gone by then).
HookRow destinationWindowPicture(const QString& name, ValueKind value, int afterMs, BuildDestinationWindow build) {
    HookRow row;
    row.name = name;
    row.value = value;
    row.run = RunKind::Picture;
    row.needsValue = value != ValueKind::Flag;
    row.exitCodes = {0, 3};
    row.arm = [afterMs, build = std::move(build)](HookFrame& frame, const QString& given) {
        if (frame.main == nullptr || frame.client == nullptr) {
            QTimer::singleShot(0, qApp, [] { endRun(3); });
            return;
        }
        frame.main->show();
        const QPointer<QWidget> shown(build(frame, given));
        if (shown) {
            shown->show();
        }
        QTimer::singleShot(afterMs, qApp, [shown, path = frame.picturePath] {
            endRun(saveGuardedPictureAndExit(shown, path));
        });
    };
    return row;
}

QWidget* goLiveSheet(HookFrame& frame, const QString& platform) {
    const QJsonObject record{{"kind", "platform"},
                             {"platform", platform},
                             {"name", platform},
                             {"canvas", frame.client->readers().mainCanvas()}};
    return new GoLiveDialog(record, frame.main);
}

QWidget* goLiveService(HookFrame& frame, const QString& user) {
    return new GoLiveDialog(QJsonObject{{"kind", "orbisk"}, {"user", user}, {"protocol", "quillet"}}, frame.main);
}

// Every saved platform switched on for the window; the list the user had is put back at once,
// since the window keeps the records it was built from.
QWidget* goLiveSummary(HookFrame& frame, const QString&) {
    QSettings settings;
    const QString on = QStringLiteral("destinations/on");
    const QVariant before = settings.contains(on) ? settings.value(on) : QVariant();
    for (const QJsonValue& platform : destinations::savedPlatforms()) {
        destinations::setOn(QStringLiteral("platform:") + platform.toObject().value("id").toString(), true);
    }
    auto* dialog = new GoLiveDialog(frame.main->live()->destinationsToStart(), frame.main);
    if (before.isValid()) {
        settings.setValue(on, before);
    } else {
        settings.remove(on);
    }
    return dialog;
}

QWidget* platformsWindow(HookFrame& frame, const QString&) {
    auto* dialog = new PlatformsDialog(frame.client->readers().mainCanvas(), frame.main,
                                       frame.client->readers().activeVerticalCanvas());
    const QString account = switchValue(frame.arguments, QStringLiteral("--orbisk-signed-in-as"));
    if (!account.isEmpty()) {
        dialog->setOrbiskAccount(account, [account] { return account; });
    }
    const QString name = platformsRowName(frame.arguments);
    if (auto* list = dialog->findChild<QListWidget*>(QStringLiteral("PlatformList"))) {
        if (const int at = platformRow(list, name); at >= 0) {
            list->setCurrentRow(at);
        }
    }
    return dialog;
}

QWidget* platformEditor(HookFrame& frame, const QString& platform) {
    PlatformsDialog* editor = PlatformsDialog::openEditor(editedDestination(frame.arguments, platform),
                                                          frame.client->readers().mainCanvas(), frame.main,
                                                          frame.client->readers().activeVerticalCanvas());
    const QSize size = switchSize(frame.arguments, QStringLiteral("--dialog-size"));
    if (editor != nullptr && size.isValid()) {
        editor->resize(size);
    }
    return editor;
}

// What the Go live button opened: the modal window, else the pop-up, else the main window.
HookRow liveSheetPicture() {
    HookRow row;
    row.name = QStringLiteral("--live-sheet");
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString&) {
        if (frame.main == nullptr) {
            QTimer::singleShot(0, qApp, [] { endRun(3); });
            return;
        }
        MainWindow* main = frame.main;
        main->show();
        QTimer::singleShot(kLiveSheetClickMs, main, [main] {
            for (QToolButton* button : main->findChildren<QToolButton*>(QStringLiteral("LiveButton"))) {
                button->click();
            }
        });
        QTimer::singleShot(kLiveSheetPictureMs, qApp, [main, path = frame.picturePath] {
            QWidget* front = QApplication::activeModalWidget();
            if (front == nullptr) {
                front = QApplication::activePopupWidget();
            }
            endRun(pictureOf(front != nullptr ? front : main, path));
        });
    };
    return row;
}

}  // namespace

QString platformsRowName(const QStringList& arguments) {
    const QString name = switchValue(arguments, QStringLiteral("--platforms"));
    return name.startsWith(QLatin1String("--")) ? QString() : name;
}

std::vector<HookRow> goLivePictureHooks() {
    return {destinationWindowPicture(QStringLiteral("--go-live-sheet"), ValueKind::Text, kGoLiveSheetMs, goLiveSheet),
            destinationWindowPicture(QStringLiteral("--go-live-quillet"), ValueKind::Text, kGoLiveServiceSheetMs, goLiveService),
            destinationWindowPicture(QStringLiteral("--go-live-summary"), ValueKind::Flag, kDestinationDialogMs, goLiveSummary),
            destinationWindowPicture(QStringLiteral("--platforms"), ValueKind::Flag, kDestinationDialogMs, platformsWindow),
            destinationWindowPicture(QStringLiteral("--edit-platform"), ValueKind::Text, kDestinationDialogMs, platformEditor),
            liveSheetPicture()};
}

}  // namespace tandra::selftest
