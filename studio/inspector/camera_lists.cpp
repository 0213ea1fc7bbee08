#include "inspector/camera_lists.h"

#include <QJsonDocument>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "inspector/audio/audio_devices.h"
#include "inspector/camera_form.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QJsonArray coreArray(char* text) {
    return QJsonDocument::fromJson(takeCoreString(text)).array();
}

}  // namespace

CameraLists cameraLists(const QJsonObject& source, const QJsonArray& devices) {
    const QJsonObject values = recordValues(source);
    CameraLists lists;
    lists.devices = devices;
    lists.audio = audioDevices();
    // The modes of the device the stored one is found as, else of the stored text; the stored
    // path is a hint only while no identity is known.
    const QList<CameraDevice> known = cameraDevices(lists.devices);
    const QJsonObject identity = values.value("device_identity").toObject().value("v").toObject();
    const QString stored = storedText(values, QStringLiteral("device"));
    const QString path = storedText(values, QStringLiteral("device_path"));
    const int found = matchCaptureDevice(known, identity, stored, path.toLower());
    const QString device = found >= 0 ? known[found].id : stored;
    if (device.isEmpty()) {
        return lists;
    }
    const QByteArray name = device.toUtf8();
    const QByteArray hint = identity.isEmpty() ? path.toUtf8() : QByteArray();
    lists.modes = coreArray(core_capture_device_modes(name.constData(), hint.constData()));
    const QByteArray modes = QJsonDocument(lists.modes).toJson(QJsonDocument::Compact);
    const QByteArray size = storedText(values, QStringLiteral("capture_resolution")).toUtf8();
    lists.rates = coreArray(core_capture_rate_options(modes.constData(), size.constData()));
    return lists;
}

}  // namespace tandra
