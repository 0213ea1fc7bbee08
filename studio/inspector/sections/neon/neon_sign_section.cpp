#include "inspector/sections/neon/neon_sign_section.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

#include "core/core_client.h"
#include "inspector/sections/neon/neon_palettes_dialog.h"
#include "preview/geometry/source_kinds.h"
#include "sources/typed_values.h"
#include "widgets/color_swatch.h"
#include "widgets/modal_hold.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

namespace {

QString valueTr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QString percent(int p) {
    return valueTr("%1 %").arg(p);
}

QString pixels(int p) {
    return valueTr("%1 px").arg(p);
}

QString tenths(int p) {
    return valueTr("%1 s").arg(QString::number(p / 10.0, 'f', 1));
}

QString seconds(int p) {
    return valueTr("%1 s").arg(p);
}

qint64 roundedHalfAway(double x) {
    return static_cast<qint64>(x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

}  // namespace

NeonSignSection::NeonSignSection(CoreClient* core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(core), sourceId_(sourceId) {
    isImage_ = core_->readers().source(sourceId_).value("type_id").toString() ==
               QLatin1String("tandra.image");
    form_ = new QFormLayout(this);
    form_->setContentsMargins(0, 0, 0, 0);
    form_->setHorizontalSpacing(12);
    form_->setVerticalSpacing(8);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    look_ = new WrapCheckBox(tr("Neon sign look"), this);
    look_->setToolTip(
        isImage_ ? tr("Lights the picture's bright parts as neon tubes in their own colors, with a "
                      "glow; each bright region flickers on its own, and can ignite or power down "
                      "one by one")
                 : tr("Lights each letter as a neon tube in the text's own colors, with a glow; "
                      "each letter flickers on its own, and the sign can ignite or power down "
                      "letter by letter"));
    form_->addRow(look_);
    connect(look_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            setProp("neon_sign", typedBool(true), tr("Neon sign look"), false);
        } else {
            clearProp("neon_sign", tr("No neon sign look"));
        }
    });

    addSlider("neon_glow", tr("Glow"), 0, 100, 0.01, 0.8, percent,
              tr("How strongly the tubes glow"), false);
    addSlider("neon_glow_size", tr("Glow reach"), 2, 160, 1, 28, pixels,
              tr("How far the glow reaches past the tubes"), false);
    addSlider("neon_core", tr("Hot core"), 0, 100, 0.01, 0.7, percent,
              tr("How far each tube's middle is lit toward white"), false);
    addSlider("neon_unlit", tr("Unlit glass"), 0, 50, 0.01, 0.12, percent,
              tr("How much a tube shows while it's out: dark glass in its own color"), false);
    addSlider("neon_flicker", tr("Flicker"), 0, 100, 0.01, 0.35, percent,
              tr("Each letter's own gentle flicker. Kept small: it never flashes"), false);
    addSlider("neon_stutter", tr("Stutters"), 0, 100, 0.01, 0.25, percent,
              tr("How often a letter briefly dips and re-ignites. However high, never more than "
                 "two in any second across the whole sign"),
              false);

    seed_ = new QSpinBox(this);
    seed_->setRange(-1, 99999);
    seed_->setSingleStep(1);
    seed_->setSpecialValueText(tr("This layer's own"));
    seed_->setToolTip(
        tr("Which flicker pattern it plays. Two signs with the same seed flicker together"));
    form_->addRow(tr("Seed"), seed_);
    connect(seed_, &QSpinBox::valueChanged, this, [this](int value) {
        if (value < 0) {
            clearProp("neon_seed", tr("Neon seed"));
        } else {
            setProp("neon_seed", typedInt(value), tr("Neon seed"), false);
        }
    });

    order_ = addChoice(
        "neon_order", tr("Order"),
        {{QStringLiteral("in_order"), isImage_ ? tr("Left to right") : tr("In reading order")},
         {QStringLiteral("random"), tr("Random")}},
        tr("Which letter comes on first in an ignite and goes out first in a power "
           "down (the last one lingers)"));
    addSlider("neon_ignite_ms", tr("Ignite"), 4, 100, 100, 1600, tenths,
              tr("How long \"Neon: ignite\" takes, every letter on"), false);
    addSlider("neon_power_down_ms", tr("Power down"), 6, 120, 100, 2400, tenths,
              tr("How long \"Neon: power down\" takes, the last letter lingering"), false);
    addSlider("neon_threshold", tr("Tube brightness"), 5, 95, 0.01, 0.35, percent,
              tr("How bright a part of the picture is to be a tube; darker parts stay as they are"),
              true);
    letters_ = addChoice("neon_regions", tr("Letters"),
                         {{QStringLiteral("regions"), tr("Each bright region")},
                          {QStringLiteral("whole"), tr("The whole picture")}},
                         tr("Each connected bright region flickers, ignites and powers down on its "
                            "own, or the whole picture as one"));
    colors_ = addChoice(
        "neon_colors", tr("Colors"),
        {{QStringLiteral("own"), isImage_ ? tr("The picture's own") : tr("The text's own")},
         {QStringLiteral("single"), tr("Single color")},
         {QStringLiteral("light_ups"), tr("Light-ups")},
         {QStringLiteral("cycle"), tr("Color cycle")},
         {QStringLiteral("holiday"), tr("Holiday")}},
        tr("What colors the parts are lit in: their own, one color for all, one color with now and "
           "then a part lighting up in an accent, a slow drift through a palette (each part at its "
           "own point, so they're never all alike), or a holiday's colors passed along the parts"));
    addColor("neon_color", tr("Main color"), QColor(57, 255, 106),
             tr("The color every part is lit in (and the one they settle back to after a "
                "light-up)"));
    addColor("neon_accent", tr("Accent"), QColor(255, 63, 180),
             tr("The color a part lights up in"));
    addSlider("neon_light_ups", tr("Light-ups"), 0, 100, 0.01, 0.4, percent,
              tr("How often a part lights up in the accent and settles back. However high, a "
                 "light-up takes a stutter's place: never more than two flashes in any second"),
              false);
    palette_ = addChoice("neon_palette", tr("Palette"), {},
                         tr("The colors the parts drift through: a built-in palette or one of your "
                            "own (Palettes…)"));
    lightUps_ = new QComboBox(this);
    lightUps_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lightUps_->setToolTip(
        tr("The colors a part lights up in (and a light-up burst, unless it has "
           "its own): the accent color, or a palette's colors, each light-up one "
           "of them"));
    form_->addRow(tr("Light-up colors"), lightUps_);
    connect(lightUps_, &QComboBox::activated, this,
            [this] { setLightUpColors(lightUps_->currentData().toString()); });
    palettes_ = new QPushButton(tr("Palettes…"), this);
    palettes_->setToolTip(
        tr("Make, name, change and delete your own palettes, kept with this "
           "collection for every sign in it"));
    form_->addRow(QString(), palettes_);
    connect(palettes_, &QPushButton::clicked, this, &NeonSignSection::openPalettes);
    holiday_ = addChoice("neon_holiday", tr("Holiday"),
                         {{QStringLiteral("christmas"), tr("Christmas (red, green)")},
                          {QStringLiteral("halloween"), tr("Halloween (orange, purple)")},
                          {QStringLiteral("valentines"), tr("Valentine's (pink, red)")},
                          {QStringLiteral("july_4th"), tr("July 4th (red, white, blue)")}},
                         tr("The holiday's colors, the parts taking them in turn and passing them "
                            "along"));
    byDate_ = new WrapCheckBox(tr("Switch automatically by date"), this);
    byDate_->setToolTip(
        tr("Christmas from Nov 24, Halloween in October, Valentine's Feb 1 to 14, "
           "July 4th Jun 27 to Jul 5; the main color the rest of the year"));
    form_->addRow(byDate_);
    connect(byDate_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) {
            setProp("neon_holiday_auto", typedBool(true), tr("Neon holiday by date"), false);
        } else {
            clearProp("neon_holiday_auto", tr("Neon holiday by date"));
        }
    });
    addSlider("neon_cycle_s", tr("Color speed"), 6, 120, 1, 24, seconds,
              tr("How long a part takes to go round its colors. Kept slow enough that a change of "
                 "color never flashes"),
              false);

    playRow_ = new QWidget(this);
    auto* playBox = new QHBoxLayout(playRow_);
    playBox->setContentsMargins(0, 0, 0, 0);
    playBox->setSpacing(8);
    ignite_ = new QPushButton(tr("Ignite"), playRow_);
    ignite_->setToolTip(
        tr("Play \"Neon: ignite\" now, on air too (automations and the control API "
           "have it as a step and an action)"));
    powerDown_ = new QPushButton(tr("Power down"), playRow_);
    powerDown_->setToolTip(
        tr("Play \"Neon: power down\" now, on air too. It stays out until an ignite"));
    playBox->addWidget(ignite_);
    playBox->addWidget(powerDown_);
    playBox->addStretch(1);
    form_->addRow(playRow_);
    connect(ignite_, &QPushButton::clicked, this, [this] { play("ignite"); });
    connect(powerDown_, &QPushButton::clicked, this, [this] { play("power_down"); });
    caption_ =
        new QLabel(tr("Photosensitive-safe: never more than two flashes in any second"), this);
    caption_->setObjectName("Caption");
    caption_->setWordWrap(true);
    form_->addRow(caption_);
    refresh();
}

