#include "selftest/hooks/live/camera_source_hook.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "core/core_client.h"
#include "selftest/harness/menu_actions.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {

namespace {

constexpr int kFirstStepMs = 900;
constexpr int kAfterDeleteMs = 300;
constexpr int kFailed = 12;
const QString kScene = QStringLiteral("Collab cam");

QString t(const char* context, const char* text) {
    return QCoreApplication::translate(context, text);
}

struct CameraSourceRun {
    QWidget* window = nullptr;
    CoreClient* client = nullptr;
    QToolButton* button = nullptr;
    QString folder;
    QString sceneId;
    QStringList failures;

    void fail(const QString& failure) { failures << failure; }
    QString tooltip() const { return button->toolTip(); }
    QString shot(const QString& name) const { return QDir(folder).filePath(name); }
};

QStringList actionTexts(QMenu* menu, bool marked) {
    QStringList texts;
    if (menu == nullptr) {
        return texts;
    }
    for (QAction* action : menu->actions()) {
        if (!action->text().isEmpty()) {
            texts << action->text() + (marked && action->isChecked() ? QStringLiteral("*") : QString());
        }
    }
    return texts;
}

// The button's menu, handed over while it is open.
void openContextMenuOf(QToolButton* button, std::function<void(QMenu*)> use) {
    QTimer::singleShot(500, button, [use] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        use(menu);
        if (menu != nullptr) {
            menu->close();
        }
    });
    emit button->customContextMenuRequested(button->rect().center());
}

void inspectCameraMenu(CameraSourceRun& run, QMenu* menu) {
    qInfo().noquote() << "camera-source: menu" << actionTexts(menu, true).join(QStringLiteral(" | "));
    if (menu == nullptr || !savePicture(menu, run.shot(QStringLiteral("menu.png")))) {
        run.fail(QStringLiteral("menu snapshot"));
    }
    const QStringList texts = actionTexts(menu, false);
    QAction* onAir = findActionByText(menu, t("tandra::cameramenu", "What's on air"));
    QAction* scene = findActionByText(menu, kScene);
    if (onAir == nullptr || !onAir->isChecked()) {
        run.fail(QStringLiteral("What's on air isn't there and checked: ") + texts.join(QStringLiteral(", ")));
    }
    if (scene == nullptr || scene->isChecked()) {
        run.fail(QStringLiteral("no Collab cam to pick: ") + texts.join(QStringLiteral(", ")));
    }
    if (scene != nullptr) {
        scene->trigger();
    }
}

void finish(std::shared_ptr<CameraSourceRun> run) {
    CoreClient& client = *run->client;
    if (!client.readers().vcamScene().isEmpty()) {
        run->fail(QStringLiteral("still sends a deleted scene"));
    }
    bool toast = false;
    for (QLabel* label : run->window->findChildren<QLabel*>()) {
        toast = toast || (label->isVisible() &&
                          label->text().contains(QStringLiteral("“") + kScene + QStringLiteral("” was deleted")));
    }
    if (!toast) {
        run->fail(QStringLiteral("no toast about the deleted scene"));
    }
    if (!run->tooltip().contains(t("tandra::cameramenu", "Sends what's on air"))) {
        run->fail(QStringLiteral("tooltip: ") + run->tooltip());
    }
    savePicture(run->window, run->shot(QStringLiteral("deleted.png")));
    client.undo();
    if (client.readers().vcamScene() != run->sceneId) {
        run->fail(QStringLiteral("undo didn't bring the scene and the camera's choice back"));
    }
    if (run->failures.isEmpty()) {
        qInfo().noquote() << "camera-source: ok";
        endRun(0);
        return;
    }
    qInfo().noquote() << "camera-source: FAIL" + QStringLiteral("\n  ") + run->failures.join(QStringLiteral("\n  "));
    endRun(kFailed);
}

void firstStep(std::shared_ptr<CameraSourceRun> run) {
    CoreClient& client = *run->client;
    if (!run->button->isVisible()) {
        run->fail(QStringLiteral("the Camera button isn't showing"));
    }
    if (!client.readers().vcamScene().isEmpty()) {
        run->fail(QStringLiteral("a new collection's camera sends a scene"));
    }
    if (!run->tooltip().contains(t("tandra::cameramenu", "Sends what's on air")) ||
        !run->tooltip().contains(t("tandra::HeaderBar", "Right-click"))) {
        run->fail(QStringLiteral("tooltip: ") + run->tooltip());
    }
    openContextMenuOf(run->button, [run](QMenu* menu) { inspectCameraMenu(*run, menu); });
    if (client.readers().vcamScene() != run->sceneId) {
        run->fail(QStringLiteral("the camera doesn't send Collab cam"));
    }
    if (client.readers().collection().value("vcam_scene").toString() != run->sceneId) {
        run->fail(QStringLiteral("the collection doesn't keep it"));
    }
    client.refresh();
    const QString undo = client.undoLabel();
    if (undo != t("tandra::CoreClient", "Camera sends %1").arg(kScene)) {
        run->fail(QStringLiteral("undo says ") + undo);
    }
    if (!run->tooltip().contains(QStringLiteral("“") + kScene + QStringLiteral("”"))) {
        run->fail(QStringLiteral("tooltip: ") + run->tooltip());
    }
    savePicture(run->button->parentWidget(), run->shot(QStringLiteral("header.png")));
    openContextMenuOf(run->button, [run](QMenu* menu) {
        QAction* scene = findActionByText(menu, kScene);
        if (scene == nullptr || !scene->isChecked()) {
            run->fail(QStringLiteral("Collab cam isn't checked"));
        }
        if (menu == nullptr || !savePicture(menu, run->shot(QStringLiteral("menu-scene.png")))) {
            run->fail(QStringLiteral("menu snapshot"));
        }
    });
    client.undo();
    if (!client.readers().vcamScene().isEmpty()) {
        run->fail(QStringLiteral("undo didn't send what's on air again"));
    }
    client.redo();
    if (client.readers().vcamScene() != run->sceneId) {
        run->fail(QStringLiteral("redo didn't send Collab cam again"));
    }
    client.transact(QStringLiteral("Delete scene"),
                    QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", run->sceneId}}});
    QTimer::singleShot(kAfterDeleteMs, run->window, [run] { finish(run); });
}

}  // namespace

HookRow cameraSourceHook() {
    HookRow row;
    row.name = QStringLiteral("--camera-source");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, kFailed};
    row.arm = [](HookFrame& frame, const QString& folder) {
        auto run = std::make_shared<CameraSourceRun>();
        run->window = frame.window;
        run->client = frame.client;
        run->folder = folder;
        QDir().mkpath(folder);
        run->button = frame.window->findChild<QToolButton*>(QStringLiteral("CameraButton"));
        if (run->button == nullptr) {
            endRun(kFailed);
            return;
        }
        run->sceneId = CoreClient::newId();
        frame.client->transact(QStringLiteral("Scene"),
                               QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                                      {"id", run->sceneId},
                                                      {"name", kScene}}});
        QTimer::singleShot(kFirstStepMs, frame.window, [run] { firstStep(run); });
    };
    return row;
}

}  // namespace tandra::selftest
