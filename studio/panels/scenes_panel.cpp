#include "panels/scenes_panel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "panels/rows/divider_row.h"
#include "panels/scene_batches.h"
#include "panels/web_mark_delegate.h"
#include "panels/web_marks.h"
#include "preview/projectors/projector_menu.h"
#include "preview/projectors/screenshot_actions.h"
#include "sources/scenes_choice/scene_adding.h"
#include "theme/reorder_list.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// Knows whether a name editor of the list is open; marks the rows whose web pages failed.
class EditWatch : public WebMarkDelegate {
  public:
    using WebMarkDelegate::WebMarkDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        ++open;
        return WebMarkDelegate::createEditor(parent, option, index);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        open = std::max(0, open - 1);
        WebMarkDelegate::destroyEditor(editor, index);
    }
    mutable int open = 0;
};

}  // namespace

ScenesPanel::ScenesPanel(CoreClient& core, QWidget* parent)
    : QWidget(parent), core_(core), list_(new ReorderList(kIdRole)), addButton_(new QToolButton) {
    setObjectName(QStringLiteral("Panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setContentsMargins(6, 6, 6, 6);
    list_->setIconSize(QSize(16, 16));
    // Divider rows are shorter than scene rows.
    list_->setUniformItemSizes(false);
    layout->addWidget(list_, 1);
    auto* toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("PanelToolbar"));
    auto* buttons = new QHBoxLayout(toolbar);
    buttons->setContentsMargins(4, 2, 4, 2);
    addButton_->setAutoRaise(true);
    addButton_->setIconSize(QSize(16, 16));
    addButton_->setIcon(ThemeManager::instance().icon(QStringLiteral("plus")));
    addButton_->setToolTip(tr("Add scene"));
    buttons->addWidget(addButton_);
    deleteButton_ = new QToolButton;
    deleteButton_->setAutoRaise(true);
    deleteButton_->setIconSize(QSize(16, 16));
    deleteButton_->setIcon(ThemeManager::instance().icon(QStringLiteral("trash-2")));
    deleteButton_->setToolTip(tr("Delete scene"));
    buttons->addWidget(deleteButton_);
    buttons->addStretch(1);
    layout->addWidget(toolbar, 0);
    // A scene or a divider, after the current row.
    connect(addButton_, &QToolButton::clicked, this, [this] {
        QMenu menu(this);
        fillAddMenu(&menu);
        menu.exec(addButton_->mapToGlobal(QPoint(0, addButton_->height())));
    });
    connect(deleteButton_, &QToolButton::clicked, this, [this] {
        const QListWidgetItem* current = list_->currentItem();
        if (!current) {
            return;
        }
        const QString id = current->data(kIdRole).toString();
        if (current->data(kDividerRole).toBool()) {
            deleteDivider(id);
        } else {
            deleteScene(id);
        }
    });
    // A divider names itself on a double-click; a scene row opens its name editor instead.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* row) {
        if (row->data(kDividerRole).toBool()) {
            nameDivider(row->data(kIdRole).toString());
        }
    });
    connect(list_, &QListWidget::customContextMenuRequested, this, &ScenesPanel::onContextMenu);
    connect(list_, &QListWidget::itemClicked, this, &ScenesPanel::switchTo);
    connect(static_cast<ReorderList*>(list_), &ReorderList::dropped, this,
            [this](const QString& id, const QString& target, int where) {
                const Batch batch =
                    sceneMoveBatch(core_.readers().sceneOrder(), id, target, where);
                if (!batch.commands.isEmpty()) {
                    core_.transact(batch.label, batch.commands);
                }
            });
    connect(list_, &QListWidget::itemChanged, this, &ScenesPanel::rename);
    connect(&core_, &CoreClient::changed, this, &ScenesPanel::rebuild);
    // A name being typed keeps its row: a change that comes meanwhile is shown once the editor
    // has closed (after the handler that closed it).
    auto* watch = new EditWatch(list_);
    list_->setItemDelegate(watch);
    editing_ = [watch] { return watch->open > 0; };
    connect(watch, &QAbstractItemDelegate::closeEditor, this, [this] {
        if (rebuildWaiting_) {
            QMetaObject::invokeMethod(this, &ScenesPanel::rebuild, Qt::QueuedConnection);
        }
    });
    rebuild();
}

ScenesPanel::~ScenesPanel() = default;

