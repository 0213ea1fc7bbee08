#include "selftest/hooks/settings/dialog_pictures.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "automation/avatars/avatars_dialog.h"
#include "ffi/tandra_core.h"
#include "preview/transitions/transition_dialogs.h"
#include "sources/packages/import_sheet.h"
#include "selftest/harness/check_verdicts.h"
#include "settings/permissions/permissions_dialog.h"
#include "settings/remote_control_dialog.h"
#include "window/live/stream_delay_dialog.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kStreamDelayOnSecs = 90;
// The delay the stop question of "--stream-delay-stop" tells of.
constexpr int kStopQuestionDelaySecs = 60;

constexpr int kOpenMs = 1200;
constexpr int kPermissionsPictureMs = 400;
constexpr int kLayoutsPictureMs = 1800;

HookRow permissionsRow() {
    HookRow row;
    row.name = QStringLiteral("--permissions");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString&) {
        QTimer::singleShot(kOpenMs, frame.app, [client = frame.client, window = QPointer<QWidget>(frame.window),
                                                path = frame.picturePath] {
            if (client == nullptr || window.isNull()) {
                endRun(3);
                return;
            }
            auto* dialog = new PermissionsDialog(*client, true, window);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
            QTimer::singleShot(kPermissionsPictureMs, qApp, [shown = QPointer<QWidget>(dialog), path] {
                endRun(savePictureCloseAndExit(shown.data(), path));
            });
        });
    };
    return row;
}

HookRow layoutsRow() {
    HookRow row;
    row.name = QStringLiteral("--manage-layouts");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString&) {
        QTimer::singleShot(kLayoutsPictureMs, frame.app, [main = QPointer<QWidget>(frame.window), path = frame.picturePath] {
            // The title bar's choices: the main window's checkable tool buttons in a group.
            QStringList choices;
            if (main != nullptr) {
                for (const QToolButton* button : main->findChildren<QToolButton*>()) {
                    if (button->isCheckable() && button->group() != nullptr) {
                        choices << button->text();
                    }
                }
            }
            const int code = saveModalDialogAndReject(QStringLiteral("LayoutsDialog"), path);
            qInfo().noquote() << "layouts: title bar" << choices.join(QStringLiteral(" | "));
            endRun(code);
        });
        QTimer::singleShot(kOpenMs, frame.window, [main = frame.main] {
            if (main != nullptr) {
                main->manageLayouts();
            }
        });
    };
    return row;
}

// A dialog made `openMs` after start on the main window (a loop's first turn for 0), shown, and
// pictured `pictureMs` after that, left open.
HookRow shownDialogRow(const QString& name, int openMs, int pictureMs,
                       std::function<QWidget*(const QStringList& arguments, QWidget* window)> make) {
    HookRow row;
    row.name = name;
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [openMs, pictureMs, make = std::move(make)](HookFrame& frame, const QString&) {
        if (frame.window == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(3); });
            return;
        }
        QTimer::singleShot(openMs, frame.window, [window = frame.window, arguments = frame.arguments, make, pictureMs,
                                                 path = frame.picturePath] {
            QWidget* dialog = make(arguments, window);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
            QTimer::singleShot(pictureMs, qApp, [shown = QPointer<QWidget>(dialog), path] {
                endRun(saveGuardedPictureAndExit(shown, path));
            });
        });
    };
    return row;
}

// "--snapshot-stinger <path>": a sample stinger in its settings dialog, modal; 600 ms in, the
// dialog is pictured at the path and rejected; the run ends with 0 when it was written, else 3.
HookRow stingerRow() {
    HookRow row;
    row.name = QStringLiteral("--snapshot-stinger");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& path) {
        const QString layout = switchValue(frame.arguments, QStringLiteral("--stinger-layout"));
        QTimer::singleShot(0, frame.app, [window = QPointer<QWidget>(frame.window), path, layout] {
            auto saved = std::make_shared<bool>(false);
            QTimer::singleShot(600, qApp, [saved, path] { snapshotModalDialog(*saved, path); });
            QJsonObject sample = sampleStinger(layout);
            stingerDialog(window.data(), sample);
            endRun(*saved ? 0 : 3);
        });
    };
    return row;
}

