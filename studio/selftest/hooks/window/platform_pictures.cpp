#include "selftest/hooks/window/platform_pictures.h"

#include <QApplication>
#include <QJsonDocument>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "live/platforms/platforms_dialog.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {
// Named within, so that a unity batch's other files' local names never meet these.
namespace platform_shots {

constexpr int kPlatformsPictureMs = 800;
// Where an edited sample destination sends without "--server": nothing listens there.
const QString kLocalTestServer = QStringLiteral("rtmp://127.0.0.1:1935/live");
// What the platforms list writes after a name: the chat marks.
const QString kMarksAfterName = QStringLiteral("  \u2022");

HookRow platformRowOf(const QString& name) {
    HookRow row;
    row.name = name;
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    return row;
}

void showAndPicture(const HookFrame& frame, PlatformsDialog* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    QTimer::singleShot(kPlatformsPictureMs, frame.app,
                       [shown = QPointer<QWidget>(dialog), path = frame.picturePath] {
                           endRun(saveGuardedPictureAndExit(shown, path));
                       });
}

bool endWithoutClient(const HookFrame& frame) {
    if (frame.window != nullptr && frame.client != nullptr) {
        return false;
    }
    QTimer::singleShot(0, frame.app, [] { endRun(3); });
    return true;
}

HookRow platformsRow() {
    HookRow row = platformRowOf(QStringLiteral("--platforms"));
    row.arm = [](HookFrame& frame, const QString& name) {
        if (endWithoutClient(frame)) {
            return;
        }
        const StateReaders& state = frame.client->readers();
        auto* dialog = new PlatformsDialog(state.mainCanvas(), frame.window, state.verticalCanvas());
        if (auto* list = dialog->findChild<QListWidget*>(QStringLiteral("PlatformList"))) {
            if (const int at = platformRow(list, name); at >= 0) {
                list->setCurrentRow(at);
            }
        }
        showAndPicture(frame, dialog);
    };
    return row;
}

HookRow editPlatformRow() {
    HookRow row = platformRowOf(QStringLiteral("--edit-platform"));
    row.arm = [](HookFrame& frame, const QString& platform) {
        if (endWithoutClient(frame)) {
            return;
        }
        const StateReaders& state = frame.client->readers();
        PlatformsDialog* dialog = PlatformsDialog::openEditor(editedDestination(frame.arguments, platform),
                                                              state.mainCanvas(), frame.window,
                                                              state.verticalCanvas());
        const QStringList size = switchValue(frame.arguments, QStringLiteral("--dialog-size")).split(QLatin1Char('x'));
        if (size.size() == 2) {
            dialog->resize(numberIn(size.at(0)), numberIn(size.at(1)));
        }
        showAndPicture(frame, dialog);
    };
    return row;
}

}  // namespace platform_shots
}  // namespace

int platformRow(const QListWidget* list, const QString& name) {
    if (name.isEmpty() || name.startsWith(QStringLiteral("--"))) {
        return -1;
    }
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        if (text == name || text.startsWith(name + platform_shots::kMarksAfterName)) {
            return i;
        }
    }
    return -1;
}

QJsonObject editedDestination(const QStringList& arguments, const QString& platform) {
    const QString name = switchValue(arguments, QStringLiteral("--dest-name"));
    const QString server = switchValue(arguments, QStringLiteral("--server"));
    QJsonObject record{{"id", "edit-sample"},
                       {"platform", platform},
                       {"name", name.isEmpty() ? platform : name},
                       {"server", server.isEmpty() ? platform_shots::kLocalTestServer : server},
                       {"canvas", "main"}};
    if (const QString ingest = switchValue(arguments, QStringLiteral("--dest-ingest")); !ingest.isEmpty()) {
        record.insert("ingest", ingest);
    }
    // An encode that is not a JSON object is left out, as the switch not given.
    const QJsonDocument encode =
        QJsonDocument::fromJson(switchValue(arguments, QStringLiteral("--dest-encode")).toUtf8());
    if (encode.isObject()) {
        record.insert("encode", encode.object());
    }
    if (const QString mix = switchValue(arguments, QStringLiteral("--dest-audio-mix")); !mix.isEmpty()) {
        record.insert("audio_mix", mix);
    }
    return record;
}

std::vector<HookRow> platformPictureHooks() {
    return {platform_shots::platformsRow(), platform_shots::editPlatformRow()};
}

}  // namespace tandra::selftest
