#pragma once
// The slider rows of the filters whose rows depend on other stored values of the same filter
// (blur direction and region, what a background removal puts behind, the colour grade's channel
// and tint curve, a shader's declared parameters, a neon tube's shape and colour source).

#include <QJsonObject>
#include <QList>
#include <QString>

#include "inspector/filters/filter_knobs.h"

namespace tandra {

// `channel` is the colour grade's shown channel ("", "_r", "_g" or "_b"); `shader` the core's
// description of a shader filter (its "params" make the knobs). Other types give none.
QList<Knob> parityKnobs(const QJsonObject& filter, const QString& channel,
                        const QJsonObject& shader = {});

// Whether the type's knobs come from `parityKnobs` rather than `knobsFor`.
bool hasParityKnobs(const QString& typeId);

}  // namespace tandra
