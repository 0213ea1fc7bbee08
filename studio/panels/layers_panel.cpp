#include "panels/layers_panel.h"
#include "panels/menus/layer_menu_hooks.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHash>
#include <QInputDialog>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "mixer/newsource/new_source_audio.h"
#include "panels/add_source_menu.h"
#include "panels/carry_placement.h"
#include "panels/cleanup_dialog.h"
#include "panels/rebuild_counts.h"
#include "panels/replace_source.h"
#include "panels/rows/layer_row_widget.h"
#include "panels/twin_paths.h"
#include "preview/geometry/scene_geometry.h"
#include "sources/duplicate_capture.h"
#include "sources/layer_placement.h"
#include "sources/new_source_values.h"
#include "sources/scenes_choice/scene_adding.h"
#include "theme/reorder_list.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// Calls a function on a plain Escape press in the watched object and swallows it.
class EscKey : public QObject {
  public:
    EscKey(QObject* watched, std::function<void()> onEscape)
        : QObject(watched), onEscape_(std::move(onEscape)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                onEscape_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> onEscape_;
};

QToolButton* panelToolButton(const QString& icon, const QString& tip) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setIcon(ThemeManager::instance().icon(icon));
    button->setToolTip(tip);
    return button;
}

QString askNameByDialog(QWidget* parent, const QString& title, const QString& prompt,
                        const QString& start, bool* ok) {
    return QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, start, ok);
}

}  // namespace

LayersPanel::LayersPanel(CoreClient& core, QWidget* parent)
    : QWidget(parent),
      core_(core),
      list_(new ReorderList(kIdRole)),
      emptyState_(new QLabel),
      addButton_(panelToolButton(QStringLiteral("plus"), tr("Add layer"))),
      removeButton_(panelToolButton(QStringLiteral("trash-2"), tr("Remove layer"))),
      addMenu_(new AddSourceMenu(*this, systemAddSourceLists(this), this)) {
    setObjectName(QStringLiteral("Panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    emptyState_->setText(layersEmptyStateText(core_.readers(), editScene()));
    emptyState_->setObjectName(QStringLiteral("EmptyState"));
    emptyState_->setAlignment(Qt::AlignCenter);
    emptyState_->setWordWrap(true);
    auto* toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("PanelToolbar"));
    auto* buttons = new QHBoxLayout(toolbar);
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addWidget(addButton_);
    buttons->addWidget(removeButton_);
    buttons->addStretch(1);
    layout->addWidget(list_, 1);
    layout->addWidget(emptyState_, 1);
    layout->addWidget(toolbar, 0);
    askName_ = [this](const QString& title, const QString& prompt, const QString& start, bool* ok) {
        return askNameByDialog(this, title, prompt, start, ok);
    };

    // Many changes in one turn of the event loop give one rebuild, after the handler that
    // caused them has returned.
    rebuildTimer_.setSingleShot(true);
    rebuildTimer_.setInterval(0);
    connect(&rebuildTimer_, &QTimer::timeout, this, &LayersPanel::rebuild);

    connect(addButton_, &QToolButton::clicked, this, [this] { showAddMenu(); });
    connect(removeButton_, &QToolButton::clicked, this, &LayersPanel::removeSelected);
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!suppressListSelection_ && !pushingSelection_) {
            applyListSelection();
        }
    });
    connect(&core_, &CoreClient::layerSelectionChanged, this, [this] {
        if (pushingSelection_) {
            return;
        }
        const QStringList selection = core_.layerSelection();
        const QString primary = selection.value(0);
        syncSelection();
        if (primary != currentId_) {
            currentId_ = primary;
            syncSelection();
            emit selectionChanged(currentId_);
        }
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, &LayersPanel::onDoubleClicked);
    // "Replace source…" of every layer menu opens this dock's add menu for the layer.
    layermenu::setReplaceSourceHandler(this,
                                       [this](const QString& layerId) { showAddMenu(layerId); });
    auto* rename = new QShortcut(renameShortcut(), list_);
    rename->setContext(Qt::WidgetWithChildrenShortcut);
    connect(rename, &QShortcut::activated, this, [this] {
        const QListWidgetItem* row = list_->currentItem();
        const QString id = row ? row->data(kIdRole).toString() : currentId_;
        if (!id.isEmpty()) {
            renameLayer(id);
        }
    });
    new EscKey(list_, [this] { onEscape(); });
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        auto* remove = new QShortcut(QKeySequence(key), list_);
        remove->setContext(Qt::WidgetWithChildrenShortcut);
        connect(remove, &QShortcut::activated, this, &LayersPanel::removeSelected);
    }
    connect(list_, &QListWidget::customContextMenuRequested, this, &LayersPanel::onContextMenu);
    connect(list_, &ReorderList::dropped, this, &LayersPanel::onDropped);
    connect(&core_, &CoreClient::changed, this, &LayersPanel::onCoreChanged);
    connect(addMenu_, &AddSourceMenu::cleanUpRequested, this,
            [this](const QStringList& ids) { CleanupDialog::run(core_, ids, this); });
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this,
            &LayersPanel::scheduleRebuild);
    rebuild();
}

