#pragma once
// The mixer's channels as pure functions of the routing plan and the state snapshot: one row per
// route entry in plan order, the sources known to be silent, the fingerprint that says whether
// the channels need building again, and the viewer-slider summary.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace tandra {

struct MixerChannel {
    QString id;                 // the source's, or the transitions' channel id
    bool transitions = false;   // the entry names no source of the collection
    QString name;
    QString typeId;
    QJsonValue gainDb;          // a number, or null for silence (also when absent)
    bool muted = false;
    QString route;              // "own_slider", "send", "no_slider", "other", "not_sent"
    QJsonObject routeObject;    // {"route", "group"?}
    QString sendName;           // the send group's name, empty when none
    bool inVod = false;
    bool stem = false;          // the plan records it as a stem
    bool wantsStem = true;      // the source's own "stem" flag
    QString visibility;         // the source's (or the transitions') visibility key
};

// `collection` is the snapshot's "collection" object.
QList<MixerChannel> mixerChannels(const QJsonObject& plan, const QJsonObject& collection);

// Sources with sound settings (not null) whose presence is "marked_silent" or "detected_silent",
// in collection order.
QJsonArray silentSources(const QJsonObject& collection);

// Equal keys mean the same channels, in the same order, with the same routing.
QByteArray mixerPlanKey(const QJsonObject& plan, const QJsonObject& collection,
                        const QString& view);

// The "sort_order" commands that move `movedId` to `index` among the plan's source channels
// (clamped to the ends), one for each channel whose position (counted from 1) changes; none when
// the id is not a channel.
QJsonArray reorderCommands(const QJsonObject& plan, const QJsonObject& collection,
                           const QString& movedId, int index);

// The three summary texts, longest first.
QStringList sliderSummary(const QJsonObject& plan);

}  // namespace tandra
