#include "sources/manager/sources_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/manager/source_usage_texts.h"
#include "sources/source_types.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QIcon themed(const char* name) {
    return ThemeManager::instance().icon(QLatin1String(name));
}

QTableWidgetItem* cell() {
    auto* item = new QTableWidgetItem;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

void setText(QTableWidget* table, int row, int column, const QString& text,
             const QString& tip = QString()) {
    QTableWidgetItem* item = table->item(row, column);
    if (item == nullptr) {
        item = cell();
        table->setItem(row, column, item);
    }
    if (item->text() != text) {
        item->setText(text);
    }
    if (item->toolTip() != tip) {
        item->setToolTip(tip);
    }
}

void setCount(QTableWidget* table, int row, int column, int count) {
    QTableWidgetItem* item = table->item(row, column);
    if (item == nullptr) {
        item = cell();
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, column, item);
    }
    if (item->data(Qt::DisplayRole) != QVariant(count)) {
        item->setData(Qt::DisplayRole, count);
    }
}

QTableWidget* table(const QStringList& headers, const char* objectName) {
    auto* t = new QTableWidget(0, static_cast<int>(headers.size()));
    t->setObjectName(QLatin1String(objectName));
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    t->setAlternatingRowColors(true);
    return t;
}

// The rows of the table by the id in their first cell's Qt::UserRole; rows whose id is not in
// `keep` are removed first.
QHash<QString, int> keepRows(QTableWidget* table, const QSet<QString>& keep) {
    for (int row = table->rowCount() - 1; row >= 0; --row) {
        if (!keep.contains(table->item(row, 0)->data(Qt::UserRole).toString())) {
            table->removeRow(row);
        }
    }
    QHash<QString, int> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        rows.insert(table->item(row, 0)->data(Qt::UserRole).toString(), row);
    }
    return rows;
}

}  // namespace

SourcesManager::SourcesManager(CoreClient& core, const Callbacks& callbacks, QWidget* parent)
    : QDialog(parent), core_(core), callbacks_(callbacks) {
    setWindowTitle(tr("Sources & Scenes"));
    setModal(false);
    resize(980, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    tabs_ = new QTabWidget;
    layout->addWidget(tabs_, 1);
    buildSourcesTab(tabs_);
    buildScenesTab(tabs_);
    buildDuplicatesTab(tabs_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);

    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(150);
    connect(debounce_, &QTimer::timeout, this, &SourcesManager::refresh);
    connect(&core_, &CoreClient::changed, this, [this] {
        pending_ = true;
        debounce_->start();
    });
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(1000);
    connect(statusTimer_, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            updateStatus();
        }
    });
    statusTimer_->start();
    refresh();
    updateActions();
}

