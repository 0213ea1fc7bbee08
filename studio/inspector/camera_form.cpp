#include "inspector/camera_form.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cmath>

#include "inspector/audio/audio_devices.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

QString kindDescription(const QString& kind) {
    if (kind == "NDI") {
        return tr(
            "An NDI source on your network, shown as a camera by NDI Webcam. It isn't an "
            "app's own camera output.");
    }
    if (kind == "virtual camera") {
        return tr(
            "A virtual camera: it shows what another app sends to it, while that app is "
            "running and its camera output is on.");
    }
    if (kind == "USB") {
        return tr("A camera or capture card on USB.");
    }
    if (kind == "PCIe") {
        return tr("A capture card inside the computer (PCIe).");
    }
    return {};
}

FormField choiceRow(const QString& key, const QString& label, const QString& typedKind,
                    const QString& undo) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Choice;
    field.label = label;
    field.typedKind = typedKind;
    field.undoLabel = undo;
    return field;
}

// The choice whose data is `data`, added as `missing` (with that data) when there is none.
void choose(FormField& field, const QString& data, const QString& missing) {
    for (const FormChoice& choice : field.choices) {
        if (choice.data == QJsonValue(data)) {
            field.shown = data;
            return;
        }
    }
    field.choices << FormChoice{missing, data};
    field.shown = data;
}

QString textOr(const QJsonObject& values, const QString& key, const QString& fallback) {
    const QString text = storedText(values, key);
    return text.isEmpty() ? fallback : text;
}

FormField deviceRow(const QJsonObject& values, const QList<CameraDevice>& devices) {
    FormField field = choiceRow(QStringLiteral("device"), tr("Device"),
                                QStringLiteral("camera-device"), tr("Capture device"));
    for (const CameraDevice& device : devices) {
        field.choices << FormChoice{device.label, device.id, {}, device.tooltip};
    }
    const QString stored = storedText(values, QStringLiteral("device"));
    const QJsonObject identity = values.value("device_identity").toObject().value("v").toObject();
    const int found = matchCaptureDevice(
        devices, identity, stored, storedText(values, QStringLiteral("device_path")).toLower());
    if (found >= 0) {
        field.shown = devices[found].id;
        field.tooltip = devices[found].about;
        return field;
    }
    // A placeholder: picking it sends nothing.
    const QString text = !identity.isEmpty() || stored.isEmpty()
                             ? tr("Choose a device")
                             : tr("%1 (not connected)").arg(stored);
    field.choices << FormChoice{text, QJsonValue::Null};
    field.shown = QJsonValue::Null;
    return field;
}

FormField audioRow(const QJsonObject& source, const QJsonObject& values, const QJsonArray& audio) {
    const bool hasAudio = source.value("audio").isObject();
    FormField field =
        choiceRow(QStringLiteral("audio_device"), tr("Audio"),
                  hasAudio ? QStringLiteral("camera-audio") : QStringLiteral("camera-audio-add"),
                  tr("Audio"));
    field.choices << FormChoice{
        tr("Automatic: this device's own audio"),
        QStringLiteral("auto"),
        {},
        tr("The sound that comes with the picture, from the same device (a capture card's HDMI "
           "audio, a webcam's microphone). Found again by itself when the system renames or "
           "renumbers it.")};
    field.choices << FormChoice{
        tr("None"),
        QStringLiteral("none"),
        {},
        tr("Picture only. Use this when another source already carries this device's sound.")};
    const QList<DeviceChoice> inputs = deviceChoices(audio, true);
    for (const DeviceChoice& input : inputs) {
        field.choices << FormChoice{input.name, input.id, {}, input.id};
    }
    const QString stored = storedText(values, QStringLiteral("audio_device"));
    if (stored == "auto" || stored.isEmpty() || stored == "none") {
        field.shown = stored == "auto" ? QStringLiteral("auto") : QStringLiteral("none");
        return field;
    }
    const QJsonObject identity = values.value("audio_identity").toObject().value("v").toObject();
    const int found = findAudioDevice(inputs, identity, stored);
    if (found >= 0) {
        field.shown = inputs[found].id;
        return field;
    }
    const QString name = identity.value("name").toString();
    field.choices << FormChoice{tr("%1 (not connected)").arg(name.isEmpty() ? stored : name),
                                QJsonValue::Null};
    field.shown = QJsonValue::Null;
    return field;
}

}  // namespace

bool isCameraSource(const QJsonObject& source) {
    return source.value("type_id").toString() == "tandra.camera";
}

