#include "preview/canvases/vertical_shows.h"

#include <QActionGroup>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QObject>

#include "core/core_client.h"

namespace tandra {

QString verticalShowsText(const CoreClient& core) {
    const QString pinned = core.readers().verticalPinnedScene();
    if (pinned.isEmpty()) {
        return QObject::tr("Vertical shows: scene on air");
    }
    return QObject::tr("Pinned: %1").arg(core.readers().displayName(pinned));
}

void fillVerticalShowsMenu(QMenu* menu, CoreClient& core) {
    const StateReaders& state = core.readers();
    const QString pinned = state.verticalPinnedScene();
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    menu->addSection(QObject::tr("Vertical shows"));
    QAction* follow = menu->addAction(QObject::tr("The scene on air (follows the main canvas)"));
    follow->setToolTip(QObject::tr("Switching scenes switches both canvases"));
    follow->setCheckable(true);
    follow->setChecked(pinned.isEmpty());
    group->addAction(follow);
    QObject::connect(follow, &QAction::triggered, menu,
                     [&core] { core.setVerticalProgram(QString()); });
    menu->addSection(QObject::tr("Always"));
    for (const QString& id : state.sceneOrder()) {
        if (state.scene(id).isEmpty()) {
            continue;  // a divider
        }
        // A name is shown as it is: an ampersand in it is no shortcut mark.
        QAction* entry =
            menu->addAction(state.displayName(id).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setToolTip(
            QObject::tr("The vertical canvas stays on this scene while the main canvas switches"));
        entry->setCheckable(true);
        entry->setChecked(id == pinned);
        group->addAction(entry);
        QObject::connect(entry, &QAction::triggered, menu,
                         [&core, id] { core.setVerticalProgram(id); });
    }
}

void addRemoveVerticalLayout(QMenu* menu, CoreClient& core, const QString& sceneId) {
    const StateReaders& state = core.readers();
    const QString canvas = state.verticalCanvas().value("id").toString();
    if (canvas.isEmpty() || sceneId.isEmpty() || !state.hasLayout(sceneId, canvas)) {
        return;
    }
    if (!menu->actions().isEmpty()) {
        menu->addSeparator();
    }
    QAction* remove = menu->addAction(QObject::tr("Remove vertical layout"));
    remove->setToolTip(
        QObject::tr("This scene shows its horizontal layout on the vertical canvas "
                    "again, fitted. The horizontal layout isn't changed."));
    QObject::connect(remove, &QAction::triggered, menu, [&core, sceneId, canvas] {
        // The scene may have lost its layout while the menu was open.
        if (!core.readers().hasLayout(sceneId, canvas)) {
            return;
        }
        QStringList items;
        for (const QJsonValue& item : core.readers().layoutItems(canvas, sceneId)) {
            items << item.toObject().value("id").toString();
        }
        QJsonArray commands{
            QJsonObject{{"cmd", "remove_layout"}, {"scene", sceneId}, {"canvas", canvas}}};
        const QJsonObject release = core.releaseCommand(items, QString());
        if (!release.isEmpty()) {
            commands.append(release);
        }
        core.transact(QObject::tr("Remove vertical layout"), commands);
    });
}

}  // namespace tandra
