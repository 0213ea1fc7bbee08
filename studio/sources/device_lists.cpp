#include "sources/device_lists.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace tandra {
namespace {

QString captureText(const char* text) {
    return QCoreApplication::translate("CaptureDevices", text);
}

bool isMonitor(const QString& id) {
    return id.endsWith(QLatin1String(".monitor"));
}

QString executableKey(QString exe) {
    exe = exe.mid(exe.lastIndexOf('/') + 1);
    exe = exe.mid(exe.lastIndexOf('\\') + 1).toLower();
    if (exe.endsWith(QLatin1String(".exe"))) {
        exe.chop(4);
    }
    return exe;
}

}  // namespace

QString captureKindLabel(const QString& kind) {
    return kind == QLatin1String("virtual camera") ? captureText("virtual camera") : kind;
}

QString captureKindDescription(const QString& kind) {
    if (kind == QLatin1String("NDI")) {
        return captureText("An NDI source on your network, shown as a camera by NDI Webcam. It "
                           "isn't an app's own camera output.");
    }
    if (kind == QLatin1String("virtual camera")) {
        return captureText("A virtual camera: it shows what another app sends to it, while that "
                           "app is running and its camera output is on.");
    }
    if (kind == QLatin1String("USB")) {
        return captureText("A camera or capture card on USB.");
    }
    if (kind == QLatin1String("PCIe")) {
        return captureText("A capture card inside the computer (PCIe).");
    }
    return {};
}

void labelCaptureDevices(QList<CaptureDevice>& devices) {
    QHash<QString, int> counts;
    QHash<QString, QSet<int>> instances;
    for (const CaptureDevice& device : devices) {
        ++counts[device.name];
        if (device.instance > 0) {
            instances[device.name].insert(device.instance);
        }
    }
    QHash<QString, int> seen;
    for (CaptureDevice& device : devices) {
        const int count = counts.value(device.name);
        device.label = count >= 2
                           ? QStringLiteral("%1 #%2").arg(device.name).arg(++seen[device.name])
                           : device.name;
        device.displayText = count >= 2 && instances.value(device.name).size() == count
                                 ? captureText("%1 \u00B7 instance %2").arg(device.name).arg(device.instance)
                                 : device.label;
        const QString kind = captureKindLabel(device.kind);
        if (!kind.isEmpty() && (device.kind == QLatin1String("NDI") ||
                                !device.name.contains(kind, Qt::CaseInsensitive))) {
            device.displayText += QStringLiteral(" \u00B7 ") + kind;
        }
        QStringList tip;
        if (!device.about.isEmpty()) {
            tip.append(device.about);
        }
        const QString description = captureKindDescription(device.kind);
        if (!description.isEmpty()) {
            tip.append(description);
        }
        device.tooltip = tip.join(QLatin1Char('\n'));
    }
}

void numberDuplicateDeviceNames(QList<AudioDevice>& devices) {
    QHash<QString, int> counts;
    for (const AudioDevice& device : devices) {
        ++counts[device.name];
    }
    QHash<QString, int> seen;
    for (AudioDevice& device : devices) {
        if (counts.value(device.name) > 1) {
            const QString name = device.name;
            device.name = QStringLiteral("%1 #%2").arg(name).arg(++seen[name]);
        }
    }
}

QList<AudioDevice> audioInputDevices(const QJsonArray& endpoints) {
    QList<AudioDevice> devices;
    for (const QJsonValue& value : endpoints) {
        const QJsonObject endpoint = value.toObject();
        const QString id = endpoint.value("id").toString();
        if (endpoint.value("input").toBool() && !isMonitor(id)) {
            devices.append({id, endpoint.value("name").toString(),
                            endpoint.value("identity").toObject()});
        }
    }
    numberDuplicateDeviceNames(devices);
    return devices;
}

QList<AudioDevice> audioOutputDevices(const QJsonArray& endpoints, bool capturableOnly) {
    QHash<QString, QJsonObject> monitors;
    if (capturableOnly) {
        for (const QJsonValue& value : endpoints) {
            const QString id = value.toObject().value("id").toString();
            if (isMonitor(id)) {
                monitors.insert(id.chopped(8), value.toObject().value("identity").toObject());
            }
        }
    }
    QList<AudioDevice> devices;
    for (const QJsonValue& value : endpoints) {
        const QJsonObject endpoint = value.toObject();
        const QString id = endpoint.value("id").toString();
        if (!endpoint.value("output").toBool() || isMonitor(id)) {
            continue;
        }
        if (capturableOnly && !monitors.contains(id)) {
            continue;
        }
        devices.append({id, endpoint.value("name").toString(),
                        capturableOnly ? monitors.value(id) : endpoint.value("identity").toObject()});
    }
    numberDuplicateDeviceNames(devices);
    return devices;
}

bool microphonesHidden(const QJsonArray& endpoints, bool platformHides) {
    if (!platformHides || !audioInputDevices(endpoints).isEmpty()) {
        return false;
    }
    for (const QJsonValue& value : endpoints) {
        if (value.toObject().value("input").toBool() &&
            isMonitor(value.toObject().value("id").toString())) {
            return true;
        }
    }
    return false;
}

QString microphonesHiddenText() {
    return QCoreApplication::translate(
        "QObject",
        "Your system isn't showing any microphones to Tandra Studio. Some audio setups hide them "
        "from apps like this one; we have a fix guide.");
}

QPair<QJsonArray, QJsonArray> splitGames(const QJsonArray& windows, const QJsonArray& knownGames) {
    QSet<QString> known;
    for (const QJsonValue& exe : knownGames) {
        known.insert(executableKey(exe.toString()));
    }
    QPair<QJsonArray, QJsonArray> split;
    for (const QJsonValue& value : windows) {
        const QJsonObject window = value.toObject();
        const QJsonValue game = window.value("game");
        const bool isGame = (!game.isUndefined() && !game.isNull()) ||
                            known.contains(executableKey(window.value("exe").toString()));
        (isGame ? split.first : split.second).append(window);
    }
    return split;
}

}  // namespace tandra
