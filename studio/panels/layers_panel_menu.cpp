// The layer context menu of the layers dock: every action holds the ids it was opened on.

#include <QActionGroup>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "panels/layer_clipboard.h"
#include "panels/layer_copy_entries.h"
#include "panels/layer_transforms.h"
#include "panels/layers_panel.h"
#include "panels/menus/layer_menu_hooks.h"
#include "panels/menus/scene_refresh.h"
#include "preview/geometry/source_kinds.h"
#include "preview/projectors/projector_menu.h"
#include "preview/projectors/screenshot_actions.h"
#include "preview/transitions/transition_pack_picker.h"
#include "sources/capture_switch/capture_switch_menu.h"
#include "theme/theme_manager.h"
#include "web/page_actions.h"

namespace tandra {

namespace {

QString t(const char* text, int n = -1) {
    return QObject::tr(text, nullptr, n);
}

QIcon icon(const char* name) {
    return ThemeManager::instance().icon(QString::fromLatin1(name));
}

}  // namespace

void LayersPanel::fillLayerMenu(QMenu* menu, const QString& itemId) {
    QJsonArray items;
    QString scene;
    QString canvas;
    if (!holderOf(itemId, &items, &scene, &canvas)) {
        return;
    }
    const QJsonObject item = itemIn(items, itemId);
    int index = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).toObject().value("id").toString() == itemId) {
            index = static_cast<int>(i);
        }
    }
    const QJsonObject content = item.value("content").toObject();
    const QString kind = content.value("kind").toString();
    if (kind == QLatin1String("divider")) {
        QAction* name = menu->addAction(t("Name divider…"));
        name->setShortcut(renameShortcut());
        connect(name, &QAction::triggered, this, [this, itemId] { renameLayer(itemId); });
        menu->addSeparator();
        connect(menu->addAction(icon("trash-2"), t("Remove")), &QAction::triggered, this,
                [this, itemId] { removeLayers({itemId}); });
        return;
    }
    const bool sourceLayer = kind == QLatin1String("source");
    const bool sceneLayer = kind == QLatin1String("scene");
    const QString sourceId = sourceLayer ? content.value("source").toString() : QString();
    const QString nestedId = sceneLayer ? content.value("scene").toString() : QString();
    const QJsonObject source = core_.readers().source(sourceId);
    const QString typeId = source.value("type_id").toString();
    const bool visible = item.value("visible").toBool(true);
    const bool locked = item.value("locked").toBool(false);
    const QStringList targets = core_.targetsFor(itemId);
    const int count = static_cast<int>(targets.size());
    const layermenu::ClipboardState clipboard = layermenu::clipboardState();
    menu->setToolTipsVisible(true);

    QAction* rename = menu->addAction(t("Rename…"));
    rename->setShortcut(renameShortcut());
    connect(rename, &QAction::triggered, this, [this, itemId] { renameLayer(itemId); });
    if (layermenu::replaceSourceAvailable()) {
        QAction* replace = menu->addAction(icon("arrow-left-right"), t("Replace source…"));
        replace->setToolTip(
            t("Show another source, new or already in your collection, in this "
              "layer: its place, size, crop, filters, order and transitions stay"));
        connect(replace, &QAction::triggered, this, [itemId] { layermenu::replaceSource(itemId); });
    }
    if (sourceLayer) {
        // Display, window and game captures switch what they show from here.
        capture::addSwitchMenu(menu, core_, sourceId, itemId, this);
    }
    if (typeId == QLatin1String("tandra.timer")) {
        layermenu::addTimerMenu(menu, core_, sourceId, this);
    }
    if (typeId == QLatin1String("tandra.dynamic") && libraryOpener_) {
        connect(menu->addAction(icon("shuffle"), t("Open library…")), &QAction::triggered, this,
                [this, sourceId] { openLibrary(sourceId); });
    }
    if (sourceLayer && StateReaders::isDeviceSource(source)) {
        connect(menu->addAction(icon("plug"), t("Reconnect device")), &QAction::triggered, this,
                [this, sourceId] {
                    const QString error = core_.reconnectSource(sourceId);
                    if (!error.isEmpty()) {
                        QMessageBox::information(this, t("Reconnect device"), error);
                    }
                });
    }
    if (sourceLayer) {
        // Both are null, adding nothing, for sources other than web pages.
        webreload::menuAction(menu, typeId, sourceId, icon("refresh-cw"));
        webinteract::menuAction(menu, typeId, sourceId, core_.readers().displayName(sourceId), this);
    }
    menu->addSeparator();

    QAction* shown = menu->addAction(icon(visible ? "eye" : "eye-off"),
                                     count < 2 ? t("Visible") : t("Visible (%n layers)", count));
    shown->setCheckable(true);
    shown->setChecked(visible);
    connect(shown, &QAction::triggered, this,
            [this, itemId, visible] { toggleVisible(itemId, visible); });
    QAction* lock =
        menu->addAction(icon(locked ? "lock" : "lock-open"), t("Locked in the preview"));
    lock->setCheckable(true);
    lock->setChecked(locked);
    connect(lock, &QAction::triggered, this,
            [this, itemId, locked] { toggleLocked(itemId, locked); });
    const bool clipped = item.value("clip").toObject().value("to_below").toBool(false);
    QAction* clip = menu->addAction(icon("corner-down-right"), t("Clip to layer below"));
    clip->setCheckable(true);
    clip->setChecked(clipped);
    // Dividers and clipping layers below are passed over: without a base there is nothing to
    // clip to, but a clipping layer can always be let go.
    clip->setEnabled(clipped || clipBase(items, index) >= 0);
    connect(clip, &QAction::triggered, this, [this, itemId, clipped] {
        QJsonArray now;
        QString holder;
        QString canvas;
        if (holderOf(itemId, &now, &holder, &canvas)) {
            const Batch batch = clipBatch(itemIn(now, itemId), !clipped);
            core_.transact(batch.label, batch.commands);
        }
    });
    addLayerTransitionMenus(menu, item);

    QMenu* order = menu->addMenu(icon("layers"), t("Order"));
    const struct {
        QString text;
        const char* icon;
        OrderMove move;
    } moves[] = {{t("Bring to front"), nullptr, OrderMove::Top},
                 {t("Bring forward"), "chevron-up", OrderMove::Up},
                 {t("Send backward"), "chevron-down", OrderMove::Down},
                 {t("Send to back"), nullptr, OrderMove::Bottom}};
    for (const auto& entry : moves) {
        QAction* action = entry.icon ? order->addAction(icon(entry.icon), entry.text)
                                     : order->addAction(entry.text);
        action->setEnabled(!orderBatch(items, itemId, entry.move).commands.isEmpty());
        connect(action, &QAction::triggered, this,
                [this, itemId, move = entry.move] { moveLayer(itemId, move); });
    }

    if (item.value("placement").toObject().value("kind").toString() !=
        QLatin1String("full_canvas")) {
        QMenu* transform = menu->addMenu(t("Transform"));
        QAction* copy = transform->addAction(t("Copy transform"));
        copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        connect(copy, &QAction::triggered, this, [this, itemId] {
            select(itemId);
            emit copyTransformRequested(itemId);
        });
        QAction* paste = transform->addAction(count < 2 ? t("Paste transform")
                                                        : t("Paste transform (%n layers)", count));
        paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+V")));
        paste->setEnabled(clipboard.transform);
        connect(paste, &QAction::triggered, this, [this, itemId] {
            select(itemId);
            emit pasteTransformRequested(itemId);
        });
        transform->addSeparator();
        // The layer as the menu read it: a menu left open computes from that record.
        const struct {
            QString text;
            QString label;
            QJsonObject transform;
        } placements[] = {
            {t("Center"), t("Center layer"), centerTransform(core_.readers(), scene, item)},
            {t("Fit to canvas"), t("Fit layer to canvas"),
             fitTransform(core_.readers(), scene, item)},
            {t("Reset size, rotation and skew"), t("Reset layer size"), resetTransform(item)}};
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
    addStyleMenus(menu, core_, itemId, scene, this);
    if (sourceLayer) {
        addSettingsEntries(menu, core_, sourceId, targets, this);
    }
    addFilterEntries(menu, item);
    menu->addSeparator();

    if (sourceLayer) {
        connect(menu->addAction(icon("copy"), t("Duplicate")), &QAction::triggered, this,
                [this, itemId] { duplicateLayer(itemId); });
    }
    QAction* copyLayer = menu->addAction(icon("copy"), t("Copy layer"));
    if (sceneLayer) {
        copyLayer->setEnabled(false);
        copyLayer->setToolTip(
            t("A nested scene's layer is a reference, not its own copy; use "
              "\"Show this scene again\" to show it again"));
    } else {
        copyLayer->setEnabled(sourceLayer);
    }
    connect(copyLayer, &QAction::triggered, this, [this, itemId] {
        select(itemId);
        emit copyLayerRequested(itemId);
    });
    addPasteLayerMenu(menu, clipboard);
    connect(menu->addAction(icon("link"), sceneLayer ? t("Show this scene again")
                                                     : t("Show again (same source)")),
            &QAction::triggered, this, [this, itemId] { showAgain(itemId); });
    if (sceneLayer) {
        screenshots::addAction(menu, screenshots::sceneTarget(nestedId),
                               t("Screenshot this scene"));
        addProjectorMenu(menu, ProjectorKind::Scene, nestedId, QString());
    } else if (sourceLayer) {
        if (screenshots::hasPicture(typeId)) {
            screenshots::addAction(menu, screenshots::sourceTarget(sourceId),
                                   t("Screenshot this source"));
        }
        if (layermenu::isLiveSourceType(typeId)) {
            addProjectorMenu(menu, ProjectorKind::Source, sourceId, QString());
        }
    }
    menu->addSeparator();
    connect(
        menu->addAction(icon("trash-2"), count < 2 ? t("Remove") : t("Remove %n layers", count)),
        &QAction::triggered, this, [this, targets] { removeLayers(targets); });
}

