#include "sources/plugins/clothing_layers.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "sources/plugins/plugin_section.h"
#include "sources/typed_values.h"
#include "theme/reorder_list.h"

namespace tandra {

ClothingLayers::ClothingLayers(PluginSection& section, const QString& orderKey,
                               const QStringList& slotKeys, QWidget* parent)
    : QWidget(parent),
      section_(section),
      orderKey_(orderKey),
      slotKeys_(slotKeys),
      list_(new ReorderList(kSlotRole)),
      add_(new QPushButton(PluginSection::tr("Add…"))),
      remove_(new QPushButton(PluginSection::tr("Remove"))),
      up_(new QPushButton(PluginSection::tr("Up"))),
      down_(new QPushButton(PluginSection::tr("Down"))),
      pages_(new QStackedWidget) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list_->setMovesRows(true);
    list_->setMaximumHeight(110);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {add_, remove_, up_, down_}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->addWidget(pages_);
    connect(list_, &QListWidget::currentRowChanged, this, &ClothingLayers::syncButtons);
    connect(list_, &ReorderList::reordered, this, [this] {
        commitOrder();
        syncButtons();
    });
    connect(add_, &QPushButton::clicked, this, &ClothingLayers::addLayer);
    connect(remove_, &QPushButton::clicked, this, &ClothingLayers::removeCurrent);
    connect(up_, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { move(1); });
}

int ClothingLayers::slotOf(int row) const {
    const QListWidgetItem* item = list_->item(row);
    return item ? item->data(kSlotRole).toString().toInt() : -1;
}

void ClothingLayers::load(const QJsonObject& value) {
    const QListWidgetItem* current = list_->currentItem();
    const QString kept = current ? current->data(kSlotRole).toString() : QString();
    const QSignalBlocker quiet(list_);
    list_->clear();
    QSet<int> listed;
    for (const QJsonValue& element : value.value("v").toArray()) {
        const QString text = element.isString() ? element.toString() : QString();
        bool ok = false;
        const int slot = text.toInt(&ok, 10);
        if (!ok || slot < 0 || slot >= slotKeys_.size() || listed.contains(slot)) {
            continue;
        }
        listed.insert(slot);
        const QString imageKey = slotKeys_.at(slot) + QStringLiteral("_image");
        const QString picture =
            section_.currentValue(imageKey, section_.propsByKey().value(imageKey))
                .value("v")
                .toString();
        auto* item = new QListWidgetItem(
            picture.isEmpty() ? PluginSection::tr("Layer %1").arg(slot + 1) : QFileInfo(picture).fileName());
        item->setToolTip(picture);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        item->setData(kSlotRole, text);
        list_->addItem(item);
    }
    int row = list_->count() > 0 ? 0 : -1;
    for (int i = 0; i < list_->count(); ++i) {
        if (!kept.isEmpty() && list_->item(i)->data(kSlotRole).toString() == kept) {
            row = i;
        }
    }
    list_->setCurrentRow(row);
    syncButtons();
}

void ClothingLayers::syncButtons() {
    const int row = list_->currentRow();
    const int n = list_->count();
    pages_->setVisible(row >= 0);
    if (row >= 0) {
        pages_->setCurrentIndex(slotOf(row));
    }
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < n);
    add_->setEnabled(n < slotKeys_.size());
}

void ClothingLayers::commitOrder() {
    QJsonArray order;
    for (int i = 0; i < list_->count(); ++i) {
        order.append(list_->item(i)->data(kSlotRole).toString());
    }
    section_.writeValue(orderKey_, typedOpaque(order), PluginSection::tr("Clothing layers"));
}

void ClothingLayers::move(int delta) {
    const int row = list_->currentRow();
    const int to = row + delta;
    if (row < 0 || to < 0 || to >= list_->count()) {
        return;
    }
    {
        const QSignalBlocker quiet(list_);
        QListWidgetItem* item = list_->takeItem(row);
        list_->insertItem(to, item);
        list_->setCurrentItem(item);
    }
    commitOrder();
    syncButtons();
}

void ClothingLayers::removeCurrent() {
    const int row = list_->currentRow();
    if (row >= 0) {
        delete list_->takeItem(row);
    }
    commitOrder();
    syncButtons();
}

void ClothingLayers::selectSlot(int slot) {
    for (int i = 0; i < list_->count(); ++i) {
        if (slotOf(i) == slot) {
            list_->setCurrentRow(i);
            return;
        }
    }
}

void ClothingLayers::addLayer() {
    QSet<int> used;
    QJsonArray order;
    for (int i = 0; i < list_->count(); ++i) {
        used.insert(slotOf(i));
        order.append(QString::number(slotOf(i)));
    }
    int free = 0;
    while (used.contains(free)) {
        ++free;
    }
    if (free >= slotKeys_.size()) {
        return;
    }
    const QString picture =
        QFileDialog::getOpenFileName(&section_, PluginSection::tr("Add clothing layer"), QString(),
                                     PluginSection::tr("Images (*.png *.jpg *.jpeg *.webp)"));
    if (picture.isEmpty()) {
        return;
    }
    // A reused slot starts again from the plug-in's defaults.
    const QString prefix = slotKeys_.at(free) + QLatin1Char('_');
    QJsonArray commands;
    const QHash<QString, QJsonObject>& props = section_.propsByKey();
    QStringList keys = props.keys();
    keys.sort();
    for (const QString& key : std::as_const(keys)) {
        if (!key.startsWith(prefix)) {
            continue;
        }
        const QJsonObject value = key == prefix + QStringLiteral("image")
                                      ? typedPath(picture)
                                      : props.value(key).value("default_value").toObject();
        commands.append(QJsonObject{
            {"cmd", "set_property"}, {"node", section_.nodeId()}, {"key", key}, {"value", value}});
    }
    order.append(QString::number(free));
    commands.append(QJsonObject{{"cmd", "set_property"},
                                {"node", section_.nodeId()},
                                {"key", orderKey_},
                                {"value", typedOpaque(order)}});
    if (!section_.core().transact(PluginSection::tr("Add clothing layer"), commands)) {
        return;
    }
    section_.refresh();
    selectSlot(free);
}

}  // namespace tandra