SourcesManager* SourcesManager::open(CoreClient& core, QWidget* parent,
                                     const Callbacks& callbacks, const QString& sourceId,
                                     int tab) {
    static QPointer<SourcesManager> window;
    if (window.isNull()) {
        window = new SourcesManager(core, callbacks, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (tab >= 0) {
        window->tabs_->setCurrentIndex(tab);
    }
    if (!sourceId.isEmpty()) {
        window->tabs_->setCurrentIndex(0);
        if (window->settled()) {
            window->selectSources({sourceId});
        } else {
            window->wanted_ = {sourceId};
        }
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window.data();
}

void SourcesManager::buildSourcesTab(QTabWidget* tabs) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(8);
    auto* row = new QHBoxLayout;
    search_ = new QLineEdit;
    search_->setPlaceholderText(tr("Search sources"));
    search_->setClearButtonEnabled(true);
    row->addWidget(search_, 1);
    filter_ = new QComboBox;
    filter_->addItem(tr("All sources"), QStringLiteral("all"));
    filter_->addItem(tr("In a scene"), QStringLiteral("placed"));
    filter_->addItem(tr("Not in any scene"), QStringLiteral("unplaced"));
    filter_->addItem(tr("Unused (safe to delete)"), QStringLiteral("unused"));
    filter_->addItem(tr("Used by automations or Duvuva Zizovu"), QStringLiteral("automated"));
    row->addWidget(filter_);
    layout->addLayout(row);

    auto* splitter = new QSplitter(Qt::Vertical);
    sources_ = table({tr("Source"), tr("Kind"), tr("Status"), tr("Scenes"), tr("Layers"),
                      tr("Also used by")},
                     "SourcesTable");
    sources_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHeaderView* header = sources_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Interactive);
    sources_->setColumnWidth(2, 210);
    sources_->setSortingEnabled(true);
    sources_->sortByColumn(0, Qt::AscendingOrder);
    splitter->addWidget(sources_);

    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 6, 0, 0);
    panelLayout->setSpacing(6);
    whereTitle_ = new QLabel;
    whereTitle_->setObjectName(QStringLiteral("SectionLabel"));
    panelLayout->addWidget(whereTitle_);
    whereList_ = new QListWidget;
    whereList_->setToolTip(
        tr("Double-click a layer to open its scene in the preview and select it."));
    panelLayout->addWidget(whereList_, 1);
    auto* buttons = new QHBoxLayout;
    rename_ = new QPushButton(tr("Rename\u2026"));
    useOne_ = new QPushButton(themed("square-stack"), tr("Use one source\u2026"));
    useOne_->setObjectName(QStringLiteral("UseOneSource"));
    removeAll_ = new QPushButton(tr("Remove from all scenes\u2026"));
    removeAll_->setToolTip(tr("Removes every layer of it, on every scene and canvas. The source "
                              "stays, under \"Not in any scene\"."));
    deleteAll_ = new QPushButton(themed("trash-2"), tr("Delete everywhere\u2026"));
    deleteAll_->setToolTip(tr("Removes every layer of it and deletes the source."));
    buttons->addWidget(rename_);
    buttons->addWidget(useOne_);
    buttons->addStretch();
    buttons->addWidget(removeAll_);
    buttons->addWidget(deleteAll_);
    panelLayout->addLayout(buttons);
    splitter->addWidget(panel);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    tabs->addTab(page, tr("Sources"));

    connect(search_, &QLineEdit::textChanged, this, &SourcesManager::applyFilter);
    connect(filter_, &QComboBox::currentIndexChanged, this, &SourcesManager::applyFilter);
    connect(sources_, &QTableWidget::itemSelectionChanged, this, [this] {
        showWhereUsed();
        updateActions();
    });
    connect(whereList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const QString scene = item->data(Qt::UserRole).toString();
        if (!scene.isEmpty() && callbacks_.openLayer) {
            callbacks_.openLayer(scene, item->data(Qt::UserRole + 1).toString());
        }
    });
    connect(rename_, &QPushButton::clicked, this, &SourcesManager::renameSelected);
    connect(useOne_, &QPushButton::clicked, this, &SourcesManager::useOneSource);
    connect(removeAll_, &QPushButton::clicked, this, [this] { removeEverywhere(false); });
    connect(deleteAll_, &QPushButton::clicked, this, [this] { removeEverywhere(true); });
}

void SourcesManager::buildScenesTab(QTabWidget* tabs) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 10, 0, 0);
    scenes_ = table({tr("Scene"), tr("Layers"), tr("Sources"), tr("Live sources"), tr("Contains"),
                     tr("Inside of"), tr("Automations")},
                    "ScenesTable");
    scenes_->setSelectionMode(QAbstractItemView::SingleSelection);
    QHeaderView* header = scenes_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(4, QHeaderView::Stretch);
    header->setSectionResizeMode(5, QHeaderView::Stretch);
    scenes_->setSortingEnabled(true);
    scenes_->sortByColumn(0, Qt::AscendingOrder);
    scenes_->setToolTip(
        tr("Double-click a scene to open it in the preview (what's on air stays on air). Live "
           "sources count captures, cameras, browsers and media, through nested scenes too."));
    layout->addWidget(scenes_, 1);
    tabs->addTab(page, tr("Scenes"));
    connect(scenes_, &QTableWidget::itemDoubleClicked, this, [this](QTableWidgetItem* item) {
        if (callbacks_.openLayer) {
            callbacks_.openLayer(scenes_->item(item->row(), 0)->data(Qt::UserRole).toString(),
                                 QString());
        }
    });
}

void SourcesManager::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (pending_) {
        refresh();
    }
}

void SourcesManager::refresh() {
    // The report is read only for a window someone sees; a hidden one reads it when shown.
    if (!isVisible()) {
        pending_ = true;
        return;
    }
    if (reading_) {
        pending_ = true;
        return;
    }
    reading_ = true;
    pending_ = false;
    const int generation = ++generation_;
    TandraCore* handle = core_.handle();
    // Registered under the handle, so that closing the core waits for the read.
    offThread(
        this, handle,
        [handle] {
            const QByteArray text =
                handle != nullptr ? takeCoreString(core_sources_report(handle)) : QByteArray();
            return QJsonObject{{"text", QString::fromUtf8(text.isEmpty() ? "{}" : text)}};
        },
        [this, generation](const QJsonObject& answer) {
            accept(generation, answer.value("text").toString().toUtf8());
        });
}

