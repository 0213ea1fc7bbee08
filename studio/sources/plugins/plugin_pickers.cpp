// The plug-in section's pickers: a scene or source by reference, a microphone, a file or folder,
// and a list of texts or files; each shows the stored value and writes the user's choice.

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/device_lists.h"
#include "sources/device_requests.h"
#include "sources/plugins/plugin_section.h"
#include "sources/plugins/plugin_wardrobe.h"
#include "sources/source_types.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

void selectData(QComboBox* combo, const QString& current, const QString& missingText) {
    int index = current.isEmpty() ? 0 : combo->findData(current);
    if (index < 0) {
        combo->addItem(missingText, current);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(std::max(index, 0));
}

}  // namespace

QWidget* PluginSection::nodePicker(const QJsonObject& prop) {
    const QString key = prop.value("key").toString();
    const QString label = prop.value("label").toString();
    QStringList kinds;
    for (const QJsonValue& kind : prop.value("kinds").toArray()) {
        kinds.append(kind.toString());
    }
    auto* combo = new QComboBox;
    connect(combo, &QComboBox::activated, this, [this, key, label, combo] {
        writeValue(key, typedNodeRef(combo->currentData().toString()), label);
    });
    updaters_.insert(key, [this, combo, kinds](const QJsonObject& value) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(tr("None"), QString());
        const QJsonObject collection = core_.readers().collection();
        if (kinds.contains("scene")) {
            for (const QJsonValue& scene : collection.value("scenes").toArray()) {
                const QString name = scene.toObject().value("name").toString();
                combo->addItem(kinds.size() < 2 ? name : tr("Scene: %1").arg(name),
                               scene.toObject().value("id").toString());
            }
        }
        if (kinds.contains("source") || kinds.contains("audio_source")) {
            QList<QJsonObject> sources;
            for (const QJsonValue& entry : collection.value("sources").toArray()) {
                const QJsonObject source = entry.toObject();
                if (source.value("id").toString() == nodeId_ || isOwnedSource(source)) {
                    continue;
                }
                if (kinds.contains("audio_source") && !kinds.contains("source") &&
                    source.value("audio").isNull()) {
                    continue;
                }
                sources.append(source);
            }
            // By name, whatever the case; sources of one name keep the collection's order.
            std::stable_sort(sources.begin(), sources.end(),
                             [](const QJsonObject& a, const QJsonObject& b) {
                                 return a.value("name").toString().compare(
                                            b.value("name").toString(), Qt::CaseInsensitive) < 0;
                             });
            for (const QJsonObject& source : std::as_const(sources)) {
                combo->addItem(source.value("name").toString(), source.value("id").toString());
            }
        }
        selectData(combo, value.value("v").toString(), tr("(deleted)"));
    });
    return combo;
}

QWidget* PluginSection::devicePicker(const QJsonObject& prop) {
    const QString key = prop.value("key").toString();
    const QString label = prop.value("label").toString();
    auto* combo = new QComboBox;
    connect(combo, &QComboBox::activated, this, [this, key, label, combo] {
        writeValue(key, typedText(combo->currentData().toString()), label);
    });
    // The inputs are listed once per schema load, not at every refresh.
    const QList<AudioDevice> inputs = audioInputList();
    updaters_.insert(key, [this, combo, inputs](const QJsonObject& value) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(tr("Default input"), QString());
        for (const AudioDevice& input : inputs) {
            combo->addItem(input.name, input.id);
        }
        const QString current = value.value("v").toString();
        selectData(combo, current, tr("%1 (not connected)").arg(current));
    });
    return combo;
}

