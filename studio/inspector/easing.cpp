#include "inspector/easing.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace tandra {
namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

}  // namespace

QString easingCurve(const QJsonObject& easing) {
    const QJsonValue curve = easing.value("curve");
    return curve.isString() ? curve.toString() : QStringLiteral("cubic");
}

QString easingMode(const QJsonObject& easing) {
    const QJsonValue mode = easing.value("mode");
    return mode.isString() ? mode.toString() : QStringLiteral("in_out");
}

QJsonObject makeEasing(const QString& curve, const QString& mode) {
    return {{"curve", curve}, {"mode", mode}};
}

QJsonObject withEasingCurve(const QJsonObject& easing, const QString& curve) {
    return makeEasing(curve, easingMode(easing));
}

QJsonObject withEasingMode(const QJsonObject& easing, const QString& mode) {
    const QString curve = easingCurve(easing);
    return makeEasing(curve == "linear" ? QStringLiteral("cubic") : curve, mode);
}

const QList<EasingChoice>& easingCurves() {
    static const QList<EasingChoice> curves{
        {"sine", translated("Sine")},         {"quadratic", translated("Quadratic")},
        {"cubic", translated("Cubic")},       {"quartic", translated("Quartic")},
        {"quintic", translated("Quintic")},   {"exponential", translated("Exponential")},
        {"circular", translated("Circular")}, {"back", translated("Back")},
        {"bounce", translated("Bounce")},     {"elastic", translated("Elastic")}};
    return curves;
}

const QList<EasingChoice>& easingModes() {
    static const QList<EasingChoice> modes{{"in", translated("Ease in")},
                                           {"out", translated("Ease out")},
                                           {"in_out", translated("Ease in and out")}};
    return modes;
}

const QList<EasingPreset>& easingPresets() {
    static const QList<EasingPreset> presets{
        {translated("Smooth"), "cubic", "in_out"},  {translated("Gentle"), "sine", "in_out"},
        {translated("Linear"), "linear", "in_out"}, {translated("Snappy"), "quintic", "out"},
        {translated("Overshoot"), "back", "out"},   {translated("Bounce"), "bounce", "out"},
        {translated("Springy"), "elastic", "out"}};
    return presets;
}

QString easingSummary(const QJsonObject& easing) {
    const QString curve = easingCurve(easing);
    const QString mode = easingMode(easing);
    for (const EasingPreset& preset : easingPresets()) {
        if (curve == QLatin1String(preset.curve) &&
            (mode == QLatin1String(preset.mode) || curve == "linear")) {
            return preset.label;
        }
    }
    QString family = curve;
    for (const EasingChoice& choice : easingCurves()) {
        if (curve == QLatin1String(choice.key)) {
            family = choice.label;
        }
    }
    const QString word = mode == "in"    ? translated("in")
                         : mode == "out" ? translated("out")
                                         : translated("in-out");
    return translated("Custom · %1 %2").arg(family, word);
}

void fillFeelMenu(QMenu* menu, const QJsonObject& current,
                  const std::function<void(const QJsonObject&)>& picked) {
    const QString summary = easingSummary(current);
    const QString curve = easingCurve(current);
    const QString mode = easingMode(current);
    bool presetTicked = false;
    for (const EasingPreset& preset : easingPresets()) {
        QAction* action = menu->addAction(preset.label);
        action->setCheckable(true);
        action->setChecked(summary == preset.label);
        presetTicked = presetTicked || action->isChecked();
        const QJsonObject feel = makeEasing(preset.curve, preset.mode);
        QObject::connect(action, &QAction::triggered, menu, [picked, feel] { picked(feel); });
    }
    menu->addSeparator();
    QMenu* custom = menu->addMenu(translated("Custom"));
    custom->setObjectName(QStringLiteral("FeelCustom"));
    custom->menuAction()->setCheckable(true);
    custom->menuAction()->setChecked(!presetTicked);
    custom->addSection(translated("Easing"));
    auto* easingGroup = new QActionGroup(custom);
    QAction* none = custom->addAction(translated("No easing"));
    none->setCheckable(true);
    none->setChecked(curve == "linear");
    easingGroup->addAction(none);
    QObject::connect(none, &QAction::triggered, menu,
                     [picked, current] { picked(withEasingCurve(current, "linear")); });
    for (const EasingChoice& choice : easingModes()) {
        QAction* action = custom->addAction(choice.label);
        action->setCheckable(true);
        action->setChecked(curve != "linear" && mode == QLatin1String(choice.key));
        easingGroup->addAction(action);
        const QString key = QLatin1String(choice.key);
        QObject::connect(action, &QAction::triggered, menu,
                         [picked, current, key] { picked(withEasingMode(current, key)); });
    }
    custom->addSection(translated("Curve"));
    auto* curveGroup = new QActionGroup(custom);
    for (const EasingChoice& choice : easingCurves()) {
        QAction* action = custom->addAction(choice.label);
        action->setCheckable(true);
        action->setChecked(curve == QLatin1String(choice.key));
        curveGroup->addAction(action);
        const QString key = QLatin1String(choice.key);
        QObject::connect(action, &QAction::triggered, menu,
                         [picked, current, key] { picked(withEasingCurve(current, key)); });
    }
}

}  // namespace tandra
