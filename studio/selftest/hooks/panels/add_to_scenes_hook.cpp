#include "selftest/hooks/panels/add_to_scenes_hook.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/mixer/check_sources.h"
#include "sources/layer_placement.h"
#include "sources/new_source_values.h"
#include "sources/scenes_choice/add_to_scenes_dialog.h"
#include "sources/scenes_choice/scene_adding.h"
#include "sources/typed_values.h"

namespace tandra::selftest {

namespace {

constexpr int kAddToScenesAfterMs = 900;
constexpr int kAddToScenesPopupPictureMs = 1600;
constexpr int kAddToScenesAnswerAfterMs = 700;
constexpr int kAddToScenesPictureAfterMs = 200;
constexpr int kAddToScenesRefused = 5;
constexpr int kAddToScenesPollMs = 50;

const char* const kAddToScenesNames[] = {"Just chatting", "BRB", "Starting soon", "Webcam frame"};

struct AddToScenesSetUp {
    bool made = true;
    QString nested;
};

QJsonObject microphoneValues() {
    return {{"device", typedText(QStringLiteral("default"))}};
}

AddToScenesSetUp makeAddToScenesFixture(CoreClient& client) {
    AddToScenesSetUp setUp;
    for (const char* name : kAddToScenesNames) {
        const QString id = CoreClient::newId();
        setUp.made = setUp.made && client.transact(QStringLiteral("Add scene"),
                                                   QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", id}, {"name", name}}});
        setUp.nested = id;
    }
    setUp.made = setUp.made && client.transact(QStringLiteral("Nest"),
                                               placementCommands(client, QStringLiteral("scene"), setUp.nested, {}));
    const QJsonArray microphone = newSourceValues(client, QStringLiteral("tandra.audio_input"),
                                                  QStringLiteral("Microphone"), microphoneValues(), true, {});
    setUp.made = setUp.made && !microphone.isEmpty() && client.transact(QStringLiteral("Add microphone"), microphone);
    return setUp;
}

// Whether it found the menu and popped it up.
bool popUpMixerAddToScenes(QWidget* window) {
    auto* mixer = window->findChild<MixerPanel*>();
    if (mixer == nullptr) {
        return false;
    }
    for (QToolButton* button : mixer->findChildren<QToolButton*>()) {
        QMenu* menu = button->menu();
        if (menu == nullptr) {
            continue;
        }
        const QList<QAction*> entries = menu->actions();
        if (std::any_of(entries.begin(), entries.end(), isAddToScenesEntry)) {
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            return true;
        }
    }
    return false;
}

// Tries every 50 ms (kPollTicks times at most) until the mixer's strip with the menu is there and
// the menu is up; the picture follows as long after as the first try would have had it.
void popUpMixerMenuAndPicture(QWidget* window, const QString& path) {
    auto* poller = new QTimer(window);
    poller->setInterval(kAddToScenesPollMs);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poller, &QTimer::timeout, poller, [poller, window, path, ticks] {
        if (popUpMixerAddToScenes(window)) {
            poller->deleteLater();
            QTimer::singleShot(kAddToScenesPopupPictureMs - kAddToScenesAfterMs, window,
                               [path] { endRun(picturePopup(WindowMatch{"QMenu", QString()}, path)); });
        } else if (++*ticks > kPollTicks) {
            poller->deleteLater();
            endRun(3);
        }
    });
    poller->start();
}

// The chooser, once it is the modal: "Starting soon" ticked in the mode "choose", then pictured
// and closed.
void answerAddToScenes(const QString& mode, const QString& path) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return;
    }
    if (mode == QLatin1String("choose")) {
        for (QCheckBox* box : modal->findChildren<QCheckBox*>()) {
            if (box->text() == QLatin1String("Starting soon")) {
                box->setChecked(true);
            }
        }
    }
    QPointer<QWidget> guarded(modal);
    QTimer::singleShot(kAddToScenesPictureAfterMs, modal, [guarded, path] {
        if (guarded) {
            savePicture(guarded, path);
            guarded->close();
        }
    });
}

void addToScenesChooserStep(QWidget* window, CoreClient* client, const QString& mode, const QString& nested,
                            const QString& path) {
    QTimer::singleShot(kAddToScenesAnswerAfterMs, window, [mode, path] { answerAddToScenes(mode, path); });
    const int choice = addToScenesStartingChoice(mode);
    if (mode == QLatin1String("nested")) {
        const QString name = client->readers().displayName(nested);
        const QJsonObject content{{"kind", "scene"}, {"scene", nested}};
        const QStringList chosen =
            chooseScenes(window, *client, AddToScenesRequest{name, QStringLiteral("scene"), content, true}, choice);
        sendExistingToScenes(*client, QObject::tr("Add %1").arg(name), QStringLiteral("scene"), nested, chosen);
    } else {
        const QString name = QStringLiteral("Microphone 2");
        const QString type = QStringLiteral("tandra.audio_input");
        const QJsonObject content{{"kind", "source"}, {"source", CoreClient::newId()}};
        const QStringList chosen = chooseScenes(window, *client, AddToScenesRequest{name, type, content, true}, choice);
        sendNewSourceToScenes(*client, QObject::tr("Add %1").arg(name), type, name, microphoneValues(), true, chosen);
    }
    endRun(QFile::exists(path) ? 0 : 3);
}

}  // namespace

bool isAddToScenesEntry(const QAction* action) {
    return action != nullptr && action->text().startsWith(QLatin1String("Add to scenes"));
}

int addToScenesStartingChoice(const QString& mode) {
    return mode == QLatin1String("all") ? AllScenes : mode == QLatin1String("this") ? ThisScene : ChooseScenes;
}

HookRow addToScenesHook() {
    HookRow row;
    row.name = QStringLiteral("--add-to-scenes");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 3, kAddToScenesRefused};
    row.arm = [](HookFrame& frame, const QString& mode) {
        CoreClient* client = frame.client;
        const AddToScenesSetUp setUp = makeAddToScenesFixture(*client);
        if (!setUp.made) {
            QTimer::singleShot(0, frame.app, [] { endRun(kAddToScenesRefused); });
            return;
        }
        QWidget* window = frame.window;
        const QString path = frame.picturePath;
        window->show();
        raisePanel(frame, QStringLiteral("tandra.mixer"));
        if (mode == QLatin1String("mixer")) {
            QTimer::singleShot(kAddToScenesAfterMs, window, [window, path] { popUpMixerMenuAndPicture(window, path); });
            return;
        }
        const QString nested = setUp.nested;
        QTimer::singleShot(kAddToScenesAfterMs, window, [window, client, mode, nested, path] {
            addToScenesChooserStep(window, client, mode, nested, path);
        });
    };
    return row;
}

}  // namespace tandra::selftest