QWidget* PluginSection::pathPicker(const QJsonObject& prop) {
    const QString key = prop.value("key").toString();
    const QString label = prop.value("label").toString();
    const QString kind = prop.value("path_kind").toString();
    const QString filter = prop.value("filter").toString();
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* line = new QLineEdit;
    line->setReadOnly(true);
    auto* choose = new QPushButton(tr("Choose\u2026"));
    row->addWidget(line, 1);
    row->addWidget(choose);
    connect(choose, &QPushButton::clicked, this, [this, key, label, kind, filter, line] {
        const QString path =
            kind == QLatin1String("directory")
                ? QFileDialog::getExistingDirectory(this, label, line->text(), QFileDialog::ShowDirsOnly)
            : kind == QLatin1String("save_file")
                ? QFileDialog::getSaveFileName(this, label, line->text(), filter)
                : QFileDialog::getOpenFileName(this, label, line->text(), filter);
        if (!path.isEmpty()) {
            writeValue(key, typedPath(path), label);
        }
    });
    updaters_.insert(key, [line](const QJsonObject& value) { line->setText(value.value("v").toString()); });
    return box;
}

QWidget* PluginSection::listEditor(const QJsonObject& prop) {
    const QString key = prop.value("key").toString();
    const QString label = prop.value("label").toString();
    const bool paths = prop.value("item").toString() == QLatin1String("path");
    const int most = prop.contains("max_items") ? prop.value("max_items").toInt() : 100;
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget;
    list->setMaximumHeight(110);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(list);
    auto* row = new QHBoxLayout;
    // The avatars plug-in's outfits say what its list holds.
    const bool outfits = key == QLatin1String("outfits") && isAvatarsType(typeId_);
    auto* empty = new QLabel(outfits ? tr("No outfit images yet") : tr("None yet"));
    empty->setObjectName(QStringLiteral("EmptyState"));
    auto* add = new QPushButton(tr("Add\u2026"));
    auto* remove = new QPushButton(tr("Remove"));
    row->addWidget(empty);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    const auto itemOf = [paths](const QString& text) {
        auto* item = new QListWidgetItem(text);
        if (!paths) {
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        return item;
    };
    const auto fit = [list, empty, remove] {
        const int n = list->count();
        list->setVisible(n > 0);
        empty->setVisible(n == 0);
        remove->setVisible(n > 0);
        if (n > 0) {
            const int rowHeight = std::max(list->sizeHintForRow(0), 20);
            list->setFixedHeight(rowHeight * std::min(n, 5) + 2 * list->frameWidth() + 2);
        }
    };
    const auto commit = [this, key, label, list] {
        QJsonArray items;
        for (int i = 0; i < list->count(); ++i) {
            items.append(list->item(i)->text());
        }
        writeValue(key, typedOpaque(items), label);
    };
    connect(add, &QPushButton::clicked, this, [this, list, paths, most, label, itemOf, commit] {
        if (list->count() >= most) {
            return;
        }
        if (paths) {
            const QString path = QFileDialog::getOpenFileName(this, label);
            if (path.isEmpty()) {
                return;
            }
            list->addItem(itemOf(path));
            commit();
        } else {
            QListWidgetItem* item = itemOf(QString());
            {
                const QSignalBlocker blocker(list);
                list->addItem(item);
            }
            list->editItem(item);
        }
    });
    // After the add, whichever way it went: a list with items shows them.
    connect(add, &QPushButton::clicked, list, [list, fit] {
        if (list->count() > 0) {
            fit();
        }
    });
    // The list as it stands is sent even when no row was current to remove.
    connect(remove, &QPushButton::clicked, this, [list, commit, fit] {
        delete list->currentItem();
        commit();
        fit();
    });
    connect(list, &QListWidget::itemChanged, this, [commit] { commit(); });
    updaters_.insert(key, [list, itemOf, fit](const QJsonObject& value) {
        if (list->viewport()->findChild<QLineEdit*>() != nullptr) {
            return;
        }
        const QSignalBlocker blocker(list);
        list->clear();
        for (const QJsonValue& element : value.value("v").toArray()) {
            list->addItem(itemOf(element.toString()));
        }
        fit();
    });
    return box;
}

}  // namespace tandra
