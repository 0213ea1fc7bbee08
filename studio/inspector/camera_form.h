#pragma once
// The settings of a camera or capture card as pure descriptions over the core's lists: the device
// (found again by its identity), its sound, the resolution and frame rate asked of it, and
// whether it is closed while nothing shown uses it; with the batches the device and sound send.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "inspector/camera_lists.h"
#include "inspector/form_field.h"
#include "inspector/source_form.h"

namespace tandra {

bool isCameraSource(const QJsonObject& source);

struct CameraDevice {
    QString id;
    QString name;
    // The name, told apart from others of that name, and its kind where the name lacks it.
    QString label;
    QString tooltip;
    QString about;
    QJsonObject identity;
};
QList<CameraDevice> cameraDevices(const QJsonArray& devices);
// The one device the stored identity, path (lower-cased) or id finds; -1 for none or several.
int matchCaptureDevice(const QList<CameraDevice>& devices, const QJsonObject& identity,
                       const QString& storedId, const QString& path);

// A frame rate as its text: two decimals at most, no trailing zeros ("30", "29.97", "7.5").
QString rateText(double fps);

// The rows: "device", "audio_device", "capture_resolution", "capture_fps",
// "deactivate_when_hidden".
QList<FormField> cameraForm(const QJsonObject& source, const CameraLists& lists);

// The batch of a chosen device (its id and the path part of a "@device_pnp_" id) or sound (the
// source's sound part first when it has none and the choice is not "none").
SourceEdit cameraDeviceEdit(const QString& sourceId, const QString& deviceId);
SourceEdit cameraAudioEdit(const QString& sourceId, bool hasAudio, const QString& choice);

}  // namespace tandra