void SourcesManager::accept(int generation, const QByteArray& text) {
    if (generation != generation_) {
        return;
    }
    reading_ = false;
    QElapsedTimer took;
    took.start();
    if (index_.apply(text, core_.readers().collection())) {
        filling_ = true;
        fillSources();
        fillScenes();
        rebuildDuplicates();
        filling_ = false;
        applyFilter();
        showWhereUsed();
        updateActions();
        if (qEnvironmentVariableIsSet("TANDRA_SOURCES_TIMING")) {
            qInfo().noquote() << "sources-manager: refreshed in" << took.elapsed() << "ms";
        }
    }
    if (!wanted_.isEmpty()) {
        selectSources(std::exchange(wanted_, {}));
    }
    if (pending_) {
        refresh();
    }
}

void SourcesManager::fillSources() {
    sources_->setSortingEnabled(false);
    const QJsonArray entries = index_.report().value("sources").toArray();
    QSet<QString> ids;
    for (const QJsonValue& entry : entries) {
        ids.insert(entry.toObject().value("id").toString());
    }
    QHash<QString, int> rows = keepRows(sources_, ids);
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("id").toString();
        const QString typeId = entry.value("type_id").toString();
        int row = rows.value(id, -1);
        if (row < 0) {
            row = sources_->rowCount();
            sources_->insertRow(row);
            QTableWidgetItem* first = cell();
            first->setData(Qt::UserRole, id);
            first->setIcon(sourceTypeIcon(typeId));
            sources_->setItem(row, 0, first);
            rows.insert(id, row);
        }
        const QString explanation = captureExplanation(index_.capture(id), index_);
        const QString name = entry.value("name").toString();
        setText(sources_, row, 0,
                explanation.isEmpty() ? name : name + QStringLiteral("  \u26A0\uFE0F"),
                explanation);
        sources_->item(row, 0)->setData(Qt::UserRole + 1,
                                        index_.isUnused(id) ? QStringLiteral("unused") : QString());
        setText(sources_, row, 1, typeDisplayName(typeId));
        const QJsonObject usage = entry.value("usage").toObject();
        setCount(sources_, row, 3, static_cast<int>(usage.value("scenes").toArray().size()));
        setCount(sources_, row, 4, static_cast<int>(usage.value("layers").toArray().size()));
        setText(sources_, row, 5, alsoUsedByText(usage, index_));
    }
    sources_->setSortingEnabled(true);
    updateStatus();
}

void SourcesManager::updateStatus() {
    sources_->setSortingEnabled(false);
    QHash<QString, int> rows;
    for (int row = 0; row < sources_->rowCount(); ++row) {
        rows.insert(sources_->item(row, 0)->data(Qt::UserRole).toString(), row);
    }
    for (const QJsonValue& value : index_.report().value("sources").toArray()) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("id").toString();
        const int row = rows.value(id, -1);
        if (row < 0) {
            continue;
        }
        const bool placed = index_.layerCount(id) > 0;
        const QString live = placed && callbacks_.statusText ? callbacks_.statusText(id) : QString();
        const QString text = statusCellText(entry.value("type_id").toString(), placed, live);
        setText(sources_, row, 2, text, text);
    }
    sources_->setSortingEnabled(true);
}

void SourcesManager::fillScenes() {
    scenes_->setSortingEnabled(false);
    const QJsonArray entries = index_.report().value("scenes").toArray();
    QSet<QString> ids;
    for (const QJsonValue& entry : entries) {
        ids.insert(entry.toObject().value("scene").toString());
    }
    QHash<QString, int> rows = keepRows(scenes_, ids);
    const auto names = [this](const QJsonValue& list) {
        QStringList out;
        for (const QString& id : jsonStringList(list)) {
            out.append(index_.displayName(id));
        }
        return out;
    };
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("scene").toString();
        int row = rows.value(id, -1);
        if (row < 0) {
            row = scenes_->rowCount();
            scenes_->insertRow(row);
            QTableWidgetItem* first = cell();
            first->setData(Qt::UserRole, id);
            scenes_->setItem(row, 0, first);
            rows.insert(id, row);
        }
        setText(scenes_, row, 0, index_.displayName(id));
        setCount(scenes_, row, 1, entry.value("layers").toInt());
        setCount(scenes_, row, 2, entry.value("sources").toInt());
        setCount(scenes_, row, 3, entry.value("live_sources").toInt());
        const QStringList nests = names(entry.value("nests"));
        setText(scenes_, row, 4, nests.join(QStringLiteral(", ")), nests.join(QLatin1Char('\n')));
        const QStringList inside = names(entry.value("nested_in"));
        setText(scenes_, row, 5, inside.join(QStringLiteral(", ")),
                inside.join(QLatin1Char('\n')));
        setCount(scenes_, row, 6, static_cast<int>(entry.value("rules").toArray().size()));
    }
    scenes_->setSortingEnabled(true);
}

