#include "live/destination_audio.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

namespace tandra {
namespace {

QString trAudio(const char* text) {
    return QCoreApplication::translate("DestinationAudio", text);
}

QString trDialog(const char* text) {
    return QCoreApplication::translate("GoLiveDialog", text);
}

const QString kVodSafe = QStringLiteral("vod_safe");

QStringList texts(const QJsonArray& values) {
    QStringList out;
    for (const QJsonValue& one : values) {
        out.append(one.toString());
    }
    return out;
}

}  // namespace

QString audioMode(const QJsonObject& record) {
    return record.value(QStringLiteral("audio_mix")).toString() == kVodSafe ? kVodSafe
                                                                            : QStringLiteral("full");
}

void setAudioMode(QJsonObject& record, const QString& mode) {
    if (mode == kVodSafe) {
        record.insert(QStringLiteral("audio_mix"), kVodSafe);
    } else {
        record.remove(QStringLiteral("audio_mix"));
    }
}

bool hasAudioChoice(const QJsonObject& record) {
    const QString kind = record.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("orbisk")) {
        return false;
    }
    if (kind == QLatin1String("platform") || kind == QLatin1String("whip")) {
        return true;
    }
    return record.value(QStringLiteral("platform")).toString() != QLatin1String("orbisk");
}

bool isTwitchDestination(const QJsonObject& record) {
    return record.value(QStringLiteral("kind")).toString() == QLatin1String("platform") &&
           record.value(QStringLiteral("platform")).toString() == QLatin1String("twitch");
}

QString vodSafeValue(const QJsonObject& record) {
    const QJsonValue own = record.value(QStringLiteral("vod_safe_audio"));
    if (own.isBool()) {
        return own.toBool() ? QStringLiteral("on") : QStringLiteral("off");
    }
    if (own.isString()) {
        return own.toString();
    }
    const QString dest = record.value(QStringLiteral("dest")).toString(QStringLiteral("twitch"));
    return QSettings()
        .value(QStringLiteral("destinations/vod_safe_audio/%1").arg(dest), QStringLiteral("auto"))
        .toString();
}

QComboBox* makeAudioSentCombo(const QString& mode) {
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("AudioSent"));
    combo->setAccessibleName(trAudio("Audio sent"));
    combo->addItem(trAudio("Full stream mix"), QStringLiteral("full"));
    combo->setItemData(0, trAudio("Everything your viewers hear on the stream."), Qt::ToolTipRole);
    combo->addItem(trAudio("Without Live-only sources (live viewers won't hear them)"), kVodSafe);
    combo->setItemData(1,
                       trAudio("Leaves out the sources you've marked Live only in the mixer, such "
                               "as music and alerts, for live viewers and the VOD alike."),
                       Qt::ToolTipRole);
    combo->setCurrentIndex(mode == kVodSafe ? 1 : 0);
    return combo;
}

QComboBox* makeVodSafeCombo(const QString& value) {
    auto* combo = new QComboBox;
    combo->addItem(trDialog("Automatic"), QStringLiteral("auto"));
    combo->addItem(trDialog("On"), QStringLiteral("on"));
    combo->addItem(trDialog("Off"), QStringLiteral("off"));
    combo->setCurrentIndex(std::max(0, combo->findData(value)));
    combo->setToolTip(trDialog("Automatic sends a separate VOD mix when a source is marked not in "
                               "VOD. Live viewers still hear the normal mix. Change source and "
                               "send VOD choices in the mixer."));
    return combo;
}

QString audioSentNote(const QString& mode, const QStringList& leftOut, bool listWanted,
                      bool twitch) {
    if (mode != kVodSafe) {
        return twitch ? trAudio("Sends everything on your stream, so live viewers hear your music "
                                "and alerts. Your Twitch VOD still leaves out Live-only sources: "
                                "Tandra sends Twitch a separate VOD track without them.")
                      : trAudio("Sends everything on your stream. Pick Without Live-only sources "
                                "to keep music and alerts you've marked Live only out of this "
                                "platform's VOD; live viewers won't hear them then either.");
    }
    QString note =
        twitch ? trAudio("Live viewers on Twitch won't hear your Live-only sources (music, "
                         "alerts). Twitch doesn't need this: Tandra already sends it a separate "
                         "VOD track without them, so Full stream mix keeps them live and still out "
                         "of the VOD.")
               : trAudio("Live viewers on this platform won't hear your Live-only sources (music, "
                         "alerts you've marked Live only). They're left out to keep them out of "
                         "this platform's VOD.");
    if (listWanted) {
        note += QLatin1Char(' ');
        note += leftOut.isEmpty()
                    ? trAudio("Nothing is marked Live only yet, so this sends the full mix. Mark "
                              "sources Live only in the mixer before you go live.")
                    : trAudio("Left out now: %1.").arg(leftOut.join(QStringLiteral(", ")));
    }
    return note;
}

QString vodMixSummary(const QJsonObject& plan, const QString& value) {
    const QStringList names = texts(plan.value(QStringLiteral("excluded")).toArray());
    const bool active =
        value == QLatin1String("on") || (value == QLatin1String("auto") && !names.isEmpty());
    QString text = names.isEmpty()
                       ? trDialog("No sources are excluded from the VOD mix.")
                       : trDialog("Excluded from the VOD mix: %1.").arg(names.join(QStringLiteral(", ")));
    if (!active) {
        return text + QLatin1Char(' ') +
               trDialog("Sending the live mix only; VODs include all live audio.");
    }
    if (plan.value(QStringLiteral("empty")).toBool()) {
        return text + QLatin1Char(' ') +
               trDialog("Your Twitch VOD will be silent: the VOD mix is empty.");
    }
    if (plan.value(QStringLiteral("identical")).toBool()) {
        return text + QLatin1Char(' ') + trDialog("The VOD mix is identical to live.");
    }
    return text;
}

QString vodNoteWithoutPlan() {
    return trDialog("Uses the mixer's source and send VOD choices.");
}

QString vodNoteNotNeeded() {
    return trAudio("Not needed while Audio sent leaves Live-only sources out: Twitch's VOD is that "
                   "mix already.");
}

bool saveAudioChoice(const QString& kind, const QString& id, const QString& mode) {
    if (id.isEmpty()) {
        return false;
    }
    const QString key = kind == QLatin1String("whip") ? QStringLiteral("destinations/whip")
                                                      : QStringLiteral("destinations/platforms");
    QSettings settings;
    QJsonArray list = QJsonDocument::fromJson(settings.value(key).toByteArray()).array();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject entry = list.at(i).toObject();
        if (entry.value(QStringLiteral("id")).toString() != id) {
            continue;
        }
        if (audioMode(entry) != mode) {
            setAudioMode(entry, mode);
            list.replace(i, entry);
            settings.setValue(key, QJsonDocument(list).toJson(QJsonDocument::Compact));
        }
        return true;
    }
    return false;
}

}  // namespace tandra