LayersPanel::~LayersPanel() = default;

QListWidget* LayersPanel::list() const {
    return list_;
}

QString layersEmptyStateText(const StateReaders& state, const QString& sceneId) {
    const QString canvas = state.editCanvas().value("id").toString();
    if (!state.activeVerticalCanvas().isEmpty() && state.editingVertical() && !canvas.isEmpty() &&
        !state.hasLayout(sceneId, canvas)) {
        return LayersPanel::tr("No vertical layout yet.\nMake one from the vertical preview,\nor use + to start with a "
                               "new layer.");
    }
    return LayersPanel::tr("No layers yet.\nUse + to add text, an image or a color.");
}

QString LayersPanel::editScene() const {
    return core_.readers().editScene();
}

QString LayersPanel::editCanvas() const {
    return core_.readers().editCanvas().value("id").toString();
}

QJsonArray LayersPanel::editItems() const {
    return core_.readers().editItems(editScene());
}

void LayersPanel::scheduleRebuild() {
    rebuildTimer_.start();
}

void LayersPanel::onCoreChanged() {
    const StateReaders& state = core_.readers();
    if (layerRowInputs(state, editScene(), editItems(), expanded_) != fingerprint_) {
        // Another scene to show (a switch) is shown at once, in the paint the change brings;
        // edits of the same scene are gathered into one rebuild.
        if (editScene() != lastRebuiltScene_) {
            rebuild();
        } else {
            scheduleRebuild();
        }
    } else {
        syncSelection();
    }
}

void LayersPanel::rebuild() {
    rebuildTimer_.stop();
    ++rebuildCount_;
    countRebuild(rebuildKeys::layers);
    const StateReaders& state = core_.readers();
    const QString scene = editScene();
    const QJsonArray items = editItems();
    const int scroll = scene == lastRebuiltScene_ ? list_->verticalScrollBar()->value() : 0;
    suppressListSelection_ = true;
    rows_ = layerRows(state, scene, items, expanded_);
    fingerprint_ = layerRowInputs(state, scene, items, expanded_);
    lastRebuiltScene_ = scene;
    // The rows already in the list are kept and filled again where their widget can show the
    // new row (a switch to a scene of as many layers of the same kinds keeps every one).
    while (list_->count() > rows_.size()) {
        delete list_->takeItem(list_->count() - 1);
    }
    list_->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    webBadges_.clear();
    const int height = std::max(ThemeManager::instance().number("metric.control-height"), 24) + 4;
    static const Qt::ItemFlags newRowFlags = QListWidgetItem().flags();
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const LayerRow& shown = rows_.at(i);
        QListWidgetItem* row =
            i < list_->count() ? list_->item(static_cast<int>(i)) : new QListWidgetItem(list_);
        row->setData(kIdRole, shown.id);
        row->setData(kDepthRole, shown.depth);
        row->setData(kParentSceneRole, shown.parentScene);
        row->setData(kPathRole, shown.path);
        row->setData(kNestedSceneRole, shown.sceneState >= 0 ? QVariant(shown.nestedScene)
                                                             : QVariant());
        row->setSizeHint(QSize(0, height));
        // A drop lands between rows, or onto a scene layer (into its scene): a new row's flags
        // take no drops, so the scene layers' rows are given them.
        row->setFlags(shown.sceneState < 0 ? newRowFlags & ~Qt::ItemIsDropEnabled
                                           : newRowFlags | Qt::ItemIsDropEnabled);
        auto* kept = qobject_cast<LayerRowWidget*>(list_->itemWidget(row));
        if (kept != nullptr && kept->canShow(shown)) {
            kept->refill(shown);
            noteWebBadge(kept);
        } else {
            list_->setItemWidget(row, makeRow(shown));
        }
    }
    suppressListSelection_ = false;
    // Laid out now, rows and their parts, rather than after the next paint.
    list_->doItemsLayout();
    for (int i = 0; i < list_->count(); ++i) {
        if (QWidget* widget = list_->itemWidget(list_->item(i)); widget && widget->layout()) {
            widget->layout()->activate();
        }
    }
    list_->setVisible(!rows_.isEmpty());
    emptyState_->setText(layersEmptyStateText(state, scene));
    emptyState_->setVisible(rows_.isEmpty());
    syncSelection();
    QTimer::singleShot(0, list_, [list = QPointer<QListWidget>(list_), scroll] {
        if (list) {
            list->verticalScrollBar()->setValue(scroll);
        }
    });
    updateWebMarks();
}