// "--import-sheet <file>": the import sheet of that file on the main window, pictured at 900 ms.
HookRow importSheetRow() {
    HookRow row;
    row.name = QStringLiteral("--import-sheet");
    row.value = ValueKind::Path;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& file) {
        if (frame.client == nullptr || frame.window == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(3); });
            return;
        }
        auto* sheet = new ImportSheet(*frame.client, file, frame.window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->show();
        QTimer::singleShot(900, frame.app, [shown = QPointer<QWidget>(sheet), path = frame.picturePath] {
            endRun(saveGuardedPictureAndExit(shown, path));
        });
    };
    return row;
}

}  // namespace

QJsonObject sampleStinger(const QString& matteLayout) {
    const QDir samples = QDir::temp();
    QJsonObject stinger{{"type", "stinger"},
                        {"path", samples.filePath(QStringLiteral("Ink Splash.webm"))},
                        {"name", "Ink Splash"},
                        {"point", QJsonObject{{"unit", "ms"}, {"at", 800}}},
                        {"duration_ms", 0}};
    if (!matteLayout.isEmpty()) {
        QJsonObject matte{{"kind", matteLayout}, {"invert", false}};
        if (matteLayout == QLatin1String("file")) {
            matte.insert("path", samples.filePath(QStringLiteral("Ink Splash matte.webm")));
        }
        stinger.insert("matte", matte);
    }
    return stinger;
}

namespace {

QWidget* streamDelayDialog(const QStringList& arguments, QWidget* window) {
    if (hasSwitch(arguments, QStringLiteral("--stream-delay-on"))) {
        QSettings settings;
        settings.setValue(QStringLiteral("stream/delay_on"), true);
        settings.setValue(QStringLiteral("stream/delay_secs"), kStreamDelayOnSecs);
    }
    if (hasSwitch(arguments, QStringLiteral("--stream-delay-stop"))) {
        // The question the window asks as a delayed stream ends, shown without waiting for its
        // answer, so that the run goes on to its picture.
        return StreamDelayDialog::stopWhenQuestion(kStopQuestionDelaySecs, window);
    }
    return new StreamDelayDialog(hasSwitch(arguments, QStringLiteral("--stream-delay-live")), window);
}

QWidget* remoteControlDialog(const QStringList& arguments, QWidget* window) {
    const bool pair = hasSwitch(arguments, QStringLiteral("--remote-control-pair"));
    if (pair) {
        core_free_string(core_set_remote_control_settings(R"({"allow_network":true})"));
    }
    auto* dialog = new RemoteControlDialog(window);
    if (pair) {
        // Once it shows: the pairing code and its picture, or the core's refusal.
        QTimer::singleShot(0, dialog, [dialog] { dialog->beginPairing(); });
    }
    return dialog;
}

}  // namespace

std::vector<HookRow> dialogPictureHooks() {
    // "--avatars": the avatars dialog made at 1500 ms, pictured 900 ms later; without "--snapshot"
    // too, when the picture can't be written and the run ends with 3.
    HookRow avatars = shownDialogRow(QStringLiteral("--avatars"), 1500, 900,
                                     [](const QStringList&, QWidget* window) { return new AvatarsDialog(window); });
    avatars.armsWithoutPicture = true;
    return {permissionsRow(), layoutsRow(), stingerRow(), importSheetRow(), std::move(avatars),
            // "--stream-delay" ("--stream-delay-live": as while streaming): pictured at 1000 ms;
            // "--stream-delay-on" the same with the delay switched on at 90 s first;
            // "--stream-delay-stop" the question of how a stream 60 s behind ends, in its place.
            shownDialogRow(QStringLiteral("--stream-delay"), 0, 1000, streamDelayDialog),
            shownDialogRow(QStringLiteral("--stream-delay-on"), 0, 1000, streamDelayDialog),
            shownDialogRow(QStringLiteral("--stream-delay-stop"), 0, 1000, streamDelayDialog),
            // "--remote-control": the remote control dialog, pictured at 1200 ms;
            // "--remote-control-pair" with the home network allowed first and a pairing asked for.
            shownDialogRow(QStringLiteral("--remote-control"), 0, 1200, remoteControlDialog),
            shownDialogRow(QStringLiteral("--remote-control-pair"), 0, 1200, remoteControlDialog)};
}

}  // namespace tandra::selftest
