#pragma once
// The slider rows of a built-in filter type: one `Knob` per stored number, in display order.
// Positions, not values, are what a knob's range and text speak of: value = position × scale.

#include <QList>
#include <QString>

#include "inspector/filters/knob_texts.h"

namespace tandra {

struct Knob {
    QString key;
    QString label;
    int min = 0;
    int max = 0;
    double scale = 1;
    double defaultValue = 0;
    KnobText format{};
    QString help{};
};

// A knob with its label and help (when given) in the user's language; the texts are the
// front end's own (context "QObject").
Knob translatedKnob(const QString& key, const char* label, int min, int max, double scale,
                    double defaultValue, KnobText format, const char* help = nullptr);

// The knobs of a type whose rows depend only on the type and one variant word (the effect kind,
// the develop look, "absolute" for a crop); an unknown type gives none.
QList<Knob> knobsFor(const QString& typeId, const QString& variant);

// The slider position of a value: divided by the scale, rounded half away from zero, clamped.
int knobPosition(const Knob& knob, double value);

}  // namespace tandra
