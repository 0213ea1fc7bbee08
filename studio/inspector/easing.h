#pragma once
// The feels of a move: the JSON form {"curve", "mode"}, the curve families, modes and named
// presets, the name shown for any feel and the Feel menu that offers them.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

class QMenu;

namespace tandra {

struct EasingChoice {
    const char* key;
    QString label;
};

struct EasingPreset {
    QString label;
    const char* curve;
    const char* mode;
};

QString easingCurve(const QJsonObject& easing);
QString easingMode(const QJsonObject& easing);
QJsonObject makeEasing(const QString& curve, const QString& mode);
// A new curve keeps the mode; a mode given to a linear feel gives it the cubic curve.
QJsonObject withEasingCurve(const QJsonObject& easing, const QString& curve);
QJsonObject withEasingMode(const QJsonObject& easing, const QString& mode);

const QList<EasingChoice>& easingCurves();
const QList<EasingChoice>& easingModes();
const QList<EasingPreset>& easingPresets();

// The feel's name: a preset's label, else "Custom · <curve> <mode>".
QString easingSummary(const QJsonObject& easing);

// Adds the presets and the "Custom" submenu to the menu; a pick calls `picked` with the feel.
void fillFeelMenu(QMenu* menu, const QJsonObject& current,
                  const std::function<void(const QJsonObject&)>& picked);

}  // namespace tandra
