#pragma once
// Which audio a destination gets: the full stream mix, or the mix without the sources marked
// Live only ("audio_mix" = "vod_safe"); for Twitch also the separate VOD-safe track ("auto", "on",
// "off"). The choices, their notes, and how they are read from and written to the records and the
// saved destination lists.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class QComboBox;

namespace tandra {

// "vod_safe" when the record's "audio_mix" is "vod_safe", else "full".
QString audioMode(const QJsonObject& record);
// "vod_safe" sets "audio_mix"; any other mode removes it.
void setAudioMode(QJsonObject& record, const QString& mode);
bool hasAudioChoice(const QJsonObject& record);
bool isTwitchDestination(const QJsonObject& record);
// The record's VOD-safe value: its own "vod_safe_audio" (bool or text), else the setting
// "destinations/vod_safe_audio/<dest>" (default "auto").
QString vodSafeValue(const QJsonObject& record);

// "AudioSent": Full stream mix ("full") and Without Live-only sources ("vod_safe").
QComboBox* makeAudioSentCombo(const QString& mode);
// Automatic / On / Off with the data "auto", "on", "off".
QComboBox* makeVodSafeCombo(const QString& value);

QString audioSentNote(const QString& mode, const QStringList& leftOut, bool listWanted,
                      bool twitch);
// `plan`: the audio routing plan's "twitch_vod" object.
QString vodMixSummary(const QJsonObject& plan, const QString& value);
// The VOD note when no audio plan can be read, and while Audio sent leaves Live-only out.
QString vodNoteWithoutPlan();
QString vodNoteNotNeeded();

// Writes the mode into the saved entry with that id ("destinations/whip" for kind "whip", else
// "destinations/platforms"); true when such an entry exists.
bool saveAudioChoice(const QString& kind, const QString& id, const QString& mode);

}  // namespace tandra