QWidget* LayersPanel::makeRow(const LayerRow& row) {
    auto* widget = new LayerRowWidget(row);
    noteWebBadge(widget);
    // Every button acts on the ids and values the row was last filled with; the rebuild that the
    // edit causes comes later, from the timer.
    connect(widget, &LayerRowWidget::visibleClicked, this, [this, widget] {
        const LayerRow shown = widget->row();
        toggleVisible(shown.id, shown.visible);
    });
    connect(widget, &LayerRowWidget::lockClicked, this, [this, widget] {
        const LayerRow shown = widget->row();
        toggleLocked(shown.id, shown.locked);
    });
    connect(widget, &LayerRowWidget::expandClicked, this,
            [this, widget] { toggleExpanded(widget->row().id); });
    return widget;
}

void LayersPanel::noteWebBadge(LayerRowWidget* widget) {
    if (widget->webBadge() != nullptr) {
        webBadges_.append({widget->row().sourceId, widget->webBadge()});
    }
}

QString LayersPanel::rowIdAt(int index) const {
    const QListWidgetItem* row = list_->item(index);
    return row ? row->data(kIdRole).toString() : QString();
}

void LayersPanel::applyListSelection() {
    QStringList ids;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->isSelected()) {
            ids.append(rowIdAt(i));
        }
    }
    QString primary;
    const QListWidgetItem* current = list_->currentItem();
    if (current && current->isSelected()) {
        primary = current->data(kIdRole).toString();
    } else if (ids.contains(currentId_)) {
        primary = currentId_;
    } else {
        primary = ids.value(0);
    }
    ids.removeAll(primary);
    if (!primary.isEmpty()) {
        ids.prepend(primary);
    }
    pushingSelection_ = true;
    core_.setLayerSelection(ids);
    pushingSelection_ = false;
    updateRemoveButton();
    if (primary != currentId_) {
        currentId_ = primary;
        emit selectionChanged(primary);
    }
}

void LayersPanel::syncSelection() {
    const bool was = suppressListSelection_;
    suppressListSelection_ = true;
    QStringList selection = core_.layerSelection();
    if (selection.isEmpty() && !currentId_.isEmpty()) {
        selection = {currentId_};
    }
    if (!selection.isEmpty()) {
        currentId_ = selection.first();
    }
    list_->clearSelection();
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* row = list_->item(i);
        const QString id = row->data(kIdRole).toString();
        if (id == currentId_) {
            list_->setCurrentItem(row, QItemSelectionModel::NoUpdate);
        }
        row->setSelected(selection.contains(id));
    }
    if (currentId_.isEmpty()) {
        list_->setCurrentItem(nullptr, QItemSelectionModel::NoUpdate);
    }
    updateRemoveButton();
    suppressListSelection_ = was;
}

void LayersPanel::updateRemoveButton() {
    const int count =
        static_cast<int>(core_.readers().existingItems(core_.layerSelection()).size());
    removeButton_->setEnabled(count > 0);
    removeButton_->setToolTip(count < 2 ? tr("Remove layer")
                                        : tr("Remove %n layers", nullptr, count));
}

void LayersPanel::select(const QString& itemId) {
    if (!core_.layerSelection().contains(itemId)) {
        pushingSelection_ = true;
        core_.setLayerSelection(itemId.isEmpty() ? QStringList() : QStringList{itemId});
        pushingSelection_ = false;
    }
    if (itemId != currentId_) {
        currentId_ = itemId;
        QStringList path;
        if (!itemId.isEmpty() && SceneGeometry(core_.readers(), 0)
                                     .pathTo(editScene(), itemId, &path, nullptr, nullptr)) {
            bool added = false;
            for (const QString& around : path) {
                if (!expanded_.contains(around)) {
                    expanded_.insert(around);
                    added = true;
                }
            }
            if (added) {
                emit expandedChanged(expanded_);
                rebuild();
            }
        }
    }
    syncSelection();
}

