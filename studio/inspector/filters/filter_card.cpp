// The card of one filter: its header (on/off, earlier, later, remove) and its rows.

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "theme/drag_handle.h"
#include "theme/drag_reorder.h"
#include "inspector/field_row.h"
#include "inspector/filters/filter_form.h"
#include "inspector/filters/filters_section.h"
#include "inspector/source_form.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QToolButton* iconButton(const QString& icon, const QString& tip) {
    auto* button = new QToolButton;
    button->setIcon(ThemeManager::instance().icon(icon));
    button->setIconSize(QSize(14, 14));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    QObject::connect(&ThemeManager::instance(), &ThemeManager::themeChanged, button,
                     [button, icon] { button->setIcon(ThemeManager::instance().icon(icon)); });
    return button;
}

PluginFilterSettingsMaker& pluginSettingsMaker() {
    static PluginFilterSettingsMaker maker;
    return maker;
}

}  // namespace

void FiltersSection::setPluginSettingsMaker(PluginFilterSettingsMaker maker) {
    pluginSettingsMaker() = std::move(maker);
}

void FiltersSection::addPluginSettings(QVBoxLayout* layout, const QString& filterId,
                                       const QString& typeId, QWidget* card) {
    if (!pluginSettingsMaker()) {
        return;
    }
    const PluginFilterSettings settings =
        pluginSettingsMaker()(client_, filterId, typeId, card, ownerId_);
    if (settings.widget == nullptr) {
        return;
    }
    layout->addWidget(settings.widget);
    QPointer<QWidget> widget = settings.widget;
    const std::function<void()> refreshValues = settings.refreshValues;
    collecting_ << [widget, refreshValues] {
        if (widget && refreshValues) {
            refreshValues();
        }
    };
}

QWidget* FiltersSection::card(const QJsonObject& filterRecord) {
    const QString id = filterRecord.value("id").toString();
    const QString type = filterRecord.value("type_id").toString();
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("FilterCard"));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 8, 8, 10);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(2);
    auto* grip = new DragHandle(frame, Qt::Vertical, frame);
    grip->setAccessibleName(tr("Reorder %1").arg(filterRecord.value("name").toString()));
    header->addWidget(grip);
    reorder_->track(frame, id, cards_, {grip});
    auto* onOff = new QCheckBox(filterRecord.value("name").toString(), frame);
    onOff->setObjectName(QStringLiteral("FilterOn"));
    onOff->setToolTip(tr("Turn this filter on or off"));
    onOff->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    header->addWidget(onOff, 1);
    QPointer<QToolButton> earlier = iconButton(QStringLiteral("chevron-up"), tr("Apply earlier"));
    QPointer<QToolButton> later = iconButton(QStringLiteral("chevron-down"), tr("Apply later"));
    QToolButton* remove = iconButton(QStringLiteral("trash-2"), tr("Remove filter"));
    earlier->setObjectName(QStringLiteral("FilterEarlier"));
    later->setObjectName(QStringLiteral("FilterLater"));
    remove->setObjectName(QStringLiteral("FilterRemove"));
    header->addWidget(earlier);
    header->addWidget(later);
    header->addWidget(remove);
    layout->addLayout(header);
    collecting_ << [this, id, earlier, later] {
        const int index = filterIndex(id);
        const int count = static_cast<int>(owner().value("filters").toArray().size());
        if (earlier) {
            earlier->setEnabled(index > 0);
        }
        if (later) {
            later->setEnabled(index >= 0 && index < count - 1);
        }
    };
    connect(onOff, &QCheckBox::toggled, this, [this, id](bool on) { setFilterEnabled(id, on); });
    connect(earlier, &QToolButton::clicked, this, [this, id] { moveFilterEarlier(id); });
    connect(later, &QToolButton::clicked, this, [this, id] { moveFilterLater(id); });
    connect(remove, &QToolButton::clicked, this, [this, id] { removeFilter(id); });
    QPointer<QCheckBox> box = onOff;
    QPointer<QFrame> cardFrame = frame;
    collecting_ << [this, id, box, cardFrame] {
        const bool enabled = filter(id).value("enabled").toBool(true);
        if (box) {
            const QSignalBlocker quiet(box);
            box->setChecked(enabled);
        }
        if (cardFrame && cardFrame->property("off").toBool() == enabled &&
            (!enabled || cardFrame->property("off").isValid())) {
            cardFrame->setProperty("off", !enabled);
            cardFrame->style()->unpolish(cardFrame);
            cardFrame->style()->polish(cardFrame);
        }
    };

    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(6);
    layout->addLayout(form);
    if (type.startsWith(QLatin1String("plugin."))) {
        // A plug-in's filter shows the plug-in's own settings instead of rows.
        addPluginSettings(layout, id, type, frame);
        return frame;
    }
    addSpecialRows(form, filterRecord, frame);
    addKnobRows(form, filterRecord, frame);
    return frame;
}

}  // namespace tandra
