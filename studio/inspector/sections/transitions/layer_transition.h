#pragma once
// A layer's own show and hide transitions: the record (an effect kind or a pack, its length,
// delay, ease, side, direction and parameters; empty: at once), the vocabularies the editors
// offer, the rules that make a new record when a kind or a pack is picked, the toss presets and
// the command that stores a record.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace tandra {

struct TransitionParamSpec {
    QString effect;
    QString key;
    QString label;
    double scale = 1;
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    int decimals = 0;
    QString suffix{};
    double shown = 0;
    QString special{};
    QString tooltip{};
};

struct TossPreset {
    QString name;
    double scale = 0;
    double spin = 0;
    double bounce = 0;
    double settle = 0;
    int durationMs = 0;
};

using Choice = std::pair<QString, QString>;

// {"cmd": "set_item_transition", "item", "show", "transition"}, null for an empty record.
QJsonObject itemTransitionCommand(const QString& itemId, bool isShow,
                                  const QJsonObject& transition);
// The effect kinds with their labels for that direction.
QList<Choice> effectKinds(bool isShow);
bool hasEdge(const QString& kind);
QJsonObject customTransition(const QJsonObject& base, const QString& kind);
QJsonObject packTransition(const QJsonObject& base, const QString& packId);
// The effect followed by the pack's id: equal keys are transitions of the same kind.
QString kindKey(const QJsonObject& transition);
const QList<TossPreset>& tossPresets();
QJsonObject presetParams(const TossPreset& preset, const QJsonObject& current);
// The first toss preset the parameters match, or -1.
int matchingPreset(const QJsonObject& params);
int transitionDuration(const QJsonObject& transition);
int transitionDelay(const QJsonObject& transition);
const QList<Choice>& easeChoices();
const QList<Choice>& edgeChoices();
const QList<TransitionParamSpec>& paramSpecs();

}  // namespace tandra
