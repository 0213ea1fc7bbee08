#include "inspector/sections/transitions/layer_transition.h"

#include <QCoreApplication>
#include <QtMath>

#include <algorithm>

namespace tandra {

namespace {

QString sectionTr(const char* text) {
    return QCoreApplication::translate("tandra::LayerTransitionsSection", text);
}

QString plainTr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

bool fuzzyEqual(double a, double b) {
    return qFuzzyCompare(a, b);
}

}  // namespace

QJsonObject itemTransitionCommand(const QString& itemId, bool isShow,
                                  const QJsonObject& transition) {
    return {{"cmd", "set_item_transition"},
            {"item", itemId},
            {"show", isShow},
            {"transition", transition.isEmpty() ? QJsonValue() : QJsonValue(transition)}};
}

QList<Choice> effectKinds(bool isShow) {
    return {{"fade", sectionTr("Fade")},
            {"slide", sectionTr("Slide")},
            {"zoom", sectionTr("Zoom")},
            {"wipe", sectionTr("Wipe")},
            {"blur", sectionTr("Blur")},
            {"flip", sectionTr("Flip")},
            {"move", sectionTr("Move")},
            {"toss", isShow ? sectionTr("Toss & land") : sectionTr("Toss away")},
            {"roll", isShow ? sectionTr("Roll down") : sectionTr("Roll up")}};
}

bool hasEdge(const QString& kind) {
    static const QStringList edged{"slide", "wipe", "flip", "move", "toss", "roll"};
    return edged.contains(kind);
}

const QList<TossPreset>& tossPresets() {
    static const QList<TossPreset> presets{{sectionTr("Natural"), 1.6, 14, 0.5, 0.35, 900},
                                           {sectionTr("Gentle"), 1.25, 6, 0.25, 0.3, 1100},
                                           {sectionTr("Dramatic"), 2.2, 35, 0.8, 0.4, 800}};
    return presets;
}

QJsonObject presetParams(const TossPreset& preset, const QJsonObject& current) {
    QJsonObject params{{"scale", preset.scale},
                       {"spin", preset.spin},
                       {"random_spin", true},
                       {"bounce", preset.bounce},
                       {"settle", preset.settle}};
    for (const char* key : {"distance", "random_side"}) {
        if (current.contains(key)) {
            params.insert(key, current.value(key));
        }
    }
    return params;
}

int matchingPreset(const QJsonObject& params) {
    const auto number = [&params](const char* key, double fallback) {
        const QJsonValue value = params.value(key);
        return value.isDouble() ? value.toDouble() : fallback;
    };
    if (!params.value("random_spin").toBool()) {
        return -1;
    }
    const QList<TossPreset>& presets = tossPresets();
    for (int i = 0; i < presets.size(); ++i) {
        const TossPreset& p = presets.at(i);
        if (fuzzyEqual(number("scale", 1.6), p.scale) &&
            fuzzyEqual(number("spin", 14) + 1, p.spin + 1) &&
            fuzzyEqual(number("bounce", 0.5) + 1, p.bounce + 1) &&
            fuzzyEqual(number("settle", 0.35) + 1, p.settle + 1)) {
            return i;
        }
    }
    return -1;
}

QJsonObject customTransition(const QJsonObject& base, const QString& kind) {
    QJsonObject result = base;
    if (result.isEmpty()) {
        result = {{"duration_ms", 300}, {"ease", "ease_in_out"}, {"edge", "left"}};
    }
    const QString old = result.value("effect").toString();
    if (kind != old) {
        result.remove("params");
        if ((kind == QLatin1String("toss") || kind == QLatin1String("roll")) && !hasEdge(old)) {
            result.insert("edge", "top");
        }
        if (kind == QLatin1String("toss")) {
            result.insert("params", presetParams(tossPresets().first(), {}));
            result.insert("duration_ms", 900);
        }
    }
    result.insert("effect", kind);
    return result;
}

QJsonObject packTransition(const QJsonObject& base, const QString& packId) {
    QJsonObject result = base;
    if (result.isEmpty()) {
        result = {{"duration_ms", 600}, {"ease", "linear"}, {"edge", "left"}};
    }
    if (result.value("effect").toString() != QLatin1String("pack")) {
        result.insert("ease", "linear");
    }
    result.remove("params");
    result.insert("effect", "pack");
    result.insert("pack", QJsonObject{{"id", packId}});
    return result;
}

QString kindKey(const QJsonObject& transition) {
    return transition.value("effect").toString() +
           transition.value("pack").toObject().value("id").toString();
}

int transitionDuration(const QJsonObject& transition) {
    if (transition.isEmpty()) {
        return 0;
    }
    return std::max(1, transition.value("duration_ms").toInt(300));
}

int transitionDelay(const QJsonObject& transition) {
    if (transition.isEmpty()) {
        return 0;
    }
    return std::max(0, transition.value("delay_ms").toInt(0));
}

const QList<Choice>& easeChoices() {
    static const QList<Choice> eases{{"ease_in_out", plainTr("Ease in and out")},
                                     {"ease_out", plainTr("Ease out")},
                                     {"ease_in", plainTr("Ease in")},
                                     {"linear", plainTr("Linear")},
                                     {"back", plainTr("Overshoot")}};
    return eases;
}

const QList<Choice>& edgeChoices() {
    static const QList<Choice> edges{{"top", plainTr("top")},
                                     {"bottom", plainTr("bottom")},
                                     {"left", plainTr("left")},
                                     {"right", plainTr("right")}};
    return edges;
}

const QList<TransitionParamSpec>& paramSpecs() {
    static const QList<TransitionParamSpec> specs{
        {"slide", "distance", sectionTr("Distance"), 100, 0, 400, 5, 0, "%", 0,
         sectionTr("Past the edge"), sectionTr("How far it travels, in canvas heights")},
        {"move",
         "distance",
         sectionTr("Distance"),
         100,
         1,
         100,
         1,
         0,
         "%",
         8,
         {},
         sectionTr("How far it glides, in canvas heights")},
        {"zoom", "scale", sectionTr("Start size"), 100, 0, 400, 5, 0, "%", 0,
         sectionTr("From nothing"), sectionTr("How big it is when it starts")},
        {"blur",
         "blur",
         sectionTr("Softness"),
         100,
         0,
         20,
         0.5,
         1,
         "%",
         3.5,
         {},
         sectionTr("How blurred it starts, in canvas heights")},
        {"roll",
         "curl",
         sectionTr("Curl"),
         100,
         0,
         100,
         5,
         0,
         "%",
         40,
         {},
         sectionTr("How thick the roll is and how much it curls toward you")},
        {"toss", "distance", sectionTr("Height"), 100, 0, 400, 5, 0, "%", 0,
         sectionTr("Past the edge"), sectionTr("How far away it's thrown from, in canvas heights")},
        {"toss",
         "scale",
         sectionTr("Start size"),
         100,
         50,
         400,
         5,
         0,
         "%",
         160,
         {},
         sectionTr("How much nearer the camera it starts: bigger is a higher throw")},
        {"toss",
         "spin",
         sectionTr("Spin"),
         1,
         0,
         1080,
         1,
         0,
         "°",
         14,
         {},
         sectionTr("How far it turns on the way down")},
        {"toss",
         "bounce",
         sectionTr("Bounce"),
         100,
         0,
         100,
         5,
         0,
         "%",
         50,
         {},
         sectionTr("How much it bounces when it lands")},
        {"toss",
         "settle",
         sectionTr("Settle"),
         100,
         0,
         80,
         5,
         0,
         "%",
         35,
         {},
         sectionTr("How much of the time it spends settling after it lands")},
    };
    return specs;
}

}  // namespace tandra