void LayersPanel::onEscape() {
    const QStringList selection = core_.layerSelection();
    QString target;
    if (selection.size() >= 2) {
        target = currentId_;
    } else if (!currentId_.isEmpty()) {
        QStringList path;
        if (SceneGeometry(core_.readers(), 0)
                .pathTo(editScene(), currentId_, &path, nullptr, nullptr) &&
            !path.isEmpty()) {
            target = path.first();
        }
    }
    pushingSelection_ = true;
    core_.setLayerSelection(target.isEmpty() ? QStringList() : QStringList{target});
    pushingSelection_ = false;
    if (target == currentId_) {
        syncSelection();
        return;
    }
    currentId_ = target;
    syncSelection();
    emit selectionChanged(target);
}

void LayersPanel::onDoubleClicked(QListWidgetItem* row) {
    const QString id = row->data(kIdRole).toString();
    const QJsonObject item = itemIn(editItems(), id);
    if (item.value("content").toObject().value("kind").toString() == QLatin1String("divider")) {
        renameLayer(id);
        return;
    }
    const QString source = item.value("content").toObject().value("source").toString();
    if (libraryOpener_ &&
        core_.readers().source(source).value("type_id").toString() == QLatin1String("tandra.dynamic")) {
        libraryOpener_(source, window());
        return;
    }
    emit inspectRequested();
}

void LayersPanel::openLibrary(const QString& sourceId) {
    if (libraryOpener_) {
        libraryOpener_(sourceId, window());
    }
}

void LayersPanel::onContextMenu(const QPoint& pos) {
    QListWidgetItem* row = list_->itemAt(pos);
    if (!row) {
        showAddMenu();
        return;
    }
    const QString id = row->data(kIdRole).toString();
    if (row->isSelected() && id != currentId_) {
        QStringList selection = core_.layerSelection();
        selection.removeAll(id);
        selection.prepend(id);
        pushingSelection_ = true;
        core_.setLayerSelection(selection);
        pushingSelection_ = false;
        currentId_ = id;
        syncSelection();
        emit selectionChanged(id);
    } else if (!row->isSelected()) {
        list_->setCurrentItem(row);
    }
    QMenu menu(this);
    fillLayerMenu(&menu, id);
    if (!menu.isEmpty()) {
        menu.exec(list_->viewport()->mapToGlobal(pos));
    }
}

void LayersPanel::showAddMenu(const QString& replaceLayer) {
    replaceTarget_ = replaceLayer;
    // Adding opens above the button; replacing where the pointer is.
    if (!replaceLayer.isEmpty()) {
        addMenu_->popup(QCursor::pos());
        return;
    }
    addMenu_->popup(addButton_->mapToGlobal(QPoint(0, -addMenu_->sizeHint().height())));
}

bool LayersPanel::addSource(const AddRequest& request) {
    if (request.typeId.isEmpty()) {
        return false;
    }
    // Something already captures this: the user reuses it, mirrors it or captures again.
    const QList<SameCaptureSource> same =
        findSameCaptureSources(core_, request.typeId, request.values);
    if (same.isEmpty()) {
        return addNewSource(request);
    }
    const SameCaptureSource& first = same.first();
    switch (askDuplicateCapture(this, first, static_cast<int>(same.size()) - 1,
                                isVisualType(first.typeId))) {
        case UseExisting:
            return addExisting(tr("Add %1").arg(first.name), QStringLiteral("source"), first.id);
        case Mirror:
            return addNewSource(mirrorRequest(core_.readers(), first.id));
        case Separate:
            return addNewSource(request);
        case Cancel:
            break;
    }
    replaceTarget_.clear();
    return false;
}

bool LayersPanel::addNewSource(const AddRequest& request) {
    if (request.typeId.isEmpty()) {
        return false;
    }
    if (const QString target = std::exchange(replaceTarget_, QString()); !target.isEmpty()) {
        // The layer keeps its place and sizes; the core plans what else it carries over. The new
        // source starts from its type's defaults as any other does.
        const QJsonArray made = newSourceValues(core_, request.typeId, request.name,
                                                request.values, request.withSound, {});
        return replaceLayerSourceWithNew(core_, target, made.first().toObject());
    }
    if (editScene().isEmpty()) {
        return false;
    }
    const QStringList scenes = scenesForNewSource(this, core_, request.typeId, request.name);
    if (scenes.isEmpty()) {
        return false;
    }
    // Every add, to the edited scene alone or to several, takes the same road: the type's
    // defaults and the shared placement.
    return sendAdd(scenesLabel(request.label, static_cast<int>(scenes.size())),
                   newSourceValues(core_, request.typeId, request.name, request.values,
                                   request.withSound, scenes));
}

