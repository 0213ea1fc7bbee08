#pragma once
// The texts a filter knob shows beside its slider, for a slider position.

#include <QString>

#include <functional>

namespace tandra {

using KnobText = std::function<QString(int position)>;

QString numberText(int position);
QString hundredthsText(int position);
QString percentText(int position);
QString pixelsText(int position);
QString tenthPixelsText(int position);
QString degreesText(int position);
QString millisecondsText(int position);
QString decibelsText(int position);
QString secondsText(int position);
QString framesText(int position);
QString ratioText(int position);
QString hertzText(int position);
// A declared shader parameter's text: the position times the step with that many decimals, then
// the unit after a space when there is one.
KnobText unitText(double step, const QString& unit, int decimals);

}  // namespace tandra
