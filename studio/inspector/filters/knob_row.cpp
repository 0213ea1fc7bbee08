#include "inspector/filters/knob_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "inspector/filters/filter_values.h"
#include "inspector/filters/filters_section.h"
#include "sources/typed_values.h"

namespace tandra {

KnobRow::KnobRow(FiltersSection* section, const QString& filterId, Knob knob, bool automatic,
                 QWidget* host)
    : QObject(host),
      section_(section),
      filterId_(filterId),
      knob_(std::move(knob)),
      automatic_(automatic) {
    widget_ = new QWidget(host);
    widget_->setObjectName(QStringLiteral("knob:") + knob_.key);
    auto* layout = new QHBoxLayout(widget_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    slider_ = new QSlider(Qt::Horizontal, widget_);
    slider_->setRange(knob_.min, knob_.max);
    slider_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    slider_->setToolTip(knob_.help);
    value_ = new QLabel(widget_);
    value_->setObjectName(QStringLiteral("Muted"));
    value_->setMinimumWidth(52);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(slider_, 1);
    layout->addWidget(value_);
    if (automatic_) {
        auto_ = new QPushButton(FiltersSection::tr("Auto"), widget_);
        auto_->setObjectName(QStringLiteral("AutoTolerance"));
        auto_->setToolTip(
            FiltersSection::tr("Let Studio set the tolerance from the background it found"));
        layout->addWidget(auto_);
        const QString id = filterId_;
        connect(auto_, &QPushButton::clicked, this, [this, id] {
            section_->setFilterProperty(id, QStringLiteral("similarity"), QJsonValue::Null,
                                        FiltersSection::tr("Automatic tolerance"));
        });
    }
    connect(slider_, &QSlider::valueChanged, this, &KnobRow::moved);
    connect(slider_, &QSlider::sliderReleased, section_, &FiltersSection::flushQueuedEdits);
}

void KnobRow::moved(int position) {
    value_->setText(knob_.format(position));
    const QJsonValue value = typedFloat(position * knob_.scale);
    if (slider_->isSliderDown()) {
        section_->queueFilterProperty(filterId_, knob_.key, value, knob_.label);
    } else {
        section_->setFilterProperty(filterId_, knob_.key, value, knob_.label);
    }
}

void KnobRow::refresh() {
    if (!slider_ || !value_) {
        return;
    }
    const QJsonObject props = section_->filter(filterId_).value("props").toObject();
    const bool stored = props.value("values").toObject().contains(knob_.key);
    double x = propNumber(props, knob_.key, knob_.defaultValue);
    bool found = false;
    if (automatic_) {
        QColor colour;
        double tolerance = 0;
        found = section_->probeKeyColor(&colour, &tolerance);
        if (!stored) {
            x = found ? tolerance : knob_.defaultValue;
        }
    }
    int position = knobPosition(knob_, x);
    if (slider_->isSliderDown()) {
        position = slider_->value();
    } else {
        const QSignalBlocker quiet(slider_);
        slider_->setValue(position);
    }
    if (automatic_ && !stored) {
        value_->setText(found ? FiltersSection::tr("Auto · %1").arg(knob_.format(position))
                              : FiltersSection::tr("Auto"));
    } else {
        value_->setText(knob_.format(position));
    }
    if (auto_) {
        auto_->setVisible(stored);
    }
}

}  // namespace tandra