void ScenesPanel::rebuild() {
    if (editing_ && editing_()) {
        rebuildWaiting_ = true;
        return;
    }
    rebuildWaiting_ = false;
    rebuilding_ = true;
    const StateReaders& state = core_.readers();
    const QString onAir = state.previewScene().isEmpty() ? state.programScene()
                                                        : state.previewScene();
    QList<Row> rows;
    for (const QString& id : state.sceneOrder()) {
        Row row{id, {}, state.isDivider(id)};
        if (row.divider) {
            for (const QJsonValue& divider : state.collection().value("scene_dividers").toArray()) {
                if (divider.toObject().value("id").toString() == id) {
                    row.text = divider.toObject().value("name").toString();
                }
            }
        } else {
            row.text = state.displayName(id);
        }
        rows.append(row);
    }
    // An edit that leaves the rows as they are (a layer moved, a scene switched) keeps the list
    // and only marks the scene on air.
    if (rows != shown_) {
        fill(rows);
        // The rows written again carry no warnings: the marks are written anew below.
        webWarnings_.clear();
        webWarningsShown_ = false;
    }
    int current = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id == onAir) {
            current = i;
        }
    }
    if (!pendingRow_.isEmpty() &&
        (!state.previewScene().isEmpty() || state.programScene() != pendingProgram_)) {
        pendingRow_.clear();
    }
    for (int i = 0; i < rows.size() && !pendingRow_.isEmpty(); ++i) {
        if (rows.at(i).id == pendingRow_) {
            current = i;
            break;
        }
    }
    markRows();
    list_->setCurrentRow(current);
    deleteButton_->setEnabled(state.collection().value("scenes").toArray().size() > 1 ||
                              !state.collection().value("scene_dividers").toArray().isEmpty());
    rebuilding_ = false;
    updateWebMarks();
}

namespace {

QIcon dotIcon(const QColor& colour) {
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(4, 4, 8, 8));
    return QIcon(dot);
}

}  // namespace

void ScenesPanel::markRows() {
    const StateReaders& state = core_.readers();
    const QString program = state.programScene();
    const QString preview = state.previewScene();
    ThemeManager& theme = ThemeManager::instance();
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* row = list_->item(i);
        if (row->data(kDividerRole).toBool()) {
            row->setToolTip(tr("Divider (double-click to name it)"));
            continue;
        }
        const QString id = row->data(kIdRole).toString();
        const bool onAir = id == program;
        const bool inPreview = !onAir && !preview.isEmpty() && id == preview;
        const QString base = sceneRowTooltip(onAir, inPreview, !preview.isEmpty());
        row->setData(WebMarkDelegate::kBaseTooltipRole, base);
        row->setToolTip(sceneWebTooltip(base, row->data(WebMarkDelegate::kWarningRole).toString()));
        row->setIcon(inPreview ? dotIcon(theme.color(QStringLiteral("color.accent.strong")))
                     : onAir   ? dotIcon(theme.color(QStringLiteral("color.live")))
                               : theme.icon(QStringLiteral("clapperboard")));
        QFont font = row->font();
        font.setWeight(onAir || inPreview ? QFont::DemiBold : QFont::Normal);
        row->setFont(font);
    }
}

QString ScenesPanel::sceneRowTooltip(bool onAir, bool inPreview, bool studioMode) {
    if (onAir) {
        return tr("On air");
    }
    if (inPreview) {
        return tr("In preview: Take puts it on air");
    }
    return studioMode ? tr("Click to preview this scene") : tr("Click to switch to this scene");
}

void ScenesPanel::fill(const QList<Row>& rows) {
    // Only the rows that show something else are written again; rows past the new end go, new
    // ones are added.
    while (list_->count() > rows.size()) {
        delete list_->takeItem(list_->count() - 1);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i < list_->count()) {
            if (i < shown_.size() && shown_.at(i) == rows.at(i)) {
                continue;
            }
            show(list_->item(static_cast<int>(i)), rows.at(i));
            showDivider(list_->item(static_cast<int>(i)), rows.at(i));
            continue;
        }
        auto* row = new QListWidgetItem;
        show(row, rows.at(i));
        list_->addItem(row);
        showDivider(row, rows.at(i));
    }
    shown_ = rows;
}

void ScenesPanel::showDivider(QListWidgetItem* row, const Row& shown) {
    if (shown.divider) {
        list_->setItemWidget(row, new DividerRow(shown.text));
    } else if (list_->itemWidget(row) != nullptr) {
        list_->removeItemWidget(row);
    }
}