QList<CameraDevice> cameraDevices(const QJsonArray& list) {
    QList<CameraDevice> devices;
    QHash<QString, int> uses;
    QHash<QString, bool> allInstances;
    for (const QJsonValue& value : list) {
        const QJsonObject entry = value.toObject();
        CameraDevice device;
        device.id = entry.value("id").toString();
        device.name = entry.value("name").toString();
        device.about = entry.value("about").toString();
        device.identity = entry.value("identity").toObject();
        devices << device;
        ++uses[device.name];
        const bool instance = entry.value("instance").toDouble(0) > 0;
        allInstances[device.name] = allInstances.value(device.name, true) && instance;
    }
    QHash<QString, int> numbers;
    for (int i = 0; i < devices.size(); ++i) {
        CameraDevice& device = devices[i];
        const QJsonObject entry = list[i].toObject();
        device.label = device.name;
        if (uses.value(device.name) > 1) {
            device.label =
                allInstances.value(device.name)
                    ? QStringLiteral("%1 · instance %2")
                          .arg(device.name)
                          .arg(entry.value("instance").toInt())
                    : QStringLiteral("%1 #%2").arg(device.name).arg(++numbers[device.name]);
        }
        const QString kind = entry.value("kind").toString();
        const QString kindWord = kind == "virtual camera" ? tr("virtual camera") : kind;
        if (!kind.isEmpty() &&
            (kind == "NDI" || !device.name.contains(kindWord, Qt::CaseInsensitive))) {
            device.label += QStringLiteral(" · ") + kindWord;
        }
        QStringList tip;
        for (const QString& part : {device.about, kindDescription(kind), device.id}) {
            if (!part.isEmpty()) {
                tip << part;
            }
        }
        device.tooltip = tip.join('\n');
    }
    return devices;
}

int matchCaptureDevice(const QList<CameraDevice>& devices, const QJsonObject& identity,
                       const QString& storedId, const QString& path) {
    const QString serial = identity.value("serial").toString();
    const QString stableId = identity.value("stable_id").toString();
    const auto matches = [&](const CameraDevice& device) {
        const QJsonObject own = device.identity;
        if (!serial.isEmpty()) {
            if (own.value("serial").toString() != serial) {
                return false;
            }
            if (identity.value("instance").isString() &&
                own.value("instance") != identity.value("instance")) {
                return false;
            }
            const bool vendor = identity.value("vendor_id").isDouble();
            const bool product = identity.value("product_id").isDouble();
            if ((vendor && own.value("vendor_id") != identity.value("vendor_id")) ||
                (product && own.value("product_id") != identity.value("product_id"))) {
                return false;
            }
            if (!(vendor && product) && identity.value("model").isString() &&
                own.value("model").isString() && own.value("model") != identity.value("model")) {
                return false;
            }
            return true;
        }
        if (!stableId.isEmpty()) {
            return own.value("stable_id").toString() == stableId;
        }
        if (!identity.isEmpty()) {
            return false;
        }
        if (!path.isEmpty()) {
            return device.id.contains(path, Qt::CaseInsensitive);
        }
        return device.id == storedId;
    };
    int found = -1;
    for (int i = 0; i < devices.size(); ++i) {
        if (matches(devices[i])) {
            if (found >= 0) {
                return -1;
            }
            found = i;
        }
    }
    if (found >= 0 || !identity.isEmpty() || !path.isEmpty() || storedId.isEmpty()) {
        return found;
    }
    // A stored name rather than an id: it must name exactly one device.
    for (int i = 0; i < devices.size(); ++i) {
        const QString numbered = devices[i].label.section(QStringLiteral(" · "), 0, 0);
        if (devices[i].name == storedId || numbered == storedId || devices[i].label == storedId) {
            if (found >= 0) {
                return -1;
            }
            found = i;
        }
    }
    return found;
}

QString rateText(double fps) {
    QString text = QString::number(std::round(fps * 100) / 100, 'f', 2);
    static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
    text.remove(trailing);
    return text;
}

