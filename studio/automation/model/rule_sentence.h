#pragma once
// A rule as one plain-English sentence in rich text, as the Automations dock shows it on each card
// and the page import shows it as a tip: what starts the rule, the condition it needs, and what
// it does ("When <b>Intro</b> goes on air: wait 1 s, then show <b>Logo</b>"). Every name and
// typed text goes in escaped and bold; everything else is plain. The names come from the
// collection through `SentenceNames`, so the sentence asks nothing of the core.

#include <functional>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

class StateReaders;

// Where the sentence reads the collection's names; an empty answer means the thing is gone.
struct SentenceNames {
    std::function<QString(const QString& id)> sceneName;
    // A source's name, else a scene's.
    std::function<QString(const QString& id)> displayName;
    std::function<QString(const QString& itemId)> layerLabel;
    // The name of the layer's framing with that id; none when the layer has no such framing.
    std::function<std::optional<QString>(const QString& itemId, const QString& framingId)>
        framingName;
    // The owner's name, " › ", the filter's name.
    std::function<QString(const QString& filterId)> filterLabel;
    std::function<QString(const QJsonObject& transition)> transitionLabel;
    // A saved platform's or WHIP destination's name by its id.
    std::function<QString(const QString& id)> destinationName;
    // The collection's "detectors".
    QJsonArray detectors;
    // A neon palette's name by its id; empty when no palette has it.
    std::function<QString(const QString& id)> paletteName;
    // A fade's feel ("Smooth", "Custom · Sine in").
    std::function<QString(const QJsonObject& easing)> easingLabel;
    // The automatable settings a plug-in source offers ({"settings": [...]}); none: every label
    // reads as its key.
    std::function<QJsonObject(const QString& sourceId)> pluginSettings;
};

// The names of the snapshot the readers hold (layers and filters from the step choice index);
// no saved destination names.
SentenceNames collectionNames(const StateReaders& state);

// "<b>%1</b>" around the text, HTML-escaped.
QString boldName(const QString& text);
// "999 ms" below a second, else seconds to 3 significant digits: "1 s", "1.5 s", "1.2e+03 s".
QString waitDurationText(qint64 ms);
// A length of time in words: "1 hour", "5 minutes", "1.5 seconds", "1 second", "0 seconds".
QString spanText(qint64 ms);
// A plug-in setting's typed value ({"t", "v"}) as the entry of its automatable list names it.
QString pluginValueText(const QJsonObject& entry, const QJsonObject& value);

QString triggerClause(const SentenceNames& names, const QJsonObject& rule);
QString conditionSentence(const SentenceNames& names, const QJsonObject& condition);
// One sentence per step, in order; nested blocks fold into their block step's sentence.
QStringList stepSentences(const SentenceNames& names, const QJsonArray& steps);
// The whole sentence: trigger, only-if clause, ": ", the steps joined by ", then ", and the
// put-back tail of the triggers that put things back.
QString ruleSentence(const SentenceNames& names, const QJsonObject& rule);

}  // namespace tandra
