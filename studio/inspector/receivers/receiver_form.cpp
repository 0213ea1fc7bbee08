#include "inspector/receivers/receiver_form.h"

#include <QCoreApplication>

#include <algorithm>

#include "inspector/typed_values.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

FormField choiceRow(const QString& key, const QString& label, const QList<FormChoice>& choices,
                    const QString& stored, const QString& tip = {}) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Choice;
    field.label = label;
    field.typedKind = QStringLiteral("enum");
    field.choices = choices;
    field.shown = choices.isEmpty() ? QJsonValue(stored) : choices.first().data;
    for (const FormChoice& choice : choices) {
        if (choice.data.toString() == stored) {
            field.shown = choice.data;
        }
    }
    field.tooltip = tip;
    return field;
}

}  // namespace

bool isReceiverType(const QString& typeId) {
    return typeId == "tandra.spout" || typeId == "tandra.ndi" || typeId == "tandra.mirror";
}

QList<FormField> spoutRows(const QJsonObject& source, const QStringList& senders) {
    const QJsonObject values = recordValues(source);
    const QString stored = storedText(values, "sender");
    QList<FormChoice> choices{{tr("First available"), QString()}};
    for (const QString& name : senders) {
        choices << FormChoice{name, name};
    }
    if (!stored.isEmpty() && !senders.contains(stored)) {
        choices << FormChoice{tr("%1 (not running)").arg(stored), stored};
    }
    FormField sender = choiceRow("sender", tr("Sender"), choices, stored);
    sender.typedKind = QStringLiteral("text");
    FormField alpha = choiceRow(
        "alpha", tr("Transparency"),
        {{tr("Normal"), QStringLiteral("straight")},
         {tr("Premultiplied"), QStringLiteral("premultiplied")},
         {tr("None (solid)"), QStringLiteral("opaque")}},
        storedText(values, "alpha"),
        tr("How the sender stores transparency. If edges look dark or glowing, try the other "
           "one."));
    return {sender, alpha};
}

QList<FormChoice> ndiChannelPairs(const QJsonObject& senderInfo) {
    const int channels = senderInfo.value("audio_channels").toInt(0);
    const QJsonArray tracks = senderInfo.value("track_names").toArray();
    const int pairs = std::max({6, (channels + 1) / 2, static_cast<int>(tracks.size())});
    QList<FormChoice> out;
    for (int k = 0; k < pairs; ++k) {
        const int first = 2 * k + 1;
        const int second = 2 * k + 2;
        QString text = tr("Channels %1–%2").arg(first).arg(second);
        const QString track = tracks.at(k).toString();
        if (!track.isEmpty()) {
            text = QStringLiteral("%1 (%2)").arg(text, track);
        } else if (channels > 0 && 2 * k >= channels) {
            const QString has = channels == 1 ? tr("1 channel") : tr("%1 channels").arg(channels);
            text = tr("%1 (the sender has %2)").arg(text, has);
        }
        out << FormChoice{text, QStringLiteral("%1-%2").arg(first).arg(second)};
    }
    return out;
}