bool LayersPanel::addExisting(const QString& label, const QString& kind, const QString& nodeId) {
    if (kind == QLatin1String("source") && !replaceTarget_.isEmpty()) {
        return replaceLayerSource(core_, std::exchange(replaceTarget_, QString()), nodeId);
    }
    if (editScene().isEmpty()) {
        return false;
    }
    const QStringList scenes = scenesForExisting(this, core_, kind, nodeId);
    if (scenes.isEmpty()) {
        return false;
    }
    return sendAdd(scenesLabel(label, static_cast<int>(scenes.size())),
                   placementCommands(core_, kind, nodeId, scenes));
}

bool LayersPanel::sendAdd(const QString& label, const QJsonArray& commands) {
    if (!core_.transact(label, commands)) {
        return false;
    }
    // The new layer of the edited scene is the one picked.
    QStringList added;
    for (const QJsonValue& value : commands) {
        const QJsonObject command = value.toObject();
        const QString cmd = command.value("cmd").toString();
        if (cmd == QLatin1String("add_item") || cmd == QLatin1String("add_to_scenes")) {
            added << command.value("item").toObject().value("id").toString();
        }
    }
    for (const QJsonValue& item : core_.readers().editItems(editScene())) {
        const QString id = item.toObject().value("id").toString();
        if (added.contains(id)) {
            select(id);
            emit selectionChanged(id);
            break;
        }
    }
    return true;
}

bool LayersPanel::addDivider() {
    const QString scene = editScene();
    if (scene.isEmpty()) {
        return false;
    }
    const int current = list_->currentRow();
    const Batch batch =
        dividerBatch(CoreClient::newId(), scene, editCanvas(),
                     current < 0 ? -1 : list_->count() - current, core_.ensureLayoutCommand(scene));
    return core_.transact(batch.label, batch.commands);
}

void LayersPanel::toggleVisible(const QString& itemId, bool wasVisible) {
    const Batch batch = visibilityBatch(core_.targetsFor(itemId), wasVisible);
    if (!batch.commands.isEmpty()) {
        core_.transact(batch.label, batch.commands);
    }
}

void LayersPanel::toggleLocked(const QString& itemId, bool wasLocked) {
    const Batch batch = lockBatch(itemId, wasLocked);
    core_.transact(batch.label, batch.commands);
}

void LayersPanel::toggleExpanded(const QString& itemId) {
    if (!expanded_.remove(itemId)) {
        expanded_.insert(itemId);
    }
    emit expandedChanged(expanded_);
    scheduleRebuild();
}

void LayersPanel::removeSelected() {
    if (currentId_.isEmpty()) {
        return;
    }
    removeLayers(core_.targetsFor(currentId_));
}