void ScenesPanel::show(QListWidgetItem* row, const Row& shown) {
    // A list row shows its text as given: a name is never read as markup.
    static const Qt::ItemFlags kFresh = QListWidgetItem().flags();
    row->setData(kIdRole, shown.id);
    // A divider's name is drawn by its row widget.
    row->setText(shown.divider ? QString() : shown.text);
    row->setSizeHint(shown.divider ? QSize(0, 22) : QSize());
    row->setData(WebMarkDelegate::kWarningRole, QVariant());
    row->setData(WebMarkDelegate::kBaseTooltipRole, QString());
    row->setToolTip(QString());
    if (shown.divider) {
        row->setData(kDividerRole, true);
        row->setFlags(Qt::ItemIsEnabled);
    } else {
        row->setData(kDividerRole, QVariant());
        row->setFlags(kFresh | Qt::ItemIsEditable);
    }
}

void ScenesPanel::switchTo(QListWidgetItem* row) {
    pendingRow_.clear();
    const QString id = row->data(kIdRole).toString();
    if (row->data(kDividerRole).toBool()) {
        return;
    }
    const StateReaders& state = core_.readers();
    if (state.previewScene().isEmpty()) {
        if (state.programScene() == id) {
            return;
        }
        core_.transact(tr("Switch to %1").arg(row->text()),
                       QJsonArray{QJsonObject{{"cmd", "set_program"},
                                              {"canvas", state.mainCanvas().value("id")},
                                              {"scene", id}}});
        return;
    }
    core_.setPreview(id);
}

void ScenesPanel::rename(QListWidgetItem* row) {
    if (rebuilding_ || row->data(kDividerRole).toBool()) {
        return;
    }
    const QString id = row->data(kIdRole).toString();
    const QString name = row->text().trimmed();
    if (name == core_.readers().displayName(id)) {
        return;
    }
    if (!core_.transact(tr("Rename scene"),
                        QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", id}, {"name", name}}})) {
        // The row shows what was typed: it is written again with the names as they are.
        shown_.clear();
        rebuild();
    }
}

void ScenesPanel::fillAddMenu(QMenu* menu) {
    const QListWidgetItem* current = list_->currentItem();
    const QString after = current ? current->data(kIdRole).toString() : QString();
    ThemeManager& theme = ThemeManager::instance();
    connect(menu->addAction(theme.icon(QStringLiteral("clapperboard")), tr("New Scene")),
            &QAction::triggered, this, [this, after] { addScene(after); });
    connect(menu->addAction(theme.icon(QStringLiteral("minus")), tr("New Divider")),
            &QAction::triggered, this, [this, after] { addDivider(after); });
}

void ScenesPanel::onContextMenu(const QPoint& pos) {
    const QListWidgetItem* row = list_->itemAt(pos);
    QMenu menu(this);
    fillSceneMenu(&menu, row ? row->data(kIdRole).toString() : QString());
    if (!menu.isEmpty()) {
        menu.exec(list_->viewport()->mapToGlobal(pos));
    }
}

void ScenesPanel::fillSceneMenu(QMenu* menu, const QString& sceneId) {
    ThemeManager& theme = ThemeManager::instance();
    connect(menu->addAction(theme.icon(QStringLiteral("plus")), tr("Add scene")),
            &QAction::triggered, this, [this, sceneId] { addScene(sceneId); });
    connect(menu->addAction(theme.icon(QStringLiteral("minus")), tr("Add divider")),
            &QAction::triggered, this, [this, sceneId] { addDivider(sceneId); });
    if (sceneId.isEmpty()) {
        return;
    }
    const StateReaders& state = core_.readers();
    if (state.isDivider(sceneId)) {
        connect(menu->addAction(tr("Name divider…")), &QAction::triggered, this,
                [this, sceneId] { nameDivider(sceneId); });
        connect(menu->addAction(theme.icon(QStringLiteral("trash-2")), tr("Delete divider")),
                &QAction::triggered, this, [this, sceneId] { deleteDivider(sceneId); });
        return;
    }
    menu->addSeparator();
    // The row's own editor opens: no window follows, so no ellipsis.
    connect(menu->addAction(tr("Rename")), &QAction::triggered, this, [this, sceneId] {
        for (int i = 0; i < list_->count(); ++i) {
            if (list_->item(i)->data(kIdRole).toString() == sceneId) {
                list_->editItem(list_->item(i));
            }
        }
    });
    connect(menu->addAction(theme.icon(QStringLiteral("copy")), tr("Duplicate")),
            &QAction::triggered, this, [this, sceneId] { duplicateScene(sceneId); });
    connect(menu->addAction(theme.icon(QStringLiteral("refresh-cw")), tr("Refresh this scene")),
            &QAction::triggered, this, [this, sceneId] { refreshScene(sceneId); });
    const QJsonObject target = screenshots::sceneTarget(sceneId);
    screenshots::addAction(menu, target, tr("Screenshot this scene"));
    screenshots::addHotkeyEntry(menu, core_, target, tr("Screenshot hotkey for this scene"),
                                tr("Screenshot: %1").arg(state.displayName(sceneId)), this);
    addProjectorMenu(menu, ProjectorKind::Scene, sceneId, QString());
    if (sceneId != state.editScene()) {
        connect(menu->addAction(theme.icon(QStringLiteral("layers")), tr("Add to current scene")),
                &QAction::triggered, this, [this, sceneId] { addToCurrentScene(sceneId); });
    }
    addTransitionMenus(menu, sceneId);
    menu->addSeparator();
    int scenes = 0;
    for (const QString& id : state.sceneOrder()) {
        scenes += state.isDivider(id) ? 0 : 1;
    }
    QAction* remove = menu->addAction(theme.icon(QStringLiteral("trash-2")), tr("Delete"));
    // The last scene stays: a collection always has one to show.
    remove->setEnabled(scenes > 1);
    connect(remove, &QAction::triggered, this, [this, sceneId] { deleteScene(sceneId); });
}

bool ScenesPanel::addScene(const QString& afterId) {
    const QString sceneId = CoreClient::newId();
    const Batch batch = addSceneBatch(core_.readers(), sceneId, afterId);
    if (!core_.transact(batch.label, batch.commands)) {
        return false;
    }
    // The committed batch has rebuilt the list by now: the user types the new scene's name.
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->data(kIdRole).toString() == sceneId) {
            list_->editItem(list_->item(i));
        }
    }
    return true;
}

