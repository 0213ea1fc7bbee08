#include "inspector/sections/blur_box_section.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

#include "core/core_client.h"
#include "preview/geometry/source_kinds.h"
#include "sources/typed_values.h"
#include "widgets/color_swatch.h"
#include "widgets/modal_hold.h"

namespace tandra {

namespace {

int rounded(double v) {
    return static_cast<int>(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

QString pixels(int v) {
    return QCoreApplication::translate("QObject", "%1 px").arg(v);
}

QString percent(int v) {
    return QCoreApplication::translate("QObject", "%1 %").arg(v);
}

}  // namespace

BlurBoxSection::BlurBoxSection(CoreClient& core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId) {
    form_ = new QFormLayout(this);
    form_->setContentsMargins(0, 0, 0, 0);
    form_->setHorizontalSpacing(12);
    form_->setVerticalSpacing(8);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    kind_ = new QComboBox(this);
    kind_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    const std::pair<const char*, const char*> kinds[] = {
        {QT_TR_NOOP("Soft"), "soft"},   {QT_TR_NOOP("Box"), "box"},   {QT_TR_NOOP("Motion"), "motion"},
        {QT_TR_NOOP("Zoom"), "zoom"},   {QT_TR_NOOP("Spin"), "spin"}, {QT_TR_NOOP("Pixelate"), "pixelate"},
    };
    for (const auto& [text, data] : kinds) {
        kind_->addItem(tr(text), QString::fromLatin1(data));
    }
    kind_->setToolTip(tr("Soft: smooth. Box: even. Motion: smeared one way. Zoom: out from the "
                         "middle. Spin: around the middle. Pixelate: blocks."));
    connect(kind_, &QComboBox::currentIndexChanged, this, [this] {
        setProp("kind", typedEnum(kind_->currentData().toString()), tr("Blur kind"), false);
    });
    form_->addRow(tr("Blur"), kind_);
    addSliderRow("radius", tr("Strength"), 0, 400, 1, 24, pixels,
                 tr("How far it blurs. Motion, Zoom and Spin: how far it smears."));
    angle_ = new QSpinBox(this);
    angle_->setRange(-360, 360);
    angle_->setSuffix(tr("°"));
    angle_->setToolTip(tr("Which way Motion smears: 0° across, 90° down"));
    connect(angle_, &QSpinBox::valueChanged, this,
            [this](int v) { setProp("angle", typedFloat(v), tr("Blur angle"), false); });
    form_->addRow(tr("Angle"), angle_);
    addSliderRow("block", tr("Block size"), 2, 256, 1, 16, pixels,
                 tr("How big Pixelate's blocks are"));
    addSliderRow("feather_x", tr("Feather across"), 0, 400, 1, 0, pixels,
                 tr("How far in from its left and right edges it fades in. Its shape and corners "
                    "are under Shape & border."));
    addSliderRow("feather_y", tr("Feather down"), 0, 400, 1, 0, pixels,
                 tr("How far in from its top and bottom edges it fades in"));
    tintRow_ = new QWidget(this);
    auto* tintLayout = new QHBoxLayout(tintRow_);
    tintLayout->setContentsMargins(0, 0, 0, 0);
    tintLayout->setSpacing(8);
    tintLayout->addStretch();
    form_->addRow(tr("Tint"), tintRow_);
    addSliderRow("tint_amount", tr("Tint amount"), 0, 100, 0.01, 0, percent,
                 tr("How much of the tint shows. White at 15 to 25 % looks like frosted glass."));
    addSliderRow("brightness", tr("Brightness"), -100, 100, 0.01, 0, percent,
                 tr("Darker under 0, lighter over 0"));
    addSliderRow("opacity", tr("Opacity"), 0, 100, 0.01, 1, percent,
                 tr("How much of the blur shows. The layer's own opacity is on top of this."));
    refresh();
}

BlurBoxSection::~BlurBoxSection() = default;

void BlurBoxSection::addSliderRow(const QString& key, const QString& label, int low, int high,
                                  double scale, double fallback, std::function<QString(int)> format,
                                  const QString& tip) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(low, high);
    slider->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    slider->setToolTip(tip);
    auto* value = new QLabel(this);
    value->setObjectName(QStringLiteral("Muted"));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance(format(high > 100 ? high : -100)) +
                           4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(slider, 1);
    row->addWidget(value, 0);
    form_->addRow(label, row);
    sliders_.append({key, scale, fallback, format, slider, value, row});
    connect(slider, &QSlider::valueChanged, this, [this, slider, value, format, key, scale, label](int v) {
        value->setText(format(v));
        setProp(key, typedFloat(v * scale), label, slider->isSliderDown());
    });
    connect(slider, &QSlider::sliderReleased, this, [this] {
        if (settle_) {
            settle_ = false;
            core_->settle();
        }
    });
}

void BlurBoxSection::setProp(const QString& key, const QJsonObject& value, const QString& label,
                             bool live) {
    const QJsonArray commands{QJsonObject{
        {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}};
    const QString coalesce = QStringLiteral("blurbox:%1:%2").arg(key, sourceId_);
    if (live) {
        settle_ = true;
        core_->transactLive(label, commands, coalesce);
    } else {
        core_->transact(label, commands, coalesce);
    }
}

const BlurBoxSection::SliderRow* BlurBoxSection::slider(const QString& key) const {
    for (const SliderRow& row : sliders_) {
        if (row.key == key) {
            return &row;
        }
    }
    return nullptr;
}

bool BlurBoxSection::rowShown(QWidget* field) const {
    return field && !field->isHidden();
}

QJsonObject BlurBoxSection::storedValues() const {
    return core_->readers().source(sourceId_).value("props").toObject().value("values").toObject();
}

double BlurBoxSection::storedNumber(const QString& key, double fallback) const {
    const QJsonValue v = storedValues().value(key).toObject().value("v");
    return v.isDouble() ? v.toDouble() : fallback;
}

QString BlurBoxSection::storedText(const QString& key, const QString& fallback) const {
    const QJsonValue v = storedValues().value(key).toObject().value("v");
    return v.isString() ? v.toString() : fallback;
}

void BlurBoxSection::refresh() {
    const QString kind = storedText("kind", "soft");
    {
        const QSignalBlocker block(kind_);
        const int at = kind_->findData(kind, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        kind_->setCurrentIndex(at < 0 ? 0 : at);
    }
    {
        const QSignalBlocker block(angle_);
        angle_->setValue(rounded(storedNumber("angle", 0)));
    }
    for (const SliderRow& row : sliders_) {
        if (row.slider->isSliderDown()) {
            continue;
        }
        const QSignalBlocker block(row.slider);
        row.slider->setValue(rounded(storedNumber(row.key, row.fallback) / row.scale));
        row.label->setText(row.format(row.slider->value()));
    }
    form_->setRowVisible(slider("radius")->row, kind != QLatin1String("pixelate"));
    form_->setRowVisible(slider("block")->row, kind == QLatin1String("pixelate"));
    form_->setRowVisible(angle_, kind == QLatin1String("motion"));

    const QColor tint =
        valueColor(core_->readers().source(sourceId_), QStringLiteral("tint"), QColor(Qt::white));
    if (swatch_ && tint == shownTint_) {
        return;
    }
    // Not under the swatch's own colour dialog: the new swatch comes once it has closed.
    if (ModalHold::isHeld(this)) {
        ModalHold::whenFree(this, this, [this] { refresh(); });
        return;
    }
    auto* layout = static_cast<QHBoxLayout*>(tintRow_->layout());
    if (swatch_) {
        layout->removeWidget(swatch_);
        swatch_->hide();
        swatch_->deleteLater();
    }
    shownTint_ = tint;
    auto* swatch = new ColorSwatch(tint, false, tintRow_);
    swatch->setToolTip(tr("Choose the tint's color"));
    layout->insertWidget(0, swatch);
    connect(swatch, &ColorSwatch::changeRequested, this, &BlurBoxSection::chooseTint);
    swatch_ = swatch;
}

void BlurBoxSection::chooseTint() {
    ModalHold hold(this);
    const QColor current =
        valueColor(core_->readers().source(sourceId_), QStringLiteral("tint"), QColor(Qt::white));
    const QColor chosen = QColorDialog::getColor(current, this, tr("Tint"));
    if (!chosen.isValid()) {
        return;
    }
    setProp("tint", typedColor(chosen), tr("Blur box tint"), false);
    if (storedNumber("tint_amount", 0) <= 0) {
        setProp("tint_amount", typedFloat(0.2), tr("Blur box tint"), false);
    }
}

}  // namespace tandra
