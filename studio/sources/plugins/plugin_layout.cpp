// How a plug-in's schema becomes rows: groups under their headers (foldable in a plug-in's
// window, the fold shared by every window of the plug-in type for the run), rows that an enum
// shows or hides, and a window's label column.

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QToolButton>

#include <algorithm>

#include "sources/plugins/plugin_links.h"
#include "sources/plugins/plugin_section.h"
#include "sources/plugins/plugin_wardrobe.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {

// Fold keys of the groups folded in a window; kept for the run, never stored.
QSet<QString>& collapsedGroups() {
    static QSet<QString> folded;
    return folded;
}

// The form the control's row lives in, or null.
QFormLayout* formOf(QWidget* control) {
    return control != nullptr && control->parentWidget() != nullptr
               ? qobject_cast<QFormLayout*>(control->parentWidget()->layout())
               : nullptr;
}

// Whether the row of `control` shows in `form`; a control that is not in it counts as shown.
bool rowShown(QFormLayout* form, QWidget* control) {
    int row = -1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    form->getWidgetPosition(control, &row, &role);
    return row < 0 || form->isRowVisible(row);
}

}  // namespace

void PluginSection::build(const QJsonArray& props, QFormLayout* form) {
    const bool window = !windowContext_.isEmpty();
    const bool avatars = isAvatarsType(typeId_);
    for (const QJsonValue& value : props) {
        const QJsonObject prop = value.toObject();
        const QString type = prop.value("type").toString();
        if (type == QLatin1String("group")) {
            const QString key = prop.value("key").toString();
            if (avatars && key == QLatin1String("clothing")) {
                garmentChooser(prop, form);
                continue;
            }
            if (avatars && key.startsWith(QLatin1String("clothing_")) &&
                key.endsWith(QLatin1String("_layers"))) {
                clothingLayers(prop, form);
                continue;
            }
            QWidget* header = sectionHeader(key, prop.value("label").toString());
            form->addRow(header);
            if (foldHeaders_.contains(header)) {
                foldHeaders_[header].form = form;
            }
            const int first = form->rowCount();
            if (avatars && key == QLatin1String("presets")) {
                layoutPresetRow(prop.value("props").toArray(), form);
            } else {
                build(prop.value("props").toArray(), form);
            }
            groupRows_.insert(header, {first, form->rowCount()});
            applyFold(header);
            continue;
        }
        QWidget* widget = makeControl(prop);
        if (widget == nullptr) {
            continue;
        }
        widget->setToolTip(prop.value("description").toString());
        if (!window && prop.value("automatable").toBool(false) && type != QLatin1String("preview") &&
            type != QLatin1String("readout")) {
            widget->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(widget, &QWidget::customContextMenuRequested, this,
                    [this, widget, prop](const QPoint& at) { showHotkeyMenu(widget, prop, at); });
        }
        if (type == QLatin1String("bool") || type == QLatin1String("button")) {
            // They carry their own text: the whole row in the inspector, the field column in a
            // window, so its controls line up.
            if (window) {
                form->addRow(QString(), widget);
            } else {
                form->addRow(widget);
            }
        } else {
            form->addRow(prop.value("label").toString(), widget);
        }
    }
}

QWidget* PluginSection::sectionHeader(const QString& key, const QString& label) {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setSpacing(4);
    row->setContentsMargins(0, headerCount_ == 0 ? 2 : 14, 0, 2);
    ++headerCount_;
    auto* title = new QLabel(label.toUpper());
    title->setObjectName(QStringLiteral("SectionLabel"));
    if (windowContext_.isEmpty()) {
        row->addWidget(title);
        row->addStretch(1);
        return header;
    }
    const QString foldKey = typeId_ + QLatin1Char('/') + key;
    auto* chevron = new QToolButton;
    chevron->setObjectName(QStringLiteral("GroupFold"));
    chevron->setIconSize(QSize(14, 14));
    chevron->setFixedSize(20, 20);
    chevron->setAutoRaise(true);
    chevron->setFocusPolicy(Qt::NoFocus);
    foldHeaders_.insert(header, GroupFold{foldKey, chevron, nullptr});
    const std::function<void()> toggle = [this, header, foldKey] { toggleFold(header, foldKey); };
    connect(chevron, &QToolButton::clicked, header, toggle);
    // Only the icon follows the theme: the rows stay as the fold and their options left them.
    const auto repaint = [this, header] { paintFold(header); };
    ThemeManager::onRestyle(header, repaint, repaint);
    title->setCursor(Qt::PointingHandCursor);
    title->installEventFilter(this);
    // Forgotten at the next build, which makes every title anew.
    headerToggles_.insert(title, toggle);
    row->addWidget(chevron);
    row->addWidget(title);
    row->addStretch(1);
    return header;
}