void LayersPanel::onDropped(const QString& itemId, const QString& targetId, int where) {
    QStringList selected;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->isSelected()) {
            selected.append(list_->item(i)->data(kIdRole).toString());
        }
    }
    if (selected.size() > 1 && selected.contains(itemId)) {
        moveLayers(selected, targetId, where);
        return;
    }
    QJsonArray items;
    QString scene;
    QString canvas;
    if (!holderOf(itemId, &items, &scene, &canvas)) {
        return;
    }
    const LayerRow* target = nullptr;
    for (const LayerRow& row : rows_) {
        if (row.id == targetId) {
            target = &row;
            break;
        }
    }
    const bool onScene = target && where == ReorderList::Onto && target->sceneState >= 0;
    if (target && (onScene || target->parentScene != scene)) {
        // Into the scene a scene layer shows, or beside a row of another scene.
        const QString into = onScene ? target->nestedScene : target->parentScene;
        const StateReaders& state = core_.readers();
        const QString edited = editCanvas();
        const QString intoCanvas =
            state.hasLayout(into, edited) ? edited : state.mainCanvas().value("id").toString();
        const QJsonArray intoItems = state.layoutItems(intoCanvas, into);
        int index = -1;
        if (!onScene) {
            for (qsizetype i = 0; i < intoItems.size(); ++i) {
                if (intoItems.at(i).toObject().value("id").toString() == targetId) {
                    index = static_cast<int>(where == ReorderList::Above ? i + 1 : i);
                }
            }
        }
        const QStringList around = onScene ? target->path + QStringList{target->id} : target->path;
        // The layer keeps its place on the canvas in the scene that takes it.
        const SceneGeometry geometry(state, 0);
        QSizeF fromSize;
        QSizeF toSize;
        QTransform fromFrame;
        QTransform toFrame;
        if (!geometry.itemTransform(editScene(), rowPath(itemId), &fromSize, &fromFrame, nullptr) ||
            !geometry.itemTransform(editScene(), around, &toSize, &toFrame, nullptr)) {
            return;
        }
        QJsonObject record = itemIn(items, itemId);
        record.insert("placement", carryPlacement(record, fromFrame * toFrame.inverted(), geometry,
                                                  fromSize, toSize));
        const QJsonObject moves = state.scene(scene).value("move_items").toObject();
        const Batch batch = moveToSceneBatch(
            record, around, into, intoCanvas, index,
            target->depth + (onScene ? 1 : 0) > rowDepth(itemId),
            twinMove(record, scene, rowPath(itemId), into, around, intoCanvas, target->id,
                     onScene ? ReorderList::Onto : where),
            moves.contains(itemId) ? moves.value(itemId) : QJsonValue(QJsonValue::Undefined));
        if (batch.commands.isEmpty()) {
            return;
        }
        // A closed scene layer opens to show the layer it took, as a drop of several does.
        const bool opens = onScene && !expanded_.contains(target->id);
        const QString opened = onScene ? target->id : QString();
        if (opens) {
            expanded_.insert(opened);
        }
        if (core_.transact(batch.label, batch.commands)) {
            if (opens) {
                emit expandedChanged(expanded_);
            }
        } else if (opens) {
            expanded_.remove(opened);
            rebuild();
        }
        return;
    }
    if (where == ReorderList::Onto) {
        return;
    }
    const Batch batch = dropBatch(items, itemId, targetId, where);
    if (!batch.commands.isEmpty()) {
        core_.transact(batch.label, batch.commands);
    }
}

TwinMove LayersPanel::twinMove(const QJsonObject& record, const QString& fromScene,
                               const QStringList& fromPath, const QString& intoScene,
                               const QStringList& intoPath, const QString& intoCanvas,
                               const QString& targetId, int where) const {
    const QString twinId = record.value("linked_item").toString();
    if (twinId.isEmpty()) {
        return {};
    }
    const StateReaders& state = core_.readers();
    const QJsonObject vertical = state.verticalCanvas();
    const bool editingVertical =
        !state.activeVerticalCanvas().isEmpty() && editCanvas() == vertical.value("id").toString();
    const QString other = editingVertical ? state.mainCanvas().value("id").toString()
                                          : vertical.value("id").toString();
    const QJsonObject twin = itemIn(state.layoutItems(other, fromScene), twinId);
    if (twin.isEmpty() || other.isEmpty() || other == intoCanvas ||
        !state.hasLayout(intoScene, other)) {
        return {};
    }
    const SceneGeometry geometry(state, 0);
    const SceneGeometry twinGeometry(state, editingVertical ? 1 : 2);
    bool fromMapped = false;
    bool intoMapped = false;
    const QStringList twinFrom =
        mapTwinPath(state, geometry, editScene(), other, fromPath, &fromMapped);
    const QStringList twinInto =
        mapTwinPath(state, geometry, editScene(), other, intoPath, &intoMapped);
    QSizeF fromSize;
    QSizeF toSize;
    QTransform fromFrame;
    QTransform toFrame;
    if (!fromMapped || !intoMapped ||
        !twinGeometry.itemTransform(editScene(), twinFrom, &fromSize, &fromFrame, nullptr) ||
        !twinGeometry.itemTransform(editScene(), twinInto, &toSize, &toFrame, nullptr)) {
        return {};
    }
    TwinMove move{twin, other};
    move.record.insert("placement", carryPlacement(twin, fromFrame * toFrame.inverted(),
                                                   twinGeometry, fromSize, toSize));
    QStringList twinIds;
    for (const QJsonValue& value : state.layoutItems(other, intoScene)) {
        const QString id = value.toObject().value("id").toString();
        if (id != twinId) {
            twinIds.append(id);
        }
    }
    move.index = static_cast<int>(twinIds.size());
    if (where != ReorderList::Onto) {
        const QString targetTwin = itemIn(state.layoutItems(intoCanvas, intoScene), targetId)
                                       .value("linked_item")
                                       .toString();
        const qsizetype at = targetTwin.isEmpty() ? -1 : twinIds.indexOf(targetTwin);
        if (at >= 0) {
            move.index = static_cast<int>(where == ReorderList::Below ? at : at + 1);
        } else if (targetId.isEmpty()) {
            move.index = 0;
        }
    }
    return move;
}