NeonSignSection::~NeonSignSection() = default;

void NeonSignSection::addSlider(const QString& key, const QString& label, int lowest, int highest,
                                double perPosition, double fallback,
                                std::function<QString(int)> format, const QString& tooltip,
                                bool pictureOnly) {
    auto* row = new QWidget(this);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setRange(lowest, highest);
    slider->setSingleStep(1);
    slider->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    slider->setToolTip(tooltip);
    auto* text = new QLabel(row);
    text->setObjectName("Muted");
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setMinimumWidth(QFontMetrics(text->font()).horizontalAdvance(format(highest)) + 4);
    box->addWidget(slider, 1);
    box->addWidget(text);
    form_->addRow(label, row);
    sliders_.append({key, perPosition, fallback, format, slider, text, row, pictureOnly});
    connect(slider, &QSlider::valueChanged, this,
            [this, key, label, perPosition, format, slider, text](int position) {
                text->setText(format(position));
                const double value = position * perPosition;
                const QJsonObject typed = key.endsWith(QLatin1String("_ms"))
                                              ? typedInt(roundedHalfAway(value))
                                              : typedFloat(value);
                setProp(key, typed, label, slider->isSliderDown());
            });
    connect(slider, &QSlider::sliderReleased, this, [this] {
        if (pendingSettle_) {
            pendingSettle_ = false;
            core_->settle();
        }
    });
}

