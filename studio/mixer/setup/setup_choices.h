#pragma once
// The choices of the Orbisk audio set-up, one per set-up entry (a source with sound, or the
// channel of transition sounds), and the texts its pages build from them and from the plan the
// core makes for them: pure functions over plain records, with no widgets.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tandra {

struct SetupChoice {
    // "slider", "no_slider", "not_sent"; empty: no choice.
    QString viewers{};
    bool inVod = true;
    bool stem = true;

    // From an entry's "suggested" pick: "in_vod" and "stem" true when missing.
    static SetupChoice fromPick(const QJsonObject& pick);
    bool operator==(const SetupChoice&) const = default;
};

using SetupChoices = QHash<QString, SetupChoice>;

// The visibility key a choice stands for ("public" ... "not_sent").
QString visibilityKey(const SetupChoice& choice);
// The transitions channel's entry.
bool isTransitionsEntry(const QJsonObject& entry);
// "Transitions" for the transitions channel, else the entry's "name".
QString setupDisplayName(const QJsonObject& entry);
// The choices in entry order as the core reads them: [{"source","viewers","in_vod","stem"}],
// the default choice for an entry that has none (it is put into `choices`).
QJsonArray setupChoicesArray(const QJsonArray& entries, SetupChoices& choices);
// "", "a", "a and b", "a, b and c".
QString setupJoinNames(const QStringList& names);

// "%1 of 8 viewer sliders used." and how many more share the "Other" slider.
QString setupSliderCount(const QJsonObject& plan);
// The caption of a row of the VOD page.
QString setupVodCaption(const SetupChoice& choice, const QString& send, bool music);
// The stems page's fixed state of a row and its note; both empty when the row offers the switch.
struct StemState {
    QString state{};
    QString note{};
};
StemState setupStemState(const QString& routeKind, bool transitions);
// The route kind of each source in the plan's "routes".
QHash<QString, QString> setupRouteKinds(const QJsonObject& plan);

// Who hears what under the plan, by display name, in route order.
struct SetupSummary {
    QStringList hear{};
    QStringList sliders{};
    QStringList vod{};
    QStringList stems{};
    QStringList staysHere{};
};
SetupSummary setupSummary(const QJsonArray& entries, const QJsonObject& plan);

}  // namespace tandra
