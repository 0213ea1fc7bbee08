// The neon sign section's reading of its source: which rows show for the colour mode, every
// control set again without sending, and the palette choices with the collection's own.

#include <QComboBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

#include "core/core_client.h"
#include "inspector/sections/neon/neon_palettes_dialog.h"
#include "inspector/sections/neon/neon_sign_section.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

namespace {

void pick(QComboBox* box, const QString& data) {
    const QSignalBlocker blocker(box);
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace

QJsonObject NeonSignSection::values() const {
    return core_->readers().source(sourceId_).value("props").toObject().value("values").toObject();
}

QString NeonSignSection::textValue(const QString& key, const QString& fallback) const {
    const QJsonValue v = values().value(key).toObject().value("v");
    return v.isString() ? v.toString() : fallback;
}

double NeonSignSection::numberValue(const QString& key, double fallback) const {
    const QJsonValue v = values().value(key).toObject().value("v");
    return v.isDouble() ? v.toDouble() : fallback;
}

bool NeonSignSection::flag(const QString& key) const {
    const QJsonValue v = values().value(key).toObject().value("v");
    return v.isBool() && v.toBool();
}

QSlider* NeonSignSection::slider(const QString& key) const {
    for (const SliderRow& row : sliders_) {
        if (row.key == key) {
            return row.slider;
        }
    }
    return nullptr;
}

QLabel* NeonSignSection::sliderText(const QString& key) const {
    for (const SliderRow& row : sliders_) {
        if (row.key == key) {
            return row.text;
        }
    }
    return nullptr;
}

QWidget* NeonSignSection::sliderRow(const QString& key) const {
    for (const SliderRow& row : sliders_) {
        if (row.key == key) {
            return row.row;
        }
    }
    return nullptr;
}

QWidget* NeonSignSection::colorRow(const QString& key) const {
    for (const ColorRow& row : colorRows_) {
        if (row.key == key) {
            return row.row;
        }
    }
    return nullptr;
}

ColorSwatch* NeonSignSection::colorSwatch(const QString& key) const {
    for (const ColorRow& row : colorRows_) {
        if (row.key == key) {
            return row.swatch;
        }
    }
    return nullptr;
}

bool NeonSignSection::isRowShown(QWidget* field) const {
    return field != nullptr && form_->isRowVisible(field);
}

void NeonSignSection::setRowShown(QWidget* field, bool shown) {
    form_->setRowVisible(field, shown);
}

NeonSignSection::Modes NeonSignSection::modes() const {
    Modes m;
    m.mode = textValue("neon_colors", "own");
    m.lightUps = m.mode == QLatin1String("light_ups");
    m.cycle = m.mode == QLatin1String("cycle");
    m.holiday = m.mode == QLatin1String("holiday");
    m.accents = textValue("neon_accents", "accent");
    m.mainAccent =
        (m.cycle && textValue("neon_palette", "spectrum") == QLatin1String("main_accent")) ||
        (m.lightUps && m.accents == QLatin1String("main_accent"));
    m.byDate = m.holiday && flag("neon_holiday_auto");
    return m;
}

bool NeonSignSection::rowShown(const QString& key, const Modes& m) const {
    if (key == QLatin1String("neon_light_ups")) {
        return m.lightUps;
    }
    if (key == QLatin1String("neon_cycle_s")) {
        return m.cycle || m.holiday;
    }
    if (key == QLatin1String("neon_color")) {
        return m.mode == QLatin1String("single") || m.lightUps || m.mainAccent || m.byDate;
    }
    if (key == QLatin1String("neon_accent")) {
        return (m.lightUps && m.accents == QLatin1String("accent")) || m.mainAccent;
    }
    return true;
}

void NeonSignSection::refresh() {
    const bool on = flag("neon_sign");
    {
        const QSignalBlocker blocker(look_);
        look_->setChecked(on);
    }
    const Modes m = modes();
    for (const SliderRow& row : sliders_) {
        setRowShown(row.row, on && (!row.pictureOnly || isImage_) && rowShown(row.key, m));
        if (on && !row.slider->isSliderDown()) {
            const QSignalBlocker blocker(row.slider);
            const double steps = numberValue(row.key, row.fallback) / row.perPosition;
            const double rounded = steps >= 0 ? std::floor(steps + 0.5) : std::ceil(steps - 0.5);
            row.slider->setValue(static_cast<int>(
                std::clamp<double>(rounded, row.slider->minimum(), row.slider->maximum())));
            row.text->setText(row.format(row.slider->value()));
        }
    }
    setRowShown(seed_, on);
    setRowShown(order_, on);
    setRowShown(colors_, on);
    setRowShown(letters_, on && isImage_);
    setRowShown(palette_, on && m.cycle);
    setRowShown(lightUps_, on && m.lightUps);
    setRowShown(palettes_, on && (m.cycle || m.lightUps));
    setRowShown(holiday_, on && m.holiday);
    setRowShown(byDate_, on && m.holiday);
    for (ColorRow& row : colorRows_) {
        setRowShown(row.row, on && rowShown(row.key, m));
        if (on) {
            showColor(row);
        }
    }
    setRowShown(playRow_, on);
    setRowShown(caption_, on);
    if (!on) {
        return;
    }
    if (!seed_->hasFocus()) {
        const QSignalBlocker blocker(seed_);
        const QJsonValue seed = values().value("neon_seed").toObject().value("v");
        seed_->setValue(seed.isDouble() ? static_cast<int>(std::trunc(seed.toDouble())) : -1);
    }
    pick(order_, textValue("neon_order", "in_order"));
    pick(letters_, textValue("neon_regions", "regions"));
    pick(colors_, m.mode);
    pick(holiday_, textValue("neon_holiday", "christmas"));
    fillPalettes(palette_, textValue("neon_palette", "spectrum"), {}, {});
    fillPalettes(lightUps_, m.accents, QStringLiteral("accent"), tr("The accent color"));
    const QSignalBlocker blocker(byDate_);
    byDate_->setChecked(flag("neon_holiday_auto"));
}

void NeonSignSection::fillPalettes(QComboBox* box, const QString& current,
                                   const QString& firstValue, const QString& firstText) {
    const QSignalBlocker blocker(box);
    box->clear();
    if (!firstValue.isEmpty()) {
        box->addItem(firstText, firstValue);
    }
    box->addItem(tr("Spectrum"), QStringLiteral("spectrum"));
    box->addItem(tr("Main and accent"), QStringLiteral("main_accent"));
    box->addItem(tr("Synthwave"), QStringLiteral("synthwave"));
    box->addItem(tr("Ocean"), QStringLiteral("ocean"));
    box->addItem(tr("Fire"), QStringLiteral("fire"));
    const QJsonArray own = NeonPalettesDialog::readPalettes(core_);
    if (!own.isEmpty()) {
        box->insertSeparator(box->count());
        for (const QJsonValue& value : own) {
            const QJsonObject palette = value.toObject();
            box->addItem(
                QIcon(NeonPalettesDialog::strip(palette.value("colors").toArray(), QSize(32, 12))),
                palette.value("name").toString(), palette.value("id").toString());
        }
    }
    int at = box->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0 && !current.isEmpty()) {
        box->addItem(tr("(deleted palette)"), current);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace tandra
