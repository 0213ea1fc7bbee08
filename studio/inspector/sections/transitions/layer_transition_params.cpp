// The layer transitions section's effect settings: the number editors of the chosen effect, the
// toss's random spin and its ready-made presets.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include "inspector/sections/transitions/layer_transition.h"
#include "inspector/sections/transitions/layer_transitions_section.h"

namespace tandra {

void LayerTransitionsSection::buildParams(Direction& d, const QString& effect) {
    if (effect == d.paramsEffect) {
        return;
    }
    d.paramsEffect = effect;
    while (d.paramsForm->rowCount() > 0) {
        d.paramsForm->removeRow(0);
    }
    d.paramEditors.clear();
    d.randomSpinCheck = nullptr;
    Direction* direction = &d;
    for (const TransitionParamSpec& row : paramSpecs()) {
        if (row.effect != effect) {
            continue;
        }
        auto* spin = new QDoubleSpinBox(d.paramsWidget);
        spin->setRange(row.minimum, row.maximum);
        spin->setSingleStep(row.step);
        spin->setDecimals(row.decimals);
        spin->setSuffix(row.suffix == QStringLiteral("°") ? row.suffix
                                                          : QLatin1Char(' ') + row.suffix);
        if (!row.special.isEmpty()) {
            spin->setSpecialValueText(row.special);
        }
        spin->setToolTip(row.tooltip);
        const QString key = row.key;
        const QString label = row.label;
        connect(spin, &QDoubleSpinBox::valueChanged, this,
                [this, direction, key, label](double value) {
                    editParam(*direction, key, label, value);
                });
        if (effect == QLatin1String("toss") && key == QLatin1String("spin")) {
            auto* holder = new QWidget(d.paramsWidget);
            auto* box = new QHBoxLayout(holder);
            box->setContentsMargins(0, 0, 0, 0);
            box->setSpacing(6);
            spin->setParent(holder);
            box->addWidget(spin, 1);
            d.randomSpinCheck = new QCheckBox(tr("Random"), holder);
            d.randomSpinCheck->setToolTip(
                tr("Each time, a turn anywhere up to this much, either way"));
            box->addWidget(d.randomSpinCheck);
            connect(d.randomSpinCheck, &QCheckBox::toggled, this,
                    [this, direction](bool on) { setRandomSpin(*direction, on); });
            d.paramsForm->addRow(label, holder);
        } else {
            d.paramsForm->addRow(label, spin);
        }
        d.paramEditors.append({key, spin});
    }
    d.paramsWidget->setVisible(!d.paramEditors.isEmpty());
}

void LayerTransitionsSection::fillParams(Direction& d, const QJsonObject& t) {
    const QJsonObject params = t.value("params").toObject();
    for (const auto& [key, spin] : d.paramEditors) {
        for (const TransitionParamSpec& row : paramSpecs()) {
            if (row.effect != d.paramsEffect || row.key != key) {
                continue;
            }
            const QSignalBlocker blocker(spin);
            spin->setValue(params.contains(key)    ? params.value(key).toDouble() * row.scale
                           : row.special.isEmpty() ? row.shown
                                                   : row.minimum);
        }
    }
    if (d.randomSpinCheck != nullptr) {
        const QSignalBlocker blocker(d.randomSpinCheck);
        d.randomSpinCheck->setChecked(params.value("random_spin").toBool());
    }
    const int preset = matchingPreset(params);
    const bool same =
        preset >= 0 && tossPresets().at(preset).durationMs == t.value("duration_ms").toInt(0);
    const QSignalBlocker blocker(d.presetCombo);
    d.presetCombo->setCurrentIndex(same ? preset : d.presetCombo->count() - 1);
}

void LayerTransitionsSection::editParam(const Direction& d, const QString& key,
                                        const QString& label, double value) {
    QJsonObject cur = currentTransition(d.isShow);
    if (cur.isEmpty()) {
        return;
    }
    QJsonObject params = cur.value("params").toObject();
    for (const TransitionParamSpec& row : paramSpecs()) {
        if (row.effect != d.paramsEffect || row.key != key) {
            continue;
        }
        if (!row.special.isEmpty() && value <= row.minimum) {
            params.remove(key);
        } else {
            params.insert(key, value / row.scale);
        }
    }
    if (params.isEmpty()) {
        cur.remove("params");
    } else {
        cur.insert("params", params);
    }
    applyTransition(d.isShow, cur, tr("%1 transition: %2").arg(directionLabel(d.isShow), label),
                    QStringLiteral("layer-transition-%1:%2:%3")
                        .arg(key, layerId_, d.isShow ? QStringLiteral("1") : QStringLiteral("0")));
}

void LayerTransitionsSection::setRandomSpin(const Direction& d, bool on) {
    QJsonObject cur = currentTransition(d.isShow);
    if (cur.isEmpty()) {
        return;
    }
    QJsonObject params = cur.value("params").toObject();
    if (on) {
        params.insert("random_spin", true);
    } else {
        params.remove("random_spin");
    }
    if (params.isEmpty()) {
        cur.remove("params");
    } else {
        cur.insert("params", params);
    }
    const QString label = directionLabel(d.isShow);
    applyTransition(
        d.isShow, cur,
        on ? tr("%1 toss: random spin").arg(label) : tr("%1 toss: same spin each time").arg(label),
        {});
}

void LayerTransitionsSection::applyPreset(const Direction& d, int index) {
    QJsonObject cur = currentTransition(d.isShow);
    if (cur.isEmpty() || index < 0 || index >= tossPresets().size()) {
        return;
    }
    const TossPreset& preset = tossPresets().at(index);
    cur.insert("params", presetParams(preset, cur.value("params").toObject()));
    cur.insert("duration_ms", preset.durationMs);
    applyTransition(d.isShow, cur,
                    tr("%1 toss: %2").arg(directionLabel(d.isShow), d.presetCombo->currentText()),
                    {});
}

}  // namespace tandra
