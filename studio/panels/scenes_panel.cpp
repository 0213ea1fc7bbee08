#include "panels/scenes_panel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVBoxLayout>

#include "core/core_client.h"

namespace tandra {

ScenesPanel::ScenesPanel(CoreClient& core, QWidget* parent)
    : QWidget(parent), core_(core), list_(new QListWidget) {
    setObjectName(QStringLiteral("Panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setContentsMargins(6, 6, 6, 6);
    list_->setIconSize(QSize(16, 16));
    layout->addWidget(list_, 1);
    connect(list_, &QListWidget::itemClicked, this, &ScenesPanel::switchTo);
    connect(list_, &QListWidget::itemChanged, this, &ScenesPanel::rename);
    connect(&core_, &CoreClient::changed, this, &ScenesPanel::rebuild);
    rebuild();
}

ScenesPanel::~ScenesPanel() = default;

void ScenesPanel::rebuild() {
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
    }
    int current = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id == onAir) {
            current = i;
        }
    }
    list_->setCurrentRow(current);
    rebuilding_ = false;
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
            continue;
        }
        auto* row = new QListWidgetItem;
        show(row, rows.at(i));
        list_->addItem(row);
    }
    shown_ = rows;
}

void ScenesPanel::show(QListWidgetItem* row, const Row& shown) {
    // A list row shows its text as given: a name is never read as markup.
    static const Qt::ItemFlags kFresh = QListWidgetItem().flags();
    row->setData(kIdRole, shown.id);
    row->setText(shown.text);
    if (shown.divider) {
        row->setData(kDividerRole, true);
        row->setFlags(Qt::ItemIsEnabled);
    } else {
        row->setData(kDividerRole, QVariant());
        row->setFlags(kFresh | Qt::ItemIsEditable);
    }
}

void ScenesPanel::switchTo(QListWidgetItem* row) {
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

}  // namespace tandra
