#include "selftest/hooks/window/picture_modes.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>

#include "automation/editor/automation_editor.h"
#include "core/core_client.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "settings/permissions/permissions.h"
#include "settings/permissions/permissions_dialog.h"
#include "theme/appearance/appearance_dialog.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kAppearanceHeight = 560;
constexpr int kAppearanceMinimumWidth = 640;
constexpr int kAppearancePictureMs = 900;
constexpr int kRecordingPictureMs = 900;
constexpr int kPermissionsPictureMs = 1200;
constexpr int kDropMs = 900;
constexpr int kDropPictureMs = 2200;
constexpr int kEditorPictureMs = 400;
constexpr int kNoSuchRule = 8;

HookRow pictureRow(const QString& name, ValueKind value = ValueKind::Flag) {
    HookRow row;
    row.name = name;
    row.value = value;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    return row;
}

// Without the window the run has nothing to picture.
bool endWithoutWindow(const HookFrame& frame) {
    if (frame.window != nullptr && frame.main != nullptr) {
        return false;
    }
    QTimer::singleShot(0, frame.app, [] { endRun(3); });
    return true;
}

// Shows the dialog on the window and pictures it `pictureMs` later, left open.
void showAndPicture(const HookFrame& frame, QDialog* dialog, int pictureMs) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    QTimer::singleShot(pictureMs, frame.app, [shown = QPointer<QWidget>(dialog), path = frame.picturePath] {
        endRun(saveGuardedPictureAndExit(shown, path));
    });
}

HookRow appearanceRow() {
    HookRow row = pictureRow(QStringLiteral("--appearance"));
    row.arm = [](HookFrame& frame, const QString&) {
        if (endWithoutWindow(frame)) {
            return;
        }
        auto* dialog = new AppearanceDialog(frame.window);
        const QString given = switchValue(frame.arguments, QStringLiteral("--appearance-width"));
        dialog->resize(appearanceWidth(given, dialog->sizeHint().width()), kAppearanceHeight);
        showAndPicture(frame, dialog, kAppearancePictureMs);
    };
    return row;
}

HookRow recordingSettingsRow() {
    HookRow row = pictureRow(QStringLiteral("--recording-settings"));
    row.arm = [](HookFrame& frame, const QString&) {
        if (endWithoutWindow(frame)) {
            return;
        }
        QTimer::singleShot(kRecordingPictureMs, frame.app, [path = frame.picturePath] {
            endRun(saveModalAndExit({"tandra::RecordingSettingsDialog", QString()}, path));
        });
        QTimer::singleShot(0, frame.window, [live = frame.main->live()] { live->recordingSettings(); });
    };
    return row;
}

// "macos", "windows", "linux" or their numbers; -1 for anything else.
permissions::Platform platformNamed(const QString& text) {
    const QStringList names{QStringLiteral("macos"), QStringLiteral("windows"), QStringLiteral("linux")};
    if (names.contains(text)) {
        return static_cast<permissions::Platform>(names.indexOf(text));
    }
    bool number = false;
    const int given = text.toInt(&number);
    return number && given >= 0 && given < names.size() ? given : -1;
}

HookRow permissionsDialogRow() {
    HookRow row = pictureRow(QStringLiteral("--permissions-dialog"));
    row.arm = [](HookFrame& frame, const QString&) {
        if (endWithoutWindow(frame) || frame.client == nullptr) {
            return;
        }
        auto* dialog = new PermissionsDialog(*frame.client, false, frame.window);
        const permissions::Platform platform =
            platformNamed(switchValue(frame.arguments, QStringLiteral("--permissions-platform")));
        if (platform >= 0) {
            const QString stateText = switchValue(frame.arguments, QStringLiteral("--permissions-state"));
            const int state = stateText.isEmpty() ? permissions::NotYet
                                                  : std::clamp(numberIn(stateText), int(permissions::NothingToDo),
                                                               int(permissions::WaitingInSettings));
            QList<PermissionsDialog::Row> rows;
            for (const permissions::Kind kind : permissions::kindsFor(platform)) {
                rows << PermissionsDialog::Row(kind, state);
            }
            dialog->setPreview(platform, rows);
        }
        showAndPicture(frame, dialog, kPermissionsPictureMs);
    };
    return row;
}

// What a drop brings up depends on the file: a sheet, a question or a message, always a dialog.
QWidget* droppedFilesDialog() {
    return qobject_cast<QDialog*>(QApplication::activeModalWidget());
}

HookRow dropRow() {
    HookRow row = pictureRow(QStringLiteral("--drop"), ValueKind::Path);
    row.arm = [](HookFrame& frame, const QString& file) {
        if (endWithoutWindow(frame)) {
            return;
        }
        QTimer::singleShot(kDropMs, frame.window, [window = frame.window, file] {
            const DropAnswer answer = dropFile(window, file);
            reportLine(QStringLiteral("drop: enter accepted %1").arg(trueOrFalse(answer.enterAccepted)));
            reportLine(QStringLiteral("drop: accepted %1").arg(trueOrFalse(answer.dropAccepted)));
        });
        QTimer::singleShot(kDropPictureMs, frame.app, [path = frame.picturePath] {
            QWidget* open = droppedFilesDialog();
            const int code = open != nullptr ? pictureOf(open, path) : 3;
            if (open != nullptr) {
                open->close();
            }
            endRun(code);
        });
    };
    return row;
}

// The collection's first automation of that name; empty when it holds none.
QJsonObject ruleNamed(const CoreClient& client, const QString& name) {
    for (const QJsonValue& rule : client.readers().collection().value(QStringLiteral("rules")).toArray()) {
        if (rule.toObject().value(QStringLiteral("name")).toString() == name) {
            return rule.toObject();
        }
    }
    return {};
}

HookRow editAutomationRow() {
    HookRow row = pictureRow(QStringLiteral("--edit-automation"), ValueKind::Text);
    row.exitCodes = {0, 3, kNoSuchRule};
    row.arm = [](HookFrame& frame, const QString& name) {
        if (endWithoutWindow(frame) || frame.client == nullptr) {
            return;
        }
        const QJsonObject rule = ruleNamed(*frame.client, name);
        if (rule.isEmpty()) {
            QTimer::singleShot(0, frame.app, [] { endRun(kNoSuchRule); });
            return;
        }
        auto* editor = new AutomationEditor(*frame.client, rule, frame.window);
        const QStringList size = switchValue(frame.arguments, QStringLiteral("--size")).split(QLatin1Char('x'));
        if (size.size() == 2 && numberIn(size.at(0)) >= 1 && numberIn(size.at(1)) >= 1) {
            editor->resize(numberIn(size.at(0)), numberIn(size.at(1)));
        }
        showAndPicture(frame, editor, switchNumber(frame.arguments, QStringLiteral("--wait")) + kEditorPictureMs);
    };
    return row;
}

}  // namespace

int appearanceWidth(const QString& given, int hintWidth) {
    const int asked = numberIn(given);
    return asked >= 1 ? asked : std::max(kAppearanceMinimumWidth, hintWidth);
}

DropAnswer dropFile(QWidget* target, const QString& file) {
    DropAnswer answer;
    if (target == nullptr) {
        return answer;
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    answer.enterAccepted = enter.isAccepted();
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    answer.dropAccepted = drop.isAccepted();
    return answer;
}

std::vector<HookRow> pictureModeHooks() {
    return {appearanceRow(), recordingSettingsRow(), permissionsDialogRow(), dropRow(), editAutomationRow()};
}

}  // namespace tandra::selftest
