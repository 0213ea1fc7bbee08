#pragma once
// The sound devices a device source can take: the core's endpoints as choices with unique names,
// finding the stored device among them, and the Device row of an audio source.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "inspector/form_field.h"

namespace tandra {

struct DeviceChoice {
    QString id;
    QString name;
    QJsonObject identity;
};

// The core's audio endpoints (an empty list when this core cannot list them); with
// TANDRA_TEST_HOOKS "1", the file TANDRA_TEST_AUDIO_DEVICES names stands in for the core.
QJsonArray audioDevices();

// Inputs or outputs, without monitors, in the core's order; a shared name becomes "%1 #%2".
QList<DeviceChoice> deviceChoices(const QJsonArray& devices, bool inputs);
bool sameAudioDevice(const QJsonObject& a, const QJsonObject& b);
// The stored device's place among the choices; -1 when none or more than one match.
int findAudioDevice(const QList<DeviceChoice>& choices, const QJsonObject& identity,
                    const QString& storedId);

// The Device row of an input or output device source: the default entry, the choices, and a
// "(not connected)" entry (data null, which sends nothing) for a stored device that is gone.
FormField audioDeviceRow(const QJsonObject& source, const QJsonArray& devices);
// Whether the source takes its sound from one device (and so has a Device row).
bool isDeviceAudioSource(const QJsonObject& source);

// Where the system may hide microphones from the studio (every platform but Windows): no input
// is offered while the core lists an input that only monitors an output.
bool microphonesHidden(const QJsonArray& devices);
// The notice shown then: the shared words, with a link to the guide that fixes it.
QString microphonesHiddenNotice();

}  // namespace tandra