void LayersPanel::addPasteLayerMenu(QMenu* menu, const layermenu::ClipboardState& clipboard) {
    QMenu* paste = menu->addMenu(
        icon("clipboard-paste"),
        clipboard.layer ? t("Paste layer (%1)").arg(clipboard.layerName) : t("Paste layer"));
    paste->setToolTipsVisible(true);
    paste->setEnabled(clipboard.layer);
    if (!clipboard.layer) {
        paste->menuAction()->setToolTip(t("Copy a layer first"));
    }
    QAction* separate = paste->addAction(t("As a separate copy"));
    separate->setEnabled(!clipboard.layerIsDevice);
    separate->setToolTip(
        clipboard.layerIsDevice
            ? t("%1 is a camera or capture card, which can only be open once: "
                "paste it linked, or as a mirror")
                  .arg(clipboard.layerName)
            : t("A new, separate copy of %1, placed on top").arg(clipboard.layerName));
    QAction* linked = paste->addAction(t("Linked to the original"));
    linked->setToolTip(t("The same source again: change one, both change"));
    QList<QAction*> modes{separate, linked};
    if (clipboard.layerIsDevice) {
        QAction* mirror = paste->addAction(t("As a mirror"));
        mirror->setToolTip(
            t("The same picture again, with its own filters (a device can only be open once)"));
        modes << mirror;
    }
    for (int mode = 0; mode < modes.size(); ++mode) {
        connect(modes[mode], &QAction::triggered, this,
                [this, mode] { emit pasteLayerRequested(mode); });
    }
}