void LayersPanel::moveLayers(const QStringList& itemIds, const QString& targetId, int where) {
    if (itemIds.contains(targetId)) {
        return;
    }
    QHash<QString, const LayerRow*> rowOf;
    const LayerRow* target = nullptr;
    for (const LayerRow& row : rows_) {
        if (!rowOf.contains(row.id)) {
            rowOf.insert(row.id, &row);
        }
        if (!targetId.isEmpty() && row.id == targetId) {
            target = &row;
        }
    }
    // A layer inside a selected scene layer moves with that scene layer.
    QStringList roots;
    for (const QString& id : itemIds) {
        const LayerRow* row = rowOf.value(id);
        if (!row) {
            continue;
        }
        bool inside = false;
        for (const QString& outer : row->path) {
            inside = inside || itemIds.contains(outer);
        }
        if (!inside && !roots.contains(id)) {
            roots.append(id);
        }
    }
    if (roots.isEmpty()) {
        return;
    }
    const bool into = target && where == ReorderList::Onto && target->sceneState >= 0;
    const bool beside =
        !into && target && where >= ReorderList::Onto && where <= ReorderList::Below;
    const QString destination =
        into ? target->nestedScene : (beside ? target->parentScene : editScene());
    const QStringList destinationPath =
        into ? target->path + QStringList{target->id} : (beside ? target->path : QStringList{});
    for (const QString& outer : destinationPath) {
        if (roots.contains(outer)) {
            return;  // a scene layer never goes inside itself
        }
    }
    const StateReaders& state = core_.readers();
    const QString edited = editCanvas();
    const auto canvasFor = [&](const QString& scene) {
        return state.hasLayout(scene, edited) ? edited : state.mainCanvas().value("id").toString();
    };
    const QString canvas = canvasFor(destination);
    const QJsonArray destinationItems = state.layoutItems(canvas, destination);
    QStringList staying;
    for (const QJsonValue& value : destinationItems) {
        const QString id = value.toObject().value("id").toString();
        if (!roots.contains(id)) {
            staying.append(id);
        }
    }
    int index = 0;
    if (into) {
        index = static_cast<int>(staying.size());
    } else if (beside) {
        const qsizetype at = staying.indexOf(targetId);
        if (at < 0) {
            return;
        }
        index = static_cast<int>(where == ReorderList::Below ? at : at + 1);
    }
    const SceneGeometry geometry(state, 0);
    QSizeF toSize;
    QTransform toFrame;
    if (!geometry.itemTransform(editScene(), destinationPath, &toSize, &toFrame, nullptr)) {
        return;
    }
    // Bottom-most first: the list shows the top layer first.
    QList<MovingLayer> moving;
    for (auto it = roots.crbegin(); it != roots.crend(); ++it) {
        const LayerRow* row = rowOf.value(*it);
        MovingLayer layer{*it};
        layer.inDestination = row->parentScene == destination && row->path == destinationPath;
        if (!layer.inDestination) {
            layer.record =
                itemIn(state.layoutItems(canvasFor(row->parentScene), row->parentScene), *it);
            QSizeF fromSize;
            QTransform fromFrame;
            if (layer.record.isEmpty() ||
                !geometry.itemTransform(editScene(), row->path, &fromSize, &fromFrame, nullptr)) {
                return;  // the snapshot no longer holds it: nothing is sent
            }
            layer.record.insert(
                "placement", carryPlacement(layer.record, fromFrame * toFrame.inverted(), geometry,
                                            fromSize, toSize));
            const QJsonObject moves = state.scene(row->parentScene).value("move_items").toObject();
            if (moves.contains(*it)) {
                layer.moveSetting = moves.value(*it);
            }
        }
        moving.append(layer);
    }
    const Batch batch = moveLayersBatch(moving, static_cast<int>(destinationItems.size()), index,
                                        destination, canvas);
    if (batch.commands.isEmpty()) {
        return;
    }
    const QString opened = destinationPath.value(destinationPath.size() - 1);
    const bool opens = !opened.isEmpty() && !expanded_.contains(opened);
    if (opens) {
        expanded_.insert(opened);
    }
    if (core_.transact(batch.label, batch.commands)) {
        if (opens) {
            emit expandedChanged(expanded_);
        }
    } else {
        if (opens) {
            expanded_.remove(opened);
        }
        rebuild();
    }
}

