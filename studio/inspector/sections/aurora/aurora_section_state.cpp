// The aurora section's reading of its source: the values, the refresh of every control and the
// status of what it glows with now.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "inspector/sections/aurora/aurora_section.h"
#include "inspector/sections/aurora/follow_chooser.h"
#include "widgets/band_strip.h"
#include "widgets/color_swatch.h"
#include "widgets/swatch_row.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

namespace {

void pick(QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace

QJsonObject AuroraSection::sourceRecord() const {
    return core_->readers().source(sourceId_);
}

QJsonObject AuroraSection::values() const {
    return sourceRecord().value("props").toObject().value("values").toObject();
}

double AuroraSection::numberValue(const QString& key, double fallback) const {
    const QJsonValue v = values().value(key).toObject().value("v");
    return v.isDouble() ? v.toDouble() : fallback;
}

QString AuroraSection::textValue(const QString& key, const QString& fallback) const {
    const QJsonValue v = values().value(key).toObject().value("v");
    return v.isString() ? v.toString() : fallback;
}

void AuroraSection::refresh() {
    const bool paletteMode = textValue("colors", "follow") == QLatin1String("palette");
    {
        const QSignalBlocker a(colors_), b(edges_), c(ease_);
        colors_->setCurrentIndex(paletteMode ? 1 : 0);
        pick(edges_, textValue("edges", "bottom"));
        if (!ease_->hasFocus()) {
            ease_->setValue(numberValue("ease", 2.0));
        }
    }
    const QStringList followed = followIds(sourceRecord());
    follows_->setText(followSummary(*core_, followed, tr("Choose sources or scenes…")));
    form_->setRowVisible(follows_, !paletteMode);
    {
        const QSignalBlocker blocker(mix_);
        pick(mix_, textValue("mix", "mixed"));
    }
    form_->setRowVisible(mix_, !paletteMode && followed.size() >= 2);
    for (const SliderRow& row : sliders_) {
        const double v = numberValue(row.key, row.fallback);
        if (!row.slider->isSliderDown()) {
            const QSignalBlocker blocker(row.slider);
            const double steps = v / row.scale;
            const double rounded = steps >= 0 ? std::floor(steps + 0.5) : std::ceil(steps - 0.5);
            row.slider->setValue(static_cast<int>(
                std::clamp<double>(rounded, row.slider->minimum(), row.slider->maximum())));
        }
        row.text->setText(row.format(row.slider->value()));
    }
    const QList<QColor> colors = readPalette();
    palette_->setColors(colors, colors.size() > 2);
    for (int i = 0; i < palette_->count(); ++i) {
        if (ColorSwatch* swatch = palette_->swatch(i)) {
            swatch->setToolTip(paletteMode ? tr("Click to change this color")
                                           : tr("Click to change this color. It glows in these "
                                                "while nothing it follows has a picture."));
        }
    }
    addColor_->setEnabled(colors.size() < 8);
    const QJsonValue react = values().value("react").toObject().value("v");
    const bool reacting = react.isBool() && react.toBool();
    {
        const QSignalBlocker blocker(react_);
        react_->setChecked(reacting);
    }
    QStringList names;
    for (const QString& id : audioList()) {
        if (id == QLatin1String("stream_mix")) {
            names.append(tr("Everything on air"));
        } else if (core_->readers().source(id).isEmpty()) {
            names.append(tr("(deleted source)"));
        } else {
            names.append(core_->readers().displayName(id));
        }
    }
    listens_->setText(names.isEmpty() ? tr("Choose a sound…") : names.join(QStringLiteral(", ")));
    form_->setRowVisible(listens_, reacting);
    form_->setRowVisible(soundAmountField_, reacting);
    updateStatus();
}

void AuroraSection::updateStatus() {
    QList<std::pair<QColor, double>> found;
    const int status = probe_ ? probe_(sourceId_, &found) : -1;
    const bool paletteMode = textValue("colors", "follow") == QLatin1String("palette");
    if (status < 0) {
        found.clear();
        for (const QColor& color : readPalette()) {
            found.append({color, 1.0});
        }
    }
    bands_->setBands(found);
    const QStringList followed = followIds(sourceRecord());
    QString text;
    if (status < 0) {
        text = tr("Shown once it's drawn");
    } else if (paletteMode) {
        text = tr("Glowing in its palette");
    } else if (!followed.isEmpty() && found.isEmpty()) {
        text = tr("Waiting for its first look at what it follows");
    } else if (!followed.isEmpty() && status == 1) {
        text = tr("Glowing with %1").arg(followSummary(*core_, followed, {}));
    } else if (!followed.isEmpty()) {
        text = tr("Resting on its palette: nothing it follows has a picture");
    } else {
        text = tr("Glowing in its palette: it follows nothing yet");
    }
    status_->setText(text);
}

}  // namespace tandra