void SourcesManager::applyFilter() {
    const QString query = search_->text().trimmed();
    const QString filter = filter_->currentData().toString();
    for (int row = 0; row < sources_->rowCount(); ++row) {
        const QString id = sources_->item(row, 0)->data(Qt::UserRole).toString();
        const bool found = query.isEmpty() ||
                           sources_->item(row, 0)->text().contains(query, Qt::CaseInsensitive) ||
                           (sources_->item(row, 1) != nullptr &&
                            sources_->item(row, 1)->text().contains(query, Qt::CaseInsensitive));
        const bool unused =
            sources_->item(row, 0)->data(Qt::UserRole + 1).toString() == QLatin1String("unused");
        sources_->setRowHidden(row, !(found && filterKeeps(filter, index_.usage(id), unused)));
    }
}

QStringList SourcesManager::selectedSourceIds() const {
    QStringList ids;
    for (const QModelIndex& index : sources_->selectionModel()->selectedRows()) {
        if (!sources_->isRowHidden(index.row())) {
            ids.append(sources_->item(index.row(), 0)->data(Qt::UserRole).toString());
        }
    }
    return ids;
}

void SourcesManager::selectSources(const QStringList& ids) {
    sources_->clearSelection();
    int first = -1;
    for (const QString& id : ids) {
        int found = -1;
        for (int row = 0; row < sources_->rowCount(); ++row) {
            if (sources_->item(row, 0)->data(Qt::UserRole).toString() == id) {
                found = row;
                break;
            }
        }
        if (found < 0) {
            continue;
        }
        if (sources_->isRowHidden(found)) {
            filter_->setCurrentIndex(0);
            search_->clear();
        }
        sources_->setSelectionMode(QAbstractItemView::MultiSelection);
        sources_->selectRow(found);
        sources_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (first < 0) {
            first = found;
        }
    }
    if (first >= 0) {
        sources_->scrollToItem(sources_->item(first, 0), QAbstractItemView::PositionAtCenter);
    }
}

QHash<QString, QString> SourcesManager::canvasRoles() const {
    QHash<QString, QString> roles;
    for (const QJsonValue& canvas : core_.readers().collection().value("canvases").toArray()) {
        roles.insert(canvas.toObject().value("id").toString(),
                     canvas.toObject().value("role").toString());
    }
    return roles;
}

void SourcesManager::showWhereUsed() {
    whereList_->clear();
    const QStringList ids = selectedSourceIds();
    whereTitle_->setText(
        whereUsedTitle(static_cast<int>(ids.size()), ids.size() == 1 ? displayName(ids[0]) : QString()));
    if (ids.size() != 1) {
        return;
    }
    for (const WhereUsedEntry& entry :
         whereUsedEntries(index_.usage(ids[0]), index_, canvasRoles())) {
        auto* item = new QListWidgetItem(ThemeManager::instance().icon(entry.icon), entry.text);
        if (!entry.scene.isEmpty()) {
            item->setData(Qt::UserRole, entry.scene);
            item->setData(Qt::UserRole + 1, entry.item);
        }
        whereList_->addItem(item);
    }
}

void SourcesManager::renameSelected() {
    const QStringList ids = selectedSourceIds();
    if (ids.size() != 1) {
        return;
    }
    const QString old = displayName(ids[0]);
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename source"), tr("Name"),
                                               QLineEdit::Normal, old, &ok)
                             .trimmed();
    if (!ok || name.isEmpty() || name == old) {
        return;
    }
    core_.transact(tr("Rename %1").arg(old),
                   QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", ids[0]}, {"name", name}}});
}

int SourcesManager::runDialog(QDialog* dialog) {
    return dialogRunner ? dialogRunner(dialog) : dialog->exec();
}

}  // namespace tandra
