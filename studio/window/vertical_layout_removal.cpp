#include "window/vertical_layout_removal.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMessageBox>

#include "core/core_client.h"

namespace tandra::verticalmenu {
namespace {

QString removalText(const char* text, int count = -1) {
    return QCoreApplication::translate("tandra::verticalmenu", text, nullptr, count);
}

}  // namespace

QStringList scenesWithLayout(const CoreClient& core) {
    const StateReaders& state = core.readers();
    const QString canvas = state.verticalCanvas().value("id").toString();
    QStringList scenes;
    if (canvas.isEmpty()) {
        return scenes;
    }
    for (const QString& id : state.sceneOrder()) {
        if (state.hasLayout(id, canvas)) {
            scenes << id;
        }
    }
    return scenes;
}

QString removeQuestion(int scenes) {
    if (scenes == 1) {
        return removalText(
            "Remove the vertical layout of 1 scene? It shows its horizontal layout on the "
            "vertical canvas again, fitted. Horizontal layouts aren't changed, and the vertical "
            "canvas and its settings stay. Edit › Undo puts it back.");
    }
    // Without a translation Qt fills %n in itself.
    return removalText(
        "Remove the vertical layouts of %n scenes? They show their horizontal "
        "layouts on the vertical canvas again, fitted. Horizontal layouts aren't "
        "changed, and the vertical canvas and its settings stay. Edit › Undo puts "
        "them back.",
        scenes);
}

QJsonArray removeLayoutCommands(const CoreClient& core, const QStringList& sceneIds) {
    const StateReaders& state = core.readers();
    const QString canvas = state.verticalCanvas().value("id").toString();
    QJsonArray commands;
    QStringList items;
    for (const QString& scene : sceneIds) {
        if (canvas.isEmpty() || !state.hasLayout(scene, canvas)) {
            continue;
        }
        for (const QJsonValue& item : state.layoutItems(canvas, scene)) {
            items << item.toObject().value("id").toString();
        }
        commands.append(
            QJsonObject{{"cmd", "remove_layout"}, {"scene", scene}, {"canvas", canvas}});
    }
    const QJsonObject release = core.releaseCommand(items, QString());
    if (!commands.isEmpty() && !release.isEmpty()) {
        commands.append(release);
    }
    return commands;
}

bool removeAllLayouts(CoreClient& core, QWidget* parent) {
    const QStringList scenes = scenesWithLayout(core);
    if (scenes.isEmpty()) {
        return false;
    }
    QMessageBox question(QMessageBox::Question, removalText("Remove all vertical layouts"),
                         removeQuestion(int(scenes.size())), QMessageBox::Yes | QMessageBox::No,
                         parent);
    question.setObjectName(QStringLiteral("RemoveVerticalLayoutsQuestion"));
    if (question.exec() != QMessageBox::Yes) {
        return false;
    }
    return core.transact(removalText("Remove all vertical layouts"),
                         removeLayoutCommands(core, scenes));
}

}  // namespace tandra::verticalmenu
