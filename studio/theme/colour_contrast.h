#pragma once
// How far apart two colours read for the eye: the contrast ratio of their relative luminances,
// from 1 (the same) to 21 (black on white).

#include <QColor>

namespace tandra::colour {

double relativeLuminance(const QColor& colour);
double contrastRatio(const QColor& a, const QColor& b);

}  // namespace tandra::colour
