#include "selftest/hooks/sources/add_to_scenes_hook.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/mixer/check_sources.h"
#include "sources/layer_placement.h"
#include "sources/new_source_values.h"
#include "sources/scenes_choice/add_to_scenes_dialog.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kOpenAfterMs = 900;
constexpr int kMenuPictureMs = 1600;
constexpr int kDriverAfterMs = 700;
constexpr int kDialogPictureAfterMs = 200;

// The collection the choices are drawn over; false when the core refused a step.
bool prepareScenes(CoreClient& client) {
    QString last;
    for (const char* name : {"Just chatting", "BRB", "Starting soon", "Webcam frame"}) {
        last = CoreClient::newId();
        if (!client.transact(QObject::tr("Add scene"),
                             QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", last}, {"name", QString::fromUtf8(name)}}})) {
            return false;
        }
    }
    if (!client.transact(QObject::tr("Nest"), placementCommands(client, QStringLiteral("scene"), last, {}))) {
        return false;
    }
    const QJsonArray microphone =
        newSourceValues(client, QStringLiteral("tandra.audio_input"), QStringLiteral("Microphone"),
                        QJsonObject{{"device", typedText(QStringLiteral("default"))}}, false, {});
    return client.transact(QObject::tr("Add microphone"), microphone);
}

// The first menu of the mixer's tool buttons that offers "Add to scenes", popped up under its
// button; nothing when none does.
void openAddToScenesMenu(QWidget* window) {
    auto* mixer = window != nullptr ? window->findChild<MixerPanel*>() : nullptr;
    if (mixer == nullptr) {
        return;
    }
    for (QToolButton* button : mixer->findChildren<QToolButton*>()) {
        QMenu* menu = button->menu();
        if (menu == nullptr) {
            continue;
        }
        for (const QAction* action : menu->actions()) {
            if (action->text().startsWith(QLatin1String("Add to scenes"))) {
                menu->popup(button->mapToGlobal(QPoint(0, button->height())));
                return;
            }
        }
    }
}

int pictureOpenMenu(const QString& path) {
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr) {
        return 3;
    }
    const bool written = savePicture(popup, path);
    popup->close();
    return written ? 0 : 3;
}

int startingMode(const QString& mode) {
    if (mode == QLatin1String("all")) {
        return AllScenes;
    }
    return mode == QLatin1String("this") ? ThisScene : ChooseScenes;
}

// While the dialog is open: "Starting soon" ticked when choosing, then its picture and close.
void driveDialog(const QString& mode, const QString& path) {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr) {
        return;
    }
    if (mode == QLatin1String("choose")) {
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            if (box->text() == QLatin1String("Starting soon")) {
                box->setChecked(true);
            }
        }
    }
    QTimer::singleShot(kDialogPictureAfterMs, dialog, [dialog, path] {
        savePicture(dialog, path);
        dialog->close();
    });
}

void openDialog(QWidget* window, CoreClient& client, const QString& mode, const QString& editScene, const QString& path) {
    QTimer::singleShot(kDriverAfterMs, window, [mode, path] { driveDialog(mode, path); });
    AddToScenesRequest request;
    if (mode == QLatin1String("nested")) {
        request.name = client.readers().displayName(editScene);
        request.typeId = QStringLiteral("scene");
        request.content = QJsonObject{{"kind", "scene"}, {"scene", editScene}};
    } else {
        request.name = QStringLiteral("Microphone 2");
        request.typeId = QStringLiteral("tandra.audio_input");
        request.content = QJsonObject{{"kind", "source"}, {"source", CoreClient::newId()}};
    }
    chooseScenes(window, client, request, startingMode(mode));  // modal; the answer is not used
    endRun(QFileInfo::exists(path) ? 0 : 3);
}

HookRow addToScenesRow(RunKind run) {
    HookRow row;
    row.name = QStringLiteral("--add-to-scenes");
    row.value = ValueKind::Text;
    row.run = run;
    row.editsCollection = true;
    row.exitCodes = {0, 3, 5};
    row.arm = [](HookFrame& frame, const QString& mode) {
        const QString editScene = frame.client->readers().editScene();
        if (!prepareScenes(*frame.client)) {
            QTimer::singleShot(0, frame.app, [] { endRun(5); });
            return;
        }
        frame.window->show();
        raisePanel(frame, QStringLiteral("tandra.mixer"));
        const QPointer<QWidget> window(frame.window);
        const QString path = frame.picturePath;
        if (mode == QLatin1String("mixer")) {
            QTimer::singleShot(kOpenAfterMs, frame.window, [window] { openAddToScenesMenu(window); });
            QTimer::singleShot(kMenuPictureMs, frame.app, [path] { endRun(pictureOpenMenu(path)); });
            return;
        }
        CoreClient* client = frame.client;
        QTimer::singleShot(kOpenAfterMs, frame.window, [window, client, mode, editScene, path] {
            if (window) {
                openDialog(window, *client, mode, editScene, path);
            }
        });
    };
    return row;
}

}  // namespace

std::vector<HookRow> addToScenesHooks() {
    // The picture run ("--snapshot" names the picture) and a run without one, whose saves fail.
    return {addToScenesRow(RunKind::Picture), addToScenesRow(RunKind::Normal)};
}

}  // namespace tandra::selftest
