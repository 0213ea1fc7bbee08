#pragma once
// The rows of sources that show a picture made elsewhere: a Spout sender, an NDI sender on the
// network, or another source of the collection (a mirror), as pure descriptions over the lists
// the caller asked for, and the value each edit stores.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "inspector/form_field.h"

namespace tandra {

bool isReceiverType(const QString& typeId);

// "sender" (the stored one kept as "(not running)" when it is gone) and "alpha".
QList<FormField> spoutRows(const QJsonObject& source, const QStringList& senders);
// The channel pairs offered for what the sender says of itself ("audio_channels",
// "track_names"; empty when nothing is known).
QList<FormChoice> ndiChannelPairs(const QJsonObject& senderInfo);
// "ndi_name" ("%1 on %2" per sender seen; the stored one kept as "(not seen right now)"),
// "bandwidth", "audio", "audio_channels" (greyed while the sound stays out of the mixer).
QList<FormField> ndiRows(const QJsonObject& source, const QJsonArray& senders,
                         const QJsonObject& senderInfo);
// "source": "Nothing", then every source with a picture of its own (not the mirror itself, not a
// source owned by another) by name.
using NameOf = std::function<QString(const QString& id)>;
QList<FormField> mirrorRows(const QJsonObject& mirror, const QJsonObject& sourcesById,
                            const NameOf& nameOf);

struct ReceiverEdit {
    QString label;
    QJsonValue value;
};
ReceiverEdit receiverEdit(const QString& key, const QJsonValue& shown);

}  // namespace tandra