QList<FormField> cameraForm(const QJsonObject& source, const CameraLists& lists) {
    const QJsonObject values = recordValues(source);
    QList<FormField> form;
    form << deviceRow(values, cameraDevices(lists.devices));
    form << audioRow(source, values, lists.audio);

    FormField resolution = choiceRow(QStringLiteral("capture_resolution"), tr("Resolution"),
                                     QStringLiteral("text"), tr("Capture resolution"));
    resolution.choices << FormChoice{tr("Auto"),
                                     QStringLiteral("auto"),
                                     {},
                                     tr("The largest picture the device sends at the canvas frame "
                                        "rate")};
    QHash<QString, int> sizes;
    for (const QJsonValue& value : lists.modes) {
        const QJsonObject mode = value.toObject();
        const int width = mode.value("width").toInt();
        const int height = mode.value("height").toInt();
        const QString key = QStringLiteral("%1x%2").arg(width).arg(height);
        const QString format = mode.value("format").toString();
        if (!sizes.contains(key)) {
            sizes.insert(key, static_cast<int>(resolution.choices.size()));
            resolution.choices << FormChoice{
                QStringLiteral("%1 × %2").arg(width).arg(height), key, {}, format};
            continue;
        }
        QString& tip = resolution.choices[sizes.value(key)].tooltip;
        if (!format.isEmpty() && !tip.split(QStringLiteral(", ")).contains(format)) {
            tip = tip.isEmpty() ? format : tip + QStringLiteral(", ") + format;
        }
    }
    const QString storedSize = textOr(values, QStringLiteral("capture_resolution"), "auto");
    choose(resolution, storedSize,
           tr("%1 (not offered now)").arg(QString(storedSize).replace('x', QStringLiteral(" × "))));

    FormField rate = choiceRow(QStringLiteral("capture_fps"), tr("Frame rate"),
                               QStringLiteral("text"), tr("Capture frame rate"));
    rate.choices << FormChoice{
        tr("Auto"), QStringLiteral("auto"), {}, tr("The fastest the device sends at this size")};
    QSet<QString> listed;
    for (const QJsonValue& value : lists.rates) {
        const QJsonObject offer = value.toObject();
        const double fps = offer.value("fps").toDouble();
        const QString text = rateText(fps);
        if (!(fps > 0) || listed.contains(text)) {
            continue;
        }
        listed.insert(text);
        const QString tip =
            offer.value("native").toBool()
                ? tr("The device sends %1 fps itself").arg(text)
                : tr("The device doesn't send %1 fps itself at this size: Tandra takes its %2 fps "
                     "and keeps %1 frames a second of it, evenly spaced")
                      .arg(text, rateText(offer.value("from").toDouble()));
        rate.choices << FormChoice{tr("%1 fps").arg(text), text, {}, tip};
    }
    const QString storedRate = textOr(values, QStringLiteral("capture_fps"), "auto");
    choose(rate, storedRate, tr("%1 fps (not offered now)").arg(storedRate));
    if (lists.modes.isEmpty()) {
        for (FormField* field : {&resolution, &rate}) {
            field->disabled = true;
            field->tooltip =
                tr("The device didn't list what it can send, so it opens in its own default");
        }
    }
    form << resolution << rate;

    FormField off;
    off.key = QStringLiteral("deactivate_when_hidden");
    off.kind = FormField::Kind::Toggle;
    off.label = tr("Turn off when not showing");
    off.typedKind = QStringLiteral("bool");
    off.shown = storedBool(values, off.key, false);
    off.tooltip =
        tr("Closes the device while no scene that's showing uses it, so it costs nothing. "
           "It takes a moment to wake when its scene comes back (the last picture stays "
           "up meanwhile).");
    off.undoLabel = off.label;
    form << off;
    return form;
}

SourceEdit cameraDeviceEdit(const QString& sourceId, const QString& deviceId) {
    static const QRegularExpression pnp(QStringLiteral("^@device_pnp_(.+)$"));
    const QRegularExpressionMatch match = pnp.match(deviceId);
    const QString path = match.hasMatch() ? match.captured(1) : QString();
    const auto set = [&](const QString& key, const QJsonValue& value) {
        return QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId}, {"key", key}, {"value", value}};
    };
    return {{set("device", typedText(deviceId)), set("device_path", typedText(path))},
            tr("Capture device"),
            {}};
}

SourceEdit cameraAudioEdit(const QString& sourceId, bool hasAudio, const QString& choice) {
    SourceEdit edit;
    if (!hasAudio && choice != "none") {
        edit.commands.append(QJsonObject{{"cmd", "add_audio"}, {"source", sourceId}});
    }
    edit.commands.append(QJsonObject{{"cmd", "set_property"},
                                     {"node", sourceId},
                                     {"key", "audio_device"},
                                     {"value", typedText(choice)}});
    edit.label = tr("Audio");
    return edit;
}

}  // namespace tandra
