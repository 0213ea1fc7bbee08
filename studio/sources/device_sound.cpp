#include "sources/device_sound.h"

#include <QCoreApplication>

#include "sources/device_identity.h"

namespace tandra {
namespace {

QString text(const char* source) {
    return QCoreApplication::translate("QObject", source);
}

}  // namespace

QList<SoundChoice> deviceSoundChoices(const QList<AudioDevice>& inputs) {
    QList<SoundChoice> choices{
        {"auto", text("Automatic: this device's own audio"),
         text("The sound that comes with the picture, from the same device (a capture card's "
              "HDMI audio, a webcam's microphone). Found again by itself when the system renames "
              "or renumbers it.")},
        {"none", text("None"),
         text("Picture only. Use this when another source already carries this device's sound.")}};
    for (const AudioDevice& input : inputs) {
        choices.append({input.id, input.name, input.id});
    }
    return choices;
}

int deviceSoundIndex(const QList<AudioDevice>& inputs, const QString& audioDevice,
                     const QJsonObject& audioIdentity) {
    if (audioDevice == QLatin1String("auto")) {
        return 0;
    }
    if (audioDevice.isEmpty() || audioDevice == QLatin1String("none")) {
        return 1;
    }
    const int found = findAudioDevice(inputs, audioIdentity, audioDevice);
    return found < 0 ? -1 : found + 2;
}

QString deviceSoundStatus(const QString& audioDevice, const QString& foundName, bool noOwnSound,
                          bool deviceCarriesSound, const QString& carrierName) {
    if (audioDevice.isEmpty()) {
        return text("Studio is checking whether another source already carries this device's "
                    "sound");
    }
    if (audioDevice == QLatin1String("none") && !carrierName.isEmpty()) {
        return text("Sound comes from \"%1\"").arg(carrierName);
    }
    if (audioDevice == QLatin1String("auto") && !deviceCarriesSound) {
        if (noOwnSound) {
            return text("No sound from this device found. Choose one.");
        }
        return foundName.isEmpty() ? text("Looking for this device's own sound\u2026")
                                   : text("Using %1").arg(foundName);
    }
    return {};
}

bool isDefaultDevice(const QString& device) {
    return device.isEmpty() || device == QLatin1String("default");
}

}  // namespace tandra
