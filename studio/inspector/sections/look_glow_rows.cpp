// The corners and border section's rows of the neon tube, the glow and the glow that follows a
// sound, the ambient colour and the motion: their controls, edits and refresh.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>

#include "core/core_client.h"
#include "inspector/sections/border_members.h"
#include "inspector/sections/look_section.h"
#include "inspector/sections/look_sources.h"
#include "widgets/mixed_values.h"
#include "widgets/modal_hold.h"

namespace tandra {

namespace {

int rounded(double v) {
    return static_cast<int>(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

QSpinBox* intSpin(QWidget* parent, int low, int high, const QString& suffix, const QString& tip) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(low, high);
    spin->setSuffix(suffix);
    spin->setToolTip(tip);
    return spin;
}

QComboBox* choices(QWidget* parent, const QList<std::pair<QString, QString>>& entries,
                   const QString& tip) {
    auto* box = new QComboBox(parent);
    for (const auto& [text, data] : entries) {
        box->addItem(text, data);
    }
    box->setToolTip(tip);
    return box;
}

int entryOf(const QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return at < 0 ? 0 : at;
}

template <typename Read>
bool differs(const QList<QJsonObject>& records, Read read) {
    for (qsizetype i = 1; i < records.size(); ++i) {
        if (read(records.at(i)) != read(records.first())) {
            return true;
        }
    }
    return false;
}

QJsonValue member(const QJsonObject& record, const char* key, const QJsonValue& fallback) {
    return record.contains(key) ? record.value(key) : fallback;
}

void fillPicker(QComboBox* box, const QList<look::PickerEntry>& entries, const QString& stored) {
    box->clear();
    for (const look::PickerEntry& entry : entries) {
        box->addItem(entry.text, entry.data);
    }
    box->setCurrentIndex(entryOf(box, stored));
}

}  // namespace

void LookSection::buildGlowRows(QFormLayout* form) {
    QWidget* host = form->parentWidget();
    const auto border = [this](const BorderEdit& edit, const QString& label,
                               const QString& prefix) {
        ModalHold hold(this);
        editBorder(edit, label, prefix.isEmpty() ? QString() : prefix + itemId_);
    };

    styleCombo_ = choices(host, {{tr("Flat"), "flat"}, {tr("Neon tube"), "tube"}},
                          tr("Neon tube: a hot core toward white, the border's colors at its "
                             "edges, like a real glass tube"));
    connect(styleCombo_, &QComboBox::activated, this, [this, border] {
        const QString style = styleCombo_->currentData().toString();
        border([style](QJsonObject& b) { b = look::withMember(b, "style", style, "flat"); },
               tr("Border style"), {});
    });
    form->addRow(tr("Style"), styleCombo_);

    tubeBox_ = new QWidget(host);
    auto* tube = new QFormLayout(tubeBox_);
    tube->setContentsMargins(0, 0, 0, 0);
    thicknessSpin_ = new QDoubleSpinBox(tubeBox_);
    thicknessSpin_->setRange(1.5, 12);
    thicknessSpin_->setSingleStep(0.5);
    thicknessSpin_->setDecimals(1);
    thicknessSpin_->setSuffix(tr(" px"));
    thicknessSpin_->setToolTip(tr("How thick the glass tubing is. Real neon is thin; the "
                                  "border's width is how far its light reaches"));
    connect(thicknessSpin_, &QDoubleSpinBox::valueChanged, this, [border, this](double v) {
        border([v](QJsonObject& b) { b = look::withThickness(b, v); }, tr("Tube thickness"),
               "tt:");
    });
    tube->addRow(tr("Tube thickness"), thicknessSpin_);
    coreSpin_ = intSpin(tubeBox_, 0, 100, tr("%"), tr("How white-hot the middle of the tube is"));
    connect(coreSpin_, &QSpinBox::valueChanged, this, [border, this](int v) {
        border([v](QJsonObject& b) { b = look::withCore(b, v); }, tr("Tube core brightness"),
               "core:");
    });
    tube->addRow(tr("Core brightness"), coreSpin_);
    twinCheck_ = new QCheckBox(tr("Twin lines"), tubeBox_);
    twinCheck_->setToolTip(tr("Two thin tubes with a dark gap between them, in the same width"));
    connect(twinCheck_, &QCheckBox::clicked, this, [border, this](bool on) {
        border([on](QJsonObject& b) { b = look::withMember(b, "twin", on, false); },
               on ? tr("Twin tube lines") : tr("One tube line"), {});
    });
    tube->addRow(QString(), twinCheck_);
    flickerOnCheck_ = new QCheckBox(tr("Flicker on"), tubeBox_);
    flickerOnCheck_->setToolTip(tr("When the layer comes on air the tube flickers on, like neon "
                                   "striking, then holds steady"));
    connect(flickerOnCheck_, &QCheckBox::clicked, this, [border, this](bool on) {
        border([on](QJsonObject& b) { b = look::withMember(b, "flicker_on", on, false); },
               on ? tr("Tube flickers on") : tr("Tube comes on steady"), {});
    });
    tube->addRow(QString(), flickerOnCheck_);
    idleFlickerCombo_ = choices(
        tubeBox_,
        {{tr("Off"), "off"}, {tr("Rare"), "rare"}, {tr("Occasional"), "occasional"},
         {tr("Lively"), "lively"}},
        tr("Now and then the steady tube dims or sputters for a moment, each tube on its own"));
    connect(idleFlickerCombo_, &QComboBox::activated, this, [this, border] {
        const QString idle = idleFlickerCombo_->currentData().toString();
        border([idle](QJsonObject& b) { b = look::withMember(b, "idle_flicker", idle, "off"); },
               tr("Tube idle flicker"), {});
    });
    tube->addRow(tr("Idle flicker"), idleFlickerCombo_);
    form->addRow(QString(), tubeBox_);

    glowSpin_ = intSpin(host, 0, 400, tr(" px"), {});
    glowSpin_->setSpecialValueText(tr("None"));
    connect(glowSpin_, &QSpinBox::valueChanged, this, [border, this](int v) {
        border([v](QJsonObject& b) { b.insert("glow", v); }, tr("Glow"), "glow:");
    });
    form->addRow(tr("Glow"), glowSpin_);

    followSoundCheck_ = new QCheckBox(tr("Glow follows sound"), host);
    followSoundCheck_->setToolTip(tr("The glow swells with a sound's level (a mic, game audio, "
                                     "or everything on air) and settles back when it's quiet"));
    connect(followSoundCheck_, &QCheckBox::clicked, this, [border, this](bool on) {
        border([on](QJsonObject& b) { b = look::withFollowSound(b, on); },
               on ? tr("Glow follows sound") : tr("Glow stops following sound"), {});
    });
    form->addRow(QString(), followSoundCheck_);

    soundBox_ = new QWidget(host);
    auto* sound = new QFormLayout(soundBox_);
    sound->setContentsMargins(0, 0, 0, 0);
    followCombo_ = new QComboBox(soundBox_);
    followCombo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    followCombo_->setToolTip(tr("The sound it follows, as its mixer meter reads it"));
    connect(followCombo_, &QComboBox::activated, this, [this, border] {
        const QJsonValue follow = look::followValue(followCombo_->currentData().toString());
        border([follow](QJsonObject& b) { b = look::withAudioMember(b, "follow", follow); },
               tr("Glow listens to %1").arg(followCombo_->currentText()), {});
    });
    sound->addRow(tr("Listens to"), followCombo_);
    struct AudioSpin {
        QSpinBox** spin;
        const char* label;
        int low;
        int high;
        const char* suffix;
        const char* tip;
        const char* key;
        const char* undo;
        const char* prefix;
        bool percent;
    };
    const AudioSpin audioSpins[] = {
        {&amountSpin_, QT_TR_NOOP("Adds up to"), 0, 400, QT_TR_NOOP(" px"),
         QT_TR_NOOP("How much more glow at full level"), "amount",
         QT_TR_NOOP("Sound glow amount"), "ga:", false},
        {&capSpin_, QT_TR_NOOP("Never past"), 0, 400, QT_TR_NOOP(" px"),
         QT_TR_NOOP("The most glow it ever reaches, its own glow included"), "max",
         QT_TR_NOOP("Sound glow cap"), "gm:", false},
        {&riseSpin_, QT_TR_NOOP("Rises in"), 1, 5000, QT_TR_NOOP(" ms"),
         QT_TR_NOOP("How quickly it swells when the sound comes in"), "attack_ms",
         QT_TR_NOOP("Sound glow rise"), "gat:", false},
        {&fallSpin_, QT_TR_NOOP("Falls in"), 1, 10000, QT_TR_NOOP(" ms"),
         QT_TR_NOOP("How slowly it settles when the sound stops (longer never flickers)"),
         "release_ms", QT_TR_NOOP("Sound glow fall"), "gr:", false},
        {&floorSpin_, QT_TR_NOOP("Keeps in silence"), 0, 100, QT_TR_NOOP("%"),
         QT_TR_NOOP("How much of the border's own glow stays in silence"), "floor",
         QT_TR_NOOP("Glow kept in silence"), "gf:", true},
        {&silenceSpin_, QT_TR_NOOP("Silence below"), -96, -12, QT_TR_NOOP(" dB"),
         QT_TR_NOOP("Quieter than this counts as silence (a room's hum, a fan)"), "threshold_db",
         QT_TR_NOOP("Glow silence level"), "gt:", false},
    };
    for (const AudioSpin& row : audioSpins) {
        QSpinBox* spin = intSpin(soundBox_, row.low, row.high, tr(row.suffix), tr(row.tip));
        *row.spin = spin;
        const char* key = row.key;
        const QString undo = tr(row.undo);
        const QString prefix = QString::fromLatin1(row.prefix);
        const bool percent = row.percent;
        connect(spin, &QSpinBox::valueChanged, this, [border, key, undo, prefix, percent](int v) {
            const QJsonValue value = percent ? QJsonValue(v / 100.0) : QJsonValue(v);
            border([key, value](QJsonObject& b) { b = look::withAudioMember(b, key, value); }, undo,
                   prefix);
        });
        sound->addRow(tr(row.label), spin);
    }
    form->addRow(QString(), soundBox_);

    auto* ambientRow = new QHBoxLayout;
    ambientRow->setSpacing(4);
    ambientSpin_ = intSpin(host, 0, 100, tr("%"),
                           tr("How much of an Ambient background's color the border takes on "
                              "(its brightness stays its own)"));
    ambientSpin_->setSpecialValueText(tr("None"));
    connect(ambientSpin_, &QSpinBox::valueChanged, this, [border, this](int v) {
        border([v](QJsonObject& b) { b = look::withAmbient(b, v); }, tr("Border ambient color"),
               "amb:");
    });
    ambientFromCombo_ = new QComboBox(host);
    ambientFromCombo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ambientFromCombo_->setToolTip(tr("Whose Ambient color: a layer with an Ambient match effect"));
    connect(ambientFromCombo_, &QComboBox::activated, this, [this, border] {
        const QString from = ambientFromCombo_->currentData().toString();
        border([from](QJsonObject& b) { b = look::withAmbientFrom(b, from); },
               tr("Border ambient color from %1").arg(ambientFromCombo_->currentText()), {});
    });
    ambientRow->addWidget(ambientSpin_);
    ambientRow->addWidget(ambientFromCombo_, 1);
    form->addRow(tr("Ambient color"), ambientRow);

    motionCombo_ = choices(host,
                           {{tr("Still"), "still"}, {tr("Pulse"), "pulse"},
                            {tr("Move (gradient travels)"), "move"}},
                           {});
    connect(motionCombo_, &QComboBox::activated, this, [this, border] {
        const QString motion = motionCombo_->currentData().toString();
        border([motion](QJsonObject& b) { b.insert("motion", motion); }, tr("Border motion"), {});
    });
    form->addRow(tr("Motion"), motionCombo_);
    speedSpin_ = new QDoubleSpinBox(host);
    speedSpin_->setRange(0.1, 60);
    speedSpin_->setDecimals(1);
    speedSpin_->setSuffix(tr(" s"));
    speedSpin_->setToolTip(tr("One pulse, or one trip around the layer"));
    connect(speedSpin_, &QDoubleSpinBox::valueChanged, this, [border, this](double v) {
        border([v](QJsonObject& b) { b = look::withPeriod(b, v); }, tr("Border speed"), "bp:");
    });
    form->addRow(tr("Speed"), speedSpin_);
}

void LookSection::refreshGlow(const QList<QJsonObject>& borders, const QJsonObject& reference) {
    const auto text = [](const char* key, const char* fallback) {
        return [key, fallback](const QJsonObject& r) { return member(r, key, fallback); };
    };
    {
        const QSignalBlocker block(styleCombo_);
        mixed::setCombo(styleCombo_, differs(borders, text("style", "flat")),
                        entryOf(styleCombo_, reference.value("style").toString("flat")));
    }
    QList<QJsonObject> tubes;
    for (const QJsonObject& b : borders) {
        if (b.value("style").toString() == QLatin1String("tube")) {
            tubes.append(b);
        }
    }
    tubeBox_->setVisible(!tubes.isEmpty());
    if (!tubes.isEmpty()) {
        const QJsonObject tube =
            reference.value("style").toString() == QLatin1String("tube") ? reference : tubes.first();
        const QSignalBlocker a(coreSpin_), b(thicknessSpin_), c(twinCheck_), d(flickerOnCheck_),
            e(idleFlickerCombo_);
        mixed::setInt(coreSpin_, differs(tubes, [](const QJsonObject& r) { return member(r, "core", 0.7); }),
                      rounded(tube.value("core").toDouble(0.7) * 100));
        mixed::setDouble(thicknessSpin_,
                         differs(tubes, [](const QJsonObject& r) { return member(r, "thickness", 3); }),
                         tube.value("thickness").toDouble(3));
        mixed::setCheck(twinCheck_,
                        differs(tubes, [](const QJsonObject& r) { return member(r, "twin", false); }),
                        tube.value("twin").toBool(false));
        mixed::setCheck(
            flickerOnCheck_,
            differs(tubes, [](const QJsonObject& r) { return member(r, "flicker_on", false); }),
            tube.value("flicker_on").toBool(false));
        mixed::setCombo(idleFlickerCombo_, differs(tubes, text("idle_flicker", "off")),
                        entryOf(idleFlickerCombo_, tube.value("idle_flicker").toString("off")));
    }
    {
        const QSignalBlocker a(glowSpin_), b(motionCombo_), c(speedSpin_);
        mixed::setInt(glowSpin_,
                      differs(borders, [](const QJsonObject& r) { return member(r, "glow", 0); }),
                      rounded(reference.value("glow").toDouble(0)));
        const bool motionDiffers = differs(borders, text("motion", "still"));
        mixed::setCombo(motionCombo_, motionDiffers,
                        entryOf(motionCombo_, reference.value("motion").toString("still")));
        mixed::setDouble(speedSpin_,
                         differs(borders, [](const QJsonObject& r) {
                             return look::wholeMember(r, "period_ms", 2000);
                         }),
                         look::wholeMember(reference, "period_ms", 2000) / 1000.0);
        speedSpin_->setEnabled(motionDiffers ||
                               reference.value("motion").toString("still") != QLatin1String("still"));
    }
    QList<QJsonObject> audios;
    for (const QJsonObject& b : borders) {
        if (b.contains("audio")) {
            audios.append(b.value("audio").toObject());
        }
    }
    {
        const QSignalBlocker block(followSoundCheck_);
        mixed::setCheck(followSoundCheck_, !audios.isEmpty() && audios.size() < borders.size(),
                        !audios.isEmpty());
    }
    soundBox_->setVisible(!audios.isEmpty());
    if (!audios.isEmpty()) {
        const QJsonObject audio =
            reference.contains("audio") ? reference.value("audio").toObject() : audios.first();
        {
            const QSignalBlocker block(followCombo_);
            fillFollowSources(audio);
            mixed::setCombo(followCombo_,
                            differs(audios, [](const QJsonObject& r) {
                                return member(r, "follow", "program");
                            }),
                            followCombo_->currentIndex());
        }
        const struct {
            QSpinBox* spin;
            const char* key;
            double fallback;
            bool whole;
            double scale;
        } rows[] = {{amountSpin_, "amount", 24, false, 1},  {capSpin_, "max", 64, false, 1},
                    {riseSpin_, "attack_ms", 60, true, 1},   {fallSpin_, "release_ms", 400, true, 1},
                    {floorSpin_, "floor", 1.0, false, 100}, {silenceSpin_, "threshold_db", -50, false, 1}};
        for (const auto& row : rows) {
            const QSignalBlocker block(row.spin);
            const auto read = [&row](const QJsonObject& r) {
                return row.whole ? double(look::wholeMember(r, row.key, int(row.fallback)))
                                 : r.value(row.key).toDouble(row.fallback);
            };
            mixed::setInt(row.spin, differs(audios, read), rounded(read(audio) * row.scale));
        }
    }
    {
        const QSignalBlocker a(ambientSpin_), b(ambientFromCombo_);
        const bool ambientDiffers =
            differs(borders, [](const QJsonObject& r) { return member(r, "ambient", 0); });
        mixed::setInt(ambientSpin_, ambientDiffers,
                      rounded(reference.value("ambient").toDouble(0) * 100));
        fillAmbientSources(reference.value("ambient_from").toString());
        mixed::setCombo(ambientFromCombo_, differs(borders, text("ambient_from", "")),
                        ambientFromCombo_->currentIndex());
        ambientFromCombo_->setEnabled(reference.value("ambient").toDouble(0) > 0 || ambientDiffers);
    }
}

void LookSection::fillFollowSources(const QJsonObject& audio) {
    const QString stored = look::followedId(audio);
    fillPicker(followCombo_, look::followEntries(core_.readers().collection(), stored), stored);
    followCombo_->setItemData(0, tr("The loudest source heard on air"), Qt::ToolTipRole);
}

void LookSection::fillAmbientSources(const QString& storedId) {
    fillPicker(ambientFromCombo_, look::ambientEntries(core_.readers().collection(), storedId),
               storedId);
}

}  // namespace tandra