QComboBox* NeonSignSection::addChoice(const QString& key, const QString& label,
                                      const QList<std::pair<QString, QString>>& items,
                                      const QString& tooltip) {
    auto* box = new QComboBox(this);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    box->setToolTip(tooltip);
    for (const auto& [value, text] : items) {
        box->addItem(text, value);
    }
    form_->addRow(label, box);
    QString undo;
    if (key == QLatin1String("neon_order")) {
        undo = tr("Neon order");
    } else if (key == QLatin1String("neon_regions")) {
        undo = tr("Neon letters");
    } else {
        undo = tr("Neon %1").arg(label.toLower());
    }
    connect(box, &QComboBox::activated, this, [this, box, key, undo] {
        setProp(key, typedEnum(box->currentData().toString()), undo, false);
    });
    return box;
}

void NeonSignSection::addColor(const QString& key, const QString& label, const QColor& fallback,
                               const QString& tooltip) {
    auto* row = new QWidget(this);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    box->addStretch(1);
    row->setToolTip(tooltip);
    form_->addRow(label, row);
    colorRows_.append({key, label, fallback, row, nullptr, QColor()});
}

void NeonSignSection::showColor(ColorRow& row) {
    const QColor colour = valueColor(core_->readers().source(sourceId_), row.key, row.fallback);
    if (row.swatch != nullptr && colour == row.shown) {
        return;
    }
    auto* box = static_cast<QHBoxLayout*>(row.row->layout());
    if (row.swatch != nullptr) {
        box->removeWidget(row.swatch);
        row.swatch->hide();
        row.swatch->deleteLater();
    }
    row.shown = colour;
    row.swatch = new ColorSwatch(colour, false, row.row);
    row.swatch->setToolTip(row.row->toolTip());
    box->insertWidget(0, row.swatch);
    connect(row.swatch, &ColorSwatch::changeRequested, this,
            [this, key = row.key, label = row.label, fallback = row.fallback] {
                pickColor(key, label, fallback);
            });
}

void NeonSignSection::pickColor(const QString& key, const QString& label, const QColor& fallback) {
    const ModalHold hold(this);
    const QColor current = valueColor(core_->readers().source(sourceId_), key, fallback);
    const QColor chosen = QColorDialog::getColor(current, this, label);
    if (!chosen.isValid()) {
        return;
    }
    setProp(key, typedColor(chosen), tr("Neon %1").arg(label.toLower()), false);
}

void NeonSignSection::openPalettes() {
    const ModalHold hold(this);
    const QString mode = textValue("neon_colors", "own");
    const QString id = mode == QLatin1String("light_ups") ? textValue("neon_accents", {})
                                                          : textValue("neon_palette", {});
    {
        NeonPalettesDialog dialog(core_, id, this);
        dialog.exec();
    }
    refresh();
}

void NeonSignSection::setLightUpColors(const QString& value) {
    if (value == QLatin1String("accent")) {
        clearProp("neon_accents", tr("Neon light-up colors"));
    } else {
        setProp("neon_accents", typedEnum(value), tr("Neon light-up colors"), false);
    }
}

void NeonSignSection::setProp(const QString& key, const QJsonObject& value, const QString& label,
                              bool live) {
    const ModalHold hold(this);
    const QJsonArray commands{
        QJsonObject{{"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}};
    const QString coalesce = QStringLiteral("neon:%1:%2").arg(key, sourceId_);
    if (live) {
        pendingSettle_ = true;
        core_->transactLive(label, commands, coalesce);
    } else {
        core_->transact(label, commands, coalesce);
    }
}

void NeonSignSection::clearProp(const QString& key, const QString& label) {
    const ModalHold hold(this);
    core_->transact(label,
                    QJsonArray{QJsonObject{{"cmd", "set_property"},
                                           {"node", sourceId_},
                                           {"key", key},
                                           {"value", QJsonValue::Null}}},
                    {});
}

void NeonSignSection::play(const QString& op) {
    const ModalHold hold(this);
    core_->transact(
        op == QLatin1String("ignite") ? tr("Neon: ignite") : tr("Neon: power down"),
        QJsonArray{QJsonObject{{"cmd", "neon_sign"}, {"source", sourceId_}, {"op", op}}}, {});
}

}  // namespace tandra
