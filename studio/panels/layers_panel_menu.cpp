// The layer context menu of the layers dock: every action holds the ids it was opened on.

#include <QMenu>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "panels/filter_clipboard.h"
#include "panels/layer_copy_entries.h"
#include "panels/layer_transforms.h"
#include "panels/layers_panel.h"
#include "panels/menus/layer_menu_hooks.h"
#include "preview/projectors/projector_menu.h"
#include "preview/projectors/screenshot_actions.h"

namespace tandra {

void LayersPanel::fillLayerMenu(QMenu* menu, const QString& itemId) {
    QJsonArray items;
    QString scene;
    QString canvas;
    if (!holderOf(itemId, &items, &scene, &canvas)) {
        return;
    }
    const QJsonObject item = itemIn(items, itemId);
    const QString kind = item.value("content").toObject().value("kind").toString();
    const bool visible = item.value("visible").toBool(true);
    const bool locked = item.value("locked").toBool(false);
    const QStringList targets = core_.targetsFor(itemId);
    const int count = static_cast<int>(targets.size());

    connect(menu->addAction(kind == QLatin1String("divider") ? tr("Name divider…") : tr("Rename…")),
            &QAction::triggered, this, [this, itemId] { renameLayer(itemId); });
    const QString sourceId = kind == QLatin1String("source")
                                 ? item.value("content").toObject().value("source").toString()
                                 : QString();
    const QString typeId = sourceId.isEmpty()
                               ? QString()
                               : core_.readers().source(sourceId).value("type_id").toString();
    if (typeId == QLatin1String("tandra.timer")) {
        layermenu::addTimerMenu(menu, core_, sourceId, this);
    }
    menu->addSeparator();
    connect(
        menu->addAction(visible ? (count < 2 ? tr("Hide") : tr("Hide %n layers", nullptr, count))
                                : (count < 2 ? tr("Show") : tr("Show %n layers", nullptr, count))),
        &QAction::triggered, this, [this, itemId, visible] { toggleVisible(itemId, visible); });
    connect(menu->addAction(locked ? tr("Unlock") : tr("Lock")), &QAction::triggered, this,
            [this, itemId, locked] { toggleLocked(itemId, locked); });
    if (kind != QLatin1String("divider")) {
        const bool clipped = item.value("clip").toObject().value("to_below").toBool(false);
        QAction* clip = menu->addAction(tr("Clip to layer below"));
        clip->setCheckable(true);
        clip->setChecked(clipped);
        // The bottom layer has nothing to clip to.
        clip->setEnabled(clipped || items.first().toObject().value("id").toString() != itemId);
        connect(clip, &QAction::triggered, this, [this, itemId, clipped] {
            QJsonArray now;
            QString holder;
            QString canvas;
            if (holderOf(itemId, &now, &holder, &canvas)) {
                const Batch batch = clipBatch(itemIn(now, itemId), !clipped);
                core_.transact(batch.label, batch.commands);
            }
        });
    }
    QMenu* order = menu->addMenu(tr("Order"));
    const struct {
        QString text;
        OrderMove move;
    } moves[] = {{tr("Bring to front"), OrderMove::Top},
                 {tr("Bring forward"), OrderMove::Up},
                 {tr("Send backward"), OrderMove::Down},
                 {tr("Send to back"), OrderMove::Bottom}};
    for (const auto& entry : moves) {
        QAction* action = order->addAction(entry.text);
        action->setEnabled(!orderBatch(items, itemId, entry.move).commands.isEmpty());
        connect(action, &QAction::triggered, this,
                [this, itemId, move = entry.move] { moveLayer(itemId, move); });
    }
    if (kind != QLatin1String("divider")) {
        QMenu* transform = menu->addMenu(tr("Transform"));
        connect(transform->addAction(tr("Copy transform")), &QAction::triggered, this,
                [this, itemId] {
                    select(itemId);
                    emit copyTransformRequested(itemId);
                });
        connect(transform->addAction(tr("Paste transform")), &QAction::triggered, this,
                [this, itemId] {
                    select(itemId);
                    emit pasteTransformRequested(itemId);
                });
        addStyleMenus(menu, core_, itemId, scene, this);
        if (kind == QLatin1String("source")) {
            addSettingsEntries(menu, core_,
                               item.value("content").toObject().value("source").toString(), targets,
                               this);
        }
        addFilterEntries(menu, item);
        if (item.value("placement").toObject().value("kind").toString() !=
            QLatin1String("full_canvas")) {
            transform->addSeparator();
            // The layer as the menu read it: a menu left open computes from that record.
            const struct {
                QString text;
                QString label;
                QJsonObject transform;
            } placements[] = {
                {tr("Center"), tr("Center layer"), centerTransform(core_.readers(), scene, item)},
                {tr("Fit to canvas"), tr("Fit layer to canvas"),
                 fitTransform(core_.readers(), scene, item)},
                {tr("Reset size, rotation and skew"), tr("Reset layer size"),
                 resetTransform(item)}};
            for (const auto& entry : placements) {
                QAction* action = transform->addAction(entry.text);
                action->setEnabled(!locked);
                connect(action, &QAction::triggered, this,
                        [this, itemId, label = entry.label, moved = entry.transform] {
                            core_.transact(label, QJsonArray{QJsonObject{{"cmd", "set_transform"},
                                                                         {"item", itemId},
                                                                         {"transform", moved}}});
                        });
            }
        }
    }
    if (kind != QLatin1String("divider")) {
        for (const bool show : {true, false}) {
            QMenu* sub = menu->addMenu(show ? tr("Show transition") : tr("Hide transition"));
            const QString current = item.value("transitions")
                                        .toObject()
                                        .value(show ? "show" : "hide")
                                        .toObject()
                                        .value("effect")
                                        .toString();
            const QList<QPair<QString, QString>> effects = {
                {QString(), show ? tr("Appears at once") : tr("Disappears at once")},
                {QStringLiteral("fade"), tr("Fade")},
                {QStringLiteral("slide"), tr("Slide")},
                {QStringLiteral("zoom"), tr("Zoom")},
                {QStringLiteral("wipe"), tr("Wipe")},
                {QStringLiteral("blur"), tr("Blur")},
                {QStringLiteral("flip"), tr("Flip")},
                {QStringLiteral("move"), tr("Move")},
                {QStringLiteral("toss"), show ? tr("Toss & land") : tr("Toss away")},
                {QStringLiteral("roll"), show ? tr("Roll down") : tr("Roll up")}};
            for (const auto& [effect, label] : effects) {
                QAction* action = sub->addAction(QString(label).replace('&', QStringLiteral("&&")));
                action->setCheckable(true);
                action->setChecked(effect == current);
                connect(action, &QAction::triggered, this, [this, item, show, effect, label] {
                    const Batch batch = itemTransitionBatch(item, show, effect, label);
                    core_.transact(batch.label, batch.commands);
                });
            }
        }
    }
    menu->addSeparator();
    if (kind == QLatin1String("source")) {
        connect(menu->addAction(tr("Duplicate")), &QAction::triggered, this,
                [this, itemId] { duplicateLayer(itemId); });
        connect(menu->addAction(tr("Show again (same source)")), &QAction::triggered, this,
                [this, itemId] { showAgain(itemId); });
        connect(menu->addAction(tr("Replace with…")), &QAction::triggered, this,
                [this, itemId] { showAddMenu(itemId); });
    } else if (kind == QLatin1String("scene")) {
        connect(menu->addAction(tr("Show this scene again")), &QAction::triggered, this,
                [this, itemId] { showAgain(itemId); });
    }
    if (kind != QLatin1String("divider")) {
        QAction* copy = menu->addAction(tr("Copy layer"));
        copy->setEnabled(kind == QLatin1String("source"));
        connect(copy, &QAction::triggered, this, [this, itemId] {
            select(itemId);
            emit copyLayerRequested(itemId);
        });
    }
    QMenu* paste = menu->addMenu(tr("Paste layer"));
    const QString modes[] = {tr("As a separate copy"), tr("Linked to the original"),
                             tr("As a mirror")};
    for (int mode = 0; mode < 3; ++mode) {
        connect(paste->addAction(modes[mode]), &QAction::triggered, this,
                [this, mode] { emit pasteLayerRequested(mode); });
    }
    if (kind == QLatin1String("scene")) {
        const QString sceneId = item.value("content").toObject().value("scene").toString();
        screenshots::addAction(menu, screenshots::sceneTarget(sceneId),
                               tr("Screenshot this scene"));
        addProjectorMenu(menu, ProjectorKind::Scene, sceneId, QString());
    } else if (kind == QLatin1String("source")) {
        if (screenshots::hasPicture(typeId)) {
            screenshots::addAction(menu, screenshots::sourceTarget(sourceId),
                                   tr("Screenshot this source"));
        }
        if (layermenu::isLiveSourceType(typeId)) {
            addProjectorMenu(menu, ProjectorKind::Source, sourceId, QString());
        }
    }
    menu->addSeparator();
    connect(menu->addAction(count < 2 ? tr("Remove") : tr("Remove %n layers", nullptr, count)),
            &QAction::triggered, this, [this, targets] { removeLayers(targets); });
}

void LayersPanel::addFilterEntries(QMenu* menu, const QJsonObject& item) {
    const StateReaders& state = core_.readers();
    const QJsonObject content = item.value("content").toObject();
    const bool scene = content.value("kind").toString() == QLatin1String("scene");
    const QString contentId = content.value(scene ? "scene" : "source").toString();
    const QJsonObject record = scene ? state.scene(contentId) : state.source(contentId);
    QAction* copy = menu->addAction(tr("Copy filters"));
    if (record.value("filters").toArray().isEmpty()) {
        copy->setEnabled(false);
        copy->setToolTip(tr("This has no filters to copy"));
    }
    connect(copy, &QAction::triggered, this, [this, contentId] {
        copyFilters(contentId);
        emit core_.notice(tr("Copied %1's filters").arg(core_.readers().displayName(contentId)));
    });
    const QStringList targets = core_.targetsFor(item.value("id").toString());
    const QString copied = copiedFiltersFrom(core_);
    QAction* paste = menu->addAction(tr("Paste filters"));
    paste->setEnabled(!copied.isEmpty() && (copied != contentId || targets.size() >= 2));
    paste->setToolTip(copied.isEmpty() ? tr("Copy a source's filters first")
                                       : tr("Add %1's filters after this one's own (one undo step)")
                                             .arg(state.displayName(copied)));
    connect(paste, &QAction::triggered, this, [this, targets] {
        const QString status = pasteFilters(core_, targets);
        if (!status.isEmpty()) {
            emit core_.notice(status);
        }
    });
}

}  // namespace tandra
