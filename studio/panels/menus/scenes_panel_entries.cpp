// The scenes dock's divider entries and "Refresh this scene".

#include <QInputDialog>
#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "panels/menus/scene_refresh.h"
#include "panels/scenes_panel.h"

namespace tandra {

bool ScenesPanel::addDivider(const QString& afterId) {
    QJsonObject command{
        {"cmd", "create_scene_divider"}, {"id", CoreClient::newId()}, {"name", QJsonValue::Null}};
    const qsizetype at = core_.readers().sceneOrder().indexOf(afterId);
    if (at >= 0) {
        command.insert("index", static_cast<qint64>(at + 1));
    }
    return core_.transact(tr("Add divider"), QJsonArray{command});
}

bool ScenesPanel::nameDivider(const QString& dividerId) {
    QString current;
    for (const QJsonValue& divider :
         core_.readers().collection().value("scene_dividers").toArray()) {
        if (divider.toObject().value("id").toString() == dividerId) {
            current = divider.toObject().value("name").toString();
            break;
        }
    }
    bool ok = false;
    const QString title = tr("Name divider");
    const QString prompt = tr("Name (leave empty for a plain line)");
    const QString typed =
        askName_ ? askName_(title, prompt, current, &ok)
                 : QInputDialog::getText(this, title, prompt, QLineEdit::Normal, current, &ok);
    const QString name = typed.trimmed();
    if (!ok || name == current) {
        return false;
    }
    return core_.transact(
        tr("Rename divider"),
        QJsonArray{QJsonObject{
            {"cmd", "set_divider_name"},
            {"id", dividerId},
            {"name", name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name)}}});
}

bool ScenesPanel::deleteDivider(const QString& dividerId) {
    return core_.transact(tr("Delete divider"),
                          QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", dividerId}}});
}

void ScenesPanel::refreshScene(const QString& sceneId) {
    QStringList webPages;
    QStringList devices;
    sceneSources(core_.readers(), sceneId, &webPages, &devices);
    for (const QString& page : webPages) {
        reloadWebPage(page);
    }
    if (!deviceStatus_) {
        return;
    }
    for (const QString& device : devices) {
        if (needsReconnect(deviceStatus_(device))) {
            // A device that stays lost says so in its own status line.
            core_.reconnectSource(device);
        }
    }
}

}  // namespace tandra