QList<FormField> ndiRows(const QJsonObject& source, const QJsonArray& senders,
                         const QJsonObject& senderInfo) {
    const QJsonObject values = recordValues(source);
    const QString stored = storedText(values, "ndi_name");
    QList<FormChoice> choices;
    if (stored.isEmpty()) {
        choices << FormChoice{tr("Choose a sender…"), QString()};
    }
    bool seen = false;
    for (const QJsonValue& value : senders) {
        const QJsonObject sender = value.toObject();
        const QString name = sender.value("name").toString();
        seen = seen || name == stored;
        choices << FormChoice{
            tr("%1 on %2")
                .arg(sender.value("label").toString(), sender.value("machine").toString()),
            name};
    }
    if (!stored.isEmpty() && !seen) {
        choices << FormChoice{tr("%1 (not seen right now)").arg(stored), stored};
    }
    FormField sender = choiceRow("ndi_name", tr("Sender"), choices, stored);
    sender.typedKind = QStringLiteral("text");
    const QString bandwidth = storedText(values, "bandwidth");
    FormField quality = choiceRow(
        "bandwidth", tr("Quality"),
        {{tr("Full quality"), QStringLiteral("highest")},
         {tr("Low bandwidth (smaller preview picture)"), QStringLiteral("lowest")},
         {tr("Sound only (no picture)"), QStringLiteral("audio_only")}},
        bandwidth.isEmpty() ? QStringLiteral("highest") : bandwidth,
        tr("Low bandwidth asks the sender for its small preview stream: far less network and "
           "work, for monitoring or a small box. Sound only receives no picture at all."));
    FormField sound;
    sound.key = QStringLiteral("audio");
    sound.kind = FormField::Kind::Toggle;
    sound.label = tr("Its sound goes to the mixer");
    sound.typedKind = QStringLiteral("bool");
    // Anything but a stored false lets the sound in.
    const QJsonValue v = values.value("audio").toObject().value("v");
    sound.shown = !(v.isBool() && !v.toBool());
    sound.tooltip = tr("On its own mixer channel, with its own slider, tracks and monitoring.");
    const QString pair = storedText(values, "audio_channels");
    FormField channels = choiceRow(
        "audio_channels", tr("Channels"), ndiChannelPairs(senderInfo),
        pair.isEmpty() ? QStringLiteral("1-2") : pair,
        tr("Which of the sender's channels this source hears. Another Tandra sending all its "
           "tracks puts track 1 on channels 1–2, track 2 on 3–4 and so on: add one NDI source per "
           "track to keep them apart here."));
    channels.disabled = !sound.shown.toBool();
    return {sender, quality, sound, channels};
}

QList<FormField> mirrorRows(const QJsonObject& mirror, const QJsonObject& sourcesById,
                            const NameOf& nameOf) {
    struct Candidate {
        QString id;
        QString name;
    };
    QList<Candidate> candidates;
    const QString self = mirror.value("id").toString();
    for (auto it = sourcesById.begin(); it != sourcesById.end(); ++it) {
        const QJsonObject source = it.value().toObject();
        const QString id = source.value("id").toString(it.key());
        if (id == self || !source.value("owner").toString().isEmpty() ||
            source.value("type_id").toString().startsWith("tandra.audio_")) {
            continue;
        }
        candidates << Candidate{id, nameOf ? nameOf(id) : source.value("name").toString()};
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         return a.name.localeAwareCompare(b.name) < 0;
                     });
    QList<FormChoice> choices{{tr("Nothing"), QString()}};
    for (const Candidate& candidate : candidates) {
        choices << FormChoice{candidate.name, candidate.id};
    }
    const QString stored = recordValues(mirror).value("source").toObject().value("v").toString();
    FormField shows = choiceRow("source", tr("Shows"), choices, stored);
    shows.typedKind = QStringLiteral("node_ref");
    return {shows};
}

ReceiverEdit receiverEdit(const QString& key, const QJsonValue& shown) {
    const QString data = shown.toString();
    if (key == "sender") {
        return {tr("%1 sender").arg(QStringLiteral("Spout")), typedText(data)};
    }
    if (key == "alpha") {
        return {tr("%1 transparency").arg(QStringLiteral("Spout")), typedEnum(data)};
    }
    if (key == "ndi_name") {
        return {tr("NDI sender"), typedText(data)};
    }
    if (key == "bandwidth") {
        return {tr("NDI quality"), typedEnum(data)};
    }
    if (key == "audio") {
        return {tr("NDI sound"), typedBool(shown.toBool())};
    }
    if (key == "audio_channels") {
        return {tr("NDI channels"), typedEnum(data)};
    }
    if (key == "source") {
        return {tr("Mirror source"),
                QJsonObject{{"t", "node_ref"}, {"v", data.isEmpty() ? QJsonValue() : data}}};
    }
    return {};
}

}  // namespace tandra
