// The avatars plug-in's own layouts inside its section: the garment chooser with a page per
// garment, a layer list per garment, the one-line wardrobe summary, and the presets row.

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include "core/core_client.h"
#include "sources/plugins/clothing_layers.h"
#include "sources/plugins/plugin_section.h"
#include "sources/plugins/plugin_wardrobe.h"
#include "sources/typed_values.h"

namespace tandra {

namespace {

QFormLayout* pageForm(QWidget* page) {
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    return form;
}

}  // namespace

bool isAvatarsType(const QString& typeId) {
    return typeId.contains(QLatin1String(avatarsPluginId));
}

QString wardrobeSummary(const QJsonObject& values) {
    QStringList garments;
    qint64 layers = 0;
    QStringList fabrics;
    const auto noteGarment = [&garments](const QString& key) {
        const QString garment = key.section(QLatin1Char('_'), 0, 1);
        if (!garments.contains(garment)) {
            garments.append(garment);
        }
    };
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString& key = it.key();
        if (!key.startsWith(QLatin1String("clothing_"))) {
            continue;
        }
        if (key.endsWith(QLatin1String("_order"))) {
            const qsizetype n = it.value().toObject().value("v").toArray().size();
            layers += n;
            if (n > 0) {
                noteGarment(key);
            }
        } else if (key.endsWith(QLatin1String("_fabric"))) {
            const QString fabric = it.value().toObject().value("v").toString();
            if (!fabric.isEmpty() && fabric != QLatin1String("original")) {
                if (!fabrics.contains(fabric)) {
                    fabrics.append(fabric);
                }
                noteGarment(key);
            }
        }
    }
    return PluginSection::tr("%1 clothing pieces · %2 layers%3")
        .arg(garments.size())
        .arg(layers)
        .arg(fabrics.isEmpty() ? QString() : QStringLiteral(" · ") + fabrics.join(", "));
}

void PluginSection::garmentChooser(const QJsonObject& group, QFormLayout* form) {
    auto* chooser = new QComboBox;
    auto* stack = new QStackedWidget;
    for (const QJsonValue& value : group.value("props").toArray()) {
        const QJsonObject garment = value.toObject();
        chooser->addItem(garment.value("label").toString());
        auto* page = new QWidget;
        build(garment.value("props").toArray(), pageForm(page));
        stack->addWidget(page);
    }
    connect(chooser, &QComboBox::currentIndexChanged, stack, &QStackedWidget::setCurrentIndex);
    if (!windowContext_.isEmpty()) {
        updaters_.insert(QStringLiteral("selected_garment"),
                         [chooser, stack](const QJsonObject& value) {
                             const int index = static_cast<int>(value.value("v").toDouble(0));
                             const QSignalBlocker quiet(chooser);
                             chooser->setCurrentIndex(index);
                             stack->setCurrentIndex(index);
                         });
        connect(chooser, &QComboBox::activated, this, [this](int index) {
            writeValue(QStringLiteral("selected_garment"), typedInt(index), tr("Selected garment"));
        });
    }
    form->addRow(group.value("label").toString(), chooser);
    form->addRow(stack);
}

void PluginSection::clothingLayers(const QJsonObject& group, QFormLayout* form) {
    const QJsonArray props = group.value("props").toArray();
    if (props.isEmpty()) {
        return;
    }
    // The order gets no control of its own: the list shows it.
    QJsonObject order = props.at(0).toObject();
    const QString orderKey = order.value("key").toString();
    order.insert("default_value", typedOpaque(QJsonArray{}));
    propsByKey_.insert(orderKey, order);
    QStringList slotKeys;
    for (qsizetype i = 1; i < props.size(); ++i) {
        slotKeys.append(props.at(i).toObject().value("key").toString());
    }
    auto* layers = new ClothingLayers(*this, orderKey, slotKeys);
    for (qsizetype i = 1; i < props.size(); ++i) {
        auto* page = new QWidget;
        build(props.at(i).toObject().value("props").toArray(), pageForm(page));
        layers->pages()->addWidget(page);
    }
    updaters_.insert(orderKey, [layers](const QJsonObject& value) { layers->load(value); });
    form->addRow(group.value("label").toString(), layers);
}

QString PluginSection::clothingSummary() const {
    return wardrobeSummary(
        core_.readers().source(nodeId_).value("props").toObject().value("values").toObject());
}

void PluginSection::layoutPresetRow(const QJsonArray& props, QFormLayout* form) {
    const bool window = !windowContext_.isEmpty();
    QWidget* selector = nullptr;
    QString selectorLabel;
    QPushButton* apply = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* save = nullptr;
    for (const QJsonValue& value : props) {
        const QJsonObject prop = value.toObject();
        QWidget* control = makeControl(prop);
        if (control == nullptr) {
            continue;
        }
        const QString key = prop.value("key").toString();
        controlsByKey_.insert(key, control);
        control->setToolTip(prop.value("description").toString());
        if (prop.value("type").toString() == QLatin1String("enum")) {
            selector = control;
            selectorLabel = prop.value("label").toString();
        } else if (key == QLatin1String("preset_apply")) {
            apply = qobject_cast<QPushButton*>(control);
        } else if (key == QLatin1String("preset_delete")) {
            remove = qobject_cast<QPushButton*>(control);
        } else if (key == QLatin1String("preset_save")) {
            save = qobject_cast<QPushButton*>(control);
        } else if (window) {
            form->addRow(QString(), control);
        } else {
            form->addRow(control);
        }
    }
    if (selector == nullptr) {
        // The buttons belong next to a selector; without one they are not placed.
        for (QPushButton* button : {apply, remove, save}) {
            delete button;
        }
        return;
    }
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(selector, 1);
    if (apply != nullptr) {
        apply->setText(tr("Apply"));
        apply->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(apply);
    }
    if (remove != nullptr) {
        remove->setText(QString());
        remove->setAccessibleName(tr("Delete preset"));
        remove->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(remove);
    }
    form->addRow(selectorLabel, row);
    if (save != nullptr) {
        auto* saveRow = new QWidget;
        auto* saveLine = new QHBoxLayout(saveRow);
        saveLine->setContentsMargins(0, 0, 0, 0);
        save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        saveLine->addWidget(save);
        saveLine->addStretch(1);
        if (window) {
            form->addRow(QString(), saveRow);
        } else {
            form->addRow(saveRow);
        }
    }
}

}  // namespace tandra