QStringList LayersPanel::rowPath(const QString& itemId) const {
    for (const LayerRow& row : rows_) {
        if (row.id == itemId) {
            return row.path;
        }
    }
    return {};
}

int LayersPanel::rowDepth(const QString& itemId) const {
    for (const LayerRow& row : rows_) {
        if (row.id == itemId) {
            return row.depth;
        }
    }
    return 0;
}

void LayersPanel::removeLayers(const QStringList& itemIds) {
    const QStringList targets = core_.readers().existingItems(itemIds);
    if (targets.isEmpty()) {
        return;
    }
    core_.transact(targets.size() < 2
                       ? tr("Remove layer")
                       : tr("Remove %n layers", nullptr, static_cast<int>(targets.size())),
                   core_.removeItemCommands(targets));
}

bool LayersPanel::holderOf(const QString& itemId, QJsonArray* items, QString* scene,
                           QString* canvas) const {
    const StateReaders& state = core_.readers();
    QString holder;
    if (!SceneGeometry(state, 0).pathTo(editScene(), itemId, nullptr, &holder, nullptr) ||
        holder.isEmpty()) {
        holder = editScene();
    }
    const QString edited = editCanvas();
    *canvas = state.hasLayout(holder, edited) ? edited : state.mainCanvas().value("id").toString();
    *scene = holder;
    *items = state.layoutItems(*canvas, holder);
    return !itemIn(*items, itemId).isEmpty();
}

void LayersPanel::moveLayer(const QString& itemId, OrderMove move) {
    QJsonArray items;
    QString scene;
    QString canvas;
    if (!holderOf(itemId, &items, &scene, &canvas)) {
        return;
    }
    const Batch batch = orderBatch(items, itemId, move);
    if (!batch.commands.isEmpty()) {
        core_.transact(batch.label, batch.commands);
    }
}

void LayersPanel::duplicateLayer(const QString& itemId) {
    QJsonArray items;
    QString scene;
    QString canvas;
    if (!holderOf(itemId, &items, &scene, &canvas)) {
        return;
    }
    const Batch batch =
        duplicateBatch(core_.readers(), items, itemId, &CoreClient::newId, scene, canvas);
    if (batch.commands.isEmpty() || !core_.transact(batch.label, batch.commands)) {
        return;
    }
    const QString made =
        batch.commands.last().toObject().value("item").toObject().value("id").toString();
    select(made);
    emit selectionChanged(made);
}

void LayersPanel::showAgain(const QString& itemId) {
    QJsonArray items;
    QString scene;
    QString canvas;
    if (!holderOf(itemId, &items, &scene, &canvas)) {
        return;
    }
    const QString made = CoreClient::newId();
    const Batch batch = showAgainBatch(items, itemId, made, scene, canvas);
    if (!batch.commands.isEmpty() && core_.transact(batch.label, batch.commands)) {
        select(made);
        emit selectionChanged(made);
    }
}

void LayersPanel::renameLayer(const QString& itemId) {
    QJsonArray items;
    QString scene;
    QString canvas;
    if (!holderOf(itemId, &items, &scene, &canvas)) {
        return;
    }
    const StateReaders& state = core_.readers();
    const QJsonObject item = itemIn(items, itemId);
    const QJsonObject content = item.value("content").toObject();
    const bool divider = content.value("kind").toString() == QLatin1String("divider");
    const QString node =
        content
            .value(content.value("kind").toString() == QLatin1String("scene") ? "scene" : "source")
            .toString();
    bool ok = false;
    const QString typed =
        divider ? askName_(tr("Name divider"), tr("Name (leave empty for a plain line)"),
                           item.value("label").toString(), &ok)
                : askName_(tr("Rename"), tr("Name"), state.displayName(node), &ok);
    if (!ok) {
        return;
    }
    // The answer goes to the layer the rename was asked on, as it is now; one gone meanwhile
    // takes nothing.
    if (!holderOf(itemId, &items, &scene, &canvas)) {
        return;
    }
    const Batch batch = renameBatch(core_.readers(), itemIn(items, itemId), typed);
    if (!batch.commands.isEmpty()) {
        core_.transact(batch.label, batch.commands);
    }
}

}  // namespace tandra
