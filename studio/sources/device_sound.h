#pragma once
// The "Audio" chooser of a camera or capture-card source: its own sound found automatically, no
// sound, or one audio input; which entry the setting names, and what the automatic pairing found.

#include <QJsonObject>
#include <QList>
#include <QString>

#include "sources/device_records.h"

namespace tandra {

struct SoundChoice {
    QString value;  // the "audio_device" setting it stands for
    QString label;
    QString tooltip;
    friend bool operator==(const SoundChoice&, const SoundChoice&) = default;
};

QList<SoundChoice> deviceSoundChoices(const QList<AudioDevice>& inputs);
// 0 automatic, 1 none (or still checking), an input's place + 2, or -1 for an input not found.
int deviceSoundIndex(const QList<AudioDevice>& inputs, const QString& audioDevice,
                     const QJsonObject& audioIdentity);
QString deviceSoundStatus(const QString& audioDevice, const QString& foundName, bool noOwnSound,
                          bool deviceCarriesSound, const QString& carrierName);
// An input or output source's "device" that follows the system's default.
bool isDefaultDevice(const QString& device);

}  // namespace tandra