void LayersPanel::addLayerTransitionMenus(QMenu* menu, const QJsonObject& item) {
    const QString itemId = item.value("id").toString();
    for (const bool show : {true, false}) {
        QMenu* sub = menu->addMenu(show ? t("Show transition") : t("Hide transition"));
        auto* group = new QActionGroup(sub);
        group->setExclusive(true);
        const QJsonObject now =
            item.value("transitions").toObject().value(show ? "show" : "hide").toObject();
        const QString current = now.value("effect").toString();
        const QList<QPair<QString, QString>> effects = {
            {QString(), show ? t("Appears at once") : t("Disappears at once")},
            {QStringLiteral("fade"), t("Fade")},
            {QStringLiteral("slide"), t("Slide")},
            {QStringLiteral("zoom"), t("Zoom")},
            {QStringLiteral("wipe"), t("Wipe")},
            {QStringLiteral("blur"), t("Blur")},
            {QStringLiteral("flip"), t("Flip")},
            {QStringLiteral("move"), t("Move")},
            {QStringLiteral("toss"), show ? t("Toss & land") : t("Toss away")},
            {QStringLiteral("roll"), show ? t("Roll down") : t("Roll up")}};
        for (qsizetype i = 0; i < effects.size(); ++i) {
            const auto& [effect, label] = effects.at(i);
            QAction* action = sub->addAction(QString(label).replace('&', QStringLiteral("&&")));
            action->setCheckable(true);
            action->setChecked(effect.isEmpty() ? now.isEmpty() : effect == current);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, item, show, effect, label] {
                const Batch batch = itemTransitionBatch(item, show, effect, label);
                core_.transact(batch.label, batch.commands);
            });
            if (i == 0) {
                sub->addSeparator();
            }
        }
        sub->addSeparator();
        const bool isPack = current == QLatin1String("pack");
        const QString packId = now.value("pack").toObject().value("id").toString();
        QAction* pack = sub->addAction(isPack ? t("Pack: %1…").arg(CoreClient::packName(packId))
                                              : t("From the pack…"));
        pack->setCheckable(true);
        pack->setChecked(isPack);
        group->addAction(pack);
        connect(pack, &QAction::triggered, this, [this, item, show, packId] {
            const QString chosen = TransitionPackPicker::pick(this, PackForLayers, packId);
            if (chosen.isEmpty()) {
                return;
            }
            const Batch batch =
                itemPackTransitionBatch(item, show, chosen, CoreClient::packName(chosen));
            core_.transact(batch.label, batch.commands);
        });
    }
}

