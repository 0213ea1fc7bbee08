#pragma once
// Name and card colours made readable on their background (WCAG 2.0 contrast of at least 4.5).

#include <QColor>

namespace tandra::chat {

double chatLuminance(const QColor& colour);
double chatContrast(const QColor& a, const QColor& b);
// The colour moved towards white (on a dark background) or black until it reads; an invalid
// colour gives the theme's strong accent.
QColor readableColor(const QColor& colour, const QColor& background);

}  // namespace tandra::chat
