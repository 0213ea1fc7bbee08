#pragma once
// The two source pickers of a layer's border: the sound its glow follows and the source whose
// Ambient colour it takes on, as entries (text, data) built from the snapshot's collection.

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tandra::look {

struct PickerEntry {
    QString text{};
    QString data{};
};

// "Everything on air", then every source with sound by name, then "Missing source" for a stored
// id no source has.
QList<PickerEntry> followEntries(const QJsonObject& collection, const QString& storedId);
// "The first one found", then every source with an Ambient match filter by name, then "Missing
// source" likewise.
QList<PickerEntry> ambientEntries(const QJsonObject& collection, const QString& storedId);
// The source id an audio record follows; empty for everything on air.
QString followedId(const QJsonObject& audio);

}  // namespace tandra::look