void LayersPanel::addFilterEntries(QMenu* menu, const QJsonObject& item) {
    const StateReaders& state = core_.readers();
    const QJsonObject content = item.value("content").toObject();
    const bool scene = content.value("kind").toString() == QLatin1String("scene");
    const QString contentId = content.value(scene ? "scene" : "source").toString();
    const QJsonObject record = scene ? state.scene(contentId) : state.source(contentId);
    QAction* copy = menu->addAction(icon("sparkles"), tr("Copy filters"));
    if (record.value("filters").toArray().isEmpty()) {
        copy->setEnabled(false);
        copy->setToolTip(tr("This has no filters to copy"));
    }
    connect(copy, &QAction::triggered, this, [this, contentId] {
        layerclip::copyFilters(contentId);
        emit core_.notice(tr("Copied %1's filters").arg(core_.readers().displayName(contentId)));
    });
    const QStringList targets = core_.targetsFor(item.value("id").toString());
    const QString copied = layerclip::filtersSource(core_);
    QAction* paste = menu->addAction(icon("clipboard-paste"), tr("Paste filters"));
    paste->setEnabled(!copied.isEmpty() && (copied != contentId || targets.size() >= 2));
    paste->setToolTip(copied.isEmpty() ? tr("Copy a source's filters first")
                                       : tr("Add %1's filters after this one's own (one undo step)")
                                             .arg(state.displayName(copied)));
    connect(paste, &QAction::triggered, this, [this, targets] {
        const QString status = layerclip::pasteFilters(core_, targets);
        if (!status.isEmpty()) {
            emit core_.notice(status);
        }
    });
}

}  // namespace tandra