void PluginSection::paintFold(QWidget* header) {
    if (!foldHeaders_.contains(header)) {
        return;
    }
    const GroupFold& fold = foldHeaders_[header];
    const bool expanded = !collapsedGroups().contains(fold.key);
    if (fold.chevron) {
        fold.chevron->setIcon(ThemeManager::instance().icon(
            expanded ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right")));
        fold.chevron->setToolTip(expanded ? tr("Hide these settings") : tr("Show these settings"));
    }
}

void PluginSection::applyFold(QWidget* header) {
    if (!foldHeaders_.contains(header) || !groupRows_.contains(header)) {
        return;
    }
    paintFold(header);
    const GroupFold& fold = foldHeaders_[header];
    const bool expanded = !collapsedGroups().contains(fold.key);
    if (fold.form) {
        const auto [first, end] = groupRows_.value(header);
        for (int i = first; i < std::min(end, fold.form->rowCount()); ++i) {
            fold.form->setRowVisible(i, expanded);
        }
    }
}

void PluginSection::toggleFold(QWidget* header, const QString& foldKey) {
    if (!collapsedGroups().remove(foldKey)) {
        collapsedGroups().insert(foldKey);
    }
    applyFold(header);
    // Rows an enum keeps hidden stay hidden after an unfold.
    refresh();
}

bool PluginSection::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && headerToggles_.contains(watched)) {
        const std::function<void()> toggle = headerToggles_.value(watched);
        toggle();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PluginSection::linkCustomColors() {
    for (auto it = propsByKey_.cbegin(); it != propsByKey_.cend(); ++it) {
        const QString enumKey = customColorEnum(propsByKey_, it.key());
        QWidget* colour = controlsByKey_.value(it.key());
        QFormLayout* form = formOf(colour);
        if (enumKey.isEmpty() || form == nullptr || !updaters_.contains(enumKey)) {
            continue;
        }
        const QPointer<QWidget> colourRow(colour);
        const QPointer<QWidget> enumControl(controlsByKey_.value(enumKey));
        const QPointer<QFormLayout> in(form);
        const Updater previous = updaters_.value(enumKey);
        updaters_.insert(enumKey, [previous, colourRow, enumControl, in](const QJsonObject& value) {
            previous(value);
            if (!in || !colourRow) {
                return;
            }
            const bool custom = value.value("v").toString() == QLatin1String("custom");
            in->setRowVisible(colourRow, custom && (!enumControl || rowShown(in, enumControl)));
        });
    }
}

void PluginSection::linkOptionVariants() {
    const QList<OptionVariant> records = optionVariantRecords(propsByKey_);
    QStringList enums;
    for (const OptionVariant& record : records) {
        if (!enums.contains(record.enumKey)) {
            enums.append(record.enumKey);
        }
    }
    for (const QString& enumKey : enums) {
        if (!updaters_.contains(enumKey)) {
            continue;
        }
        QStringList keys;
        for (const OptionVariant& record : records) {
            if (record.enumKey != enumKey) {
                continue;
            }
            for (const QString& key : {record.variantKey, record.baseKey}) {
                if (!keys.contains(key)) {
                    keys.append(key);
                }
            }
        }
        QList<QPair<QString, QPointer<QWidget>>> rows;
        for (const QString& key : keys) {
            rows.append({key, controlsByKey_.value(key)});
        }
        const QPointer<QWidget> enumControl(controlsByKey_.value(enumKey));
        const Updater previous = updaters_.value(enumKey);
        updaters_.insert(
            enumKey, [previous, records, rows, enumControl, enumKey](const QJsonObject& value) {
                previous(value);
                const QString option = value.value("v").toString();
                for (const auto& [key, control] : rows) {
                    QFormLayout* form = formOf(control);
                    if (form == nullptr) {
                        continue;
                    }
                    const bool enumShown = !enumControl || rowShown(form, enumControl);
                    form->setRowVisible(
                        control, enumShown && optionVariantVisible(records, key, enumKey, option));
                }
            });
    }
}

void PluginSection::alignLabels() {
    if (windowContext_.isEmpty() || !body_) {
        return;
    }
    QList<QFormLayout*> forms;
    if (auto* own = qobject_cast<QFormLayout*>(body_->layout())) {
        forms.append(own);
    }
    for (QWidget* inner : body_->findChildren<QWidget*>()) {
        if (auto* form = qobject_cast<QFormLayout*>(inner->layout())) {
            forms.append(form);
        }
    }
    QList<QWidget*> labels;
    for (QFormLayout* form : forms) {
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        for (int i = 0; i < form->rowCount(); ++i) {
            if (QLayoutItem* item = form->itemAt(i, QFormLayout::LabelRole)) {
                if (item->widget() != nullptr) {
                    labels.append(item->widget());
                }
            }
        }
    }
    if (lookLabel_) {
        labels.append(lookLabel_);
    }
    int width = 0;
    for (const QWidget* label : labels) {
        width = std::max(width, label->sizeHint().width());
    }
    // A long label does not push the fields out of the window.
    width = std::min(width, 190);
    for (QWidget* label : labels) {
        label->setMinimumWidth(width);
    }
    if (previewHost_) {
        setMaximumWidth(width + 460);
    }
}

}  // namespace tandra