QString ScenesPanel::duplicateScene(const QString& sceneId) {
    const StateReaders& state = core_.readers();
    const QString copyId = CoreClient::newId();
    Batch batch = duplicateSceneBatch(state, sceneId, copyId);
    if (batch.commands.isEmpty()) {
        return {};
    }
    if (state.previewScene().isEmpty()) {
        pendingRow_ = copyId;
        pendingProgram_ = state.programScene();
    } else {
        batch.commands.append(QJsonObject{{"cmd", "set_preview"}, {"scene", copyId}});
    }
    if (!core_.transact(batch.label, batch.commands)) {
        pendingRow_.clear();
        return {};
    }
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->data(kIdRole).toString() == copyId) {
            list_->setCurrentRow(i);
            list_->scrollToItem(list_->item(i), QAbstractItemView::EnsureVisible);
            break;
        }
    }
    return copyId;
}

bool ScenesPanel::deleteScene(const QString& sceneId) {
    const StateReaders& state = core_.readers();
    if (state.scene(sceneId).isEmpty()) {
        return false;
    }
    const QString title = tr("Delete scene");
    const QString question =
        deleteSceneQuestion(state.displayName(sceneId), placementCount(state, sceneId));
    const bool yes =
        confirm_ ? confirm_(title, question)
                 : QMessageBox::question(this, title, question,
                                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes) {
        return false;
    }
    QJsonArray commands;
    // Off air first: another scene takes its place on the canvases that show it.
    QString other;
    for (const QString& id : state.sceneOrder()) {
        if (!state.isDivider(id) && id != sceneId) {
            other = id;
            break;
        }
    }
    if (other.isEmpty()) {
        return false;
    }
    if (state.programScene() == sceneId) {
        commands.append(QJsonObject{{"cmd", "set_program"},
                                    {"canvas", state.mainCanvas().value("id")},
                                    {"scene", other}});
    }
    const Batch batch = deleteSceneBatch(state, sceneId, core_.releaseCommand({}, sceneId));
    for (const QJsonValue& command : batch.commands) {
        commands.append(command);
    }
    return !batch.commands.isEmpty() && core_.transact(batch.label, commands);
}

bool ScenesPanel::addToCurrentScene(const QString& sceneId) {
    const StateReaders& state = core_.readers();
    const QString edited = state.editScene();
    if (edited.isEmpty() || sceneId == edited) {
        return false;
    }
    // The scenes the user confirms, the edited one alone too, by the shared placement.
    const QString label = tr("Add %1").arg(state.displayName(sceneId));
    return sendExistingToScenes(core_, label, QStringLiteral("scene"), sceneId,
                                scenesForExisting(this, core_, QStringLiteral("scene"), sceneId));
}

}  // namespace tandra
