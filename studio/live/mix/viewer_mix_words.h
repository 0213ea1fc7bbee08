#pragma once
// The small rules of the viewer-mix window that other windows share: names joined as a phrase,
// the "set_audio" edit, the qualities and bitrate settings, the plan's fingerprint, and the
// bitrate section's and VOD line's texts.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tandra {

class CoreClient;

// The core's viewer-mix plan with the Cutter+ flag and the qualities and bitrate settings now.
QJsonObject viewerMixPlanFor(const CoreClient& core);

// "", "a", "a and b", "a, b and c".
QString joinNames(const QStringList& names);
QJsonObject setAudioCommand(const QString& source, const QString& field, const QJsonValue& value);

// "destinations/orbisk/quillet_layers" within 0..4 (0: the recommended two).
int quilletLayers();
// "destinations/orbisk/quillet_kbps", 0 (automatic) for anything below 1.
int quilletKbps();

// What decides whether the window must rebuild: the plan, every source's viewer-mix settings,
// the groups, the live state and the selection.
QByteArray planFingerprint(const QJsonObject& plan, const QJsonObject& collection, bool live,
                           const QSet<QString>& selection);

// The budget line above the list.
QString sliderBudgetText(const QJsonObject& plan);
// "The VOD keeps …" or the silent VOD's text.
QString vodLineText(const QJsonObject& plan);
// The bitrate limits ("custom": the spin box's value) and the ladder.
QString bitrateLimitsText(const QJsonObject& plan, bool custom, int kbps);
QString ladderText(const QJsonObject& plan);
// The plan's bitrate bounds: max at least 1, min at most max.
int planMaxKbps(const QJsonObject& plan);
int planMinKbps(const QJsonObject& plan);

}  // namespace tandra
