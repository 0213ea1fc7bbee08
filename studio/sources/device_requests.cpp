#include "sources/device_requests.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/device_lists.h"
#include "diagnostics/test_hooks.h"

namespace tandra {
namespace {

QJsonDocument deviceAnswer(char* text) {
    return QJsonDocument::fromJson(takeCoreString(text));
}

QByteArray requestText(const QString& text) {
    return text.toUtf8();
}

struct LayoutSize {
    QDateTime modified;
    qint64 bytes = 0;
    QSize size;
};

QHash<QString, LayoutSize>& layoutSizes() {
    static QHash<QString, LayoutSize> cache;
    return cache;
}

}  // namespace

QJsonArray audioDeviceList() {
    const QString file = qEnvironmentVariable("TANDRA_TEST_AUDIO_DEVICES");
    if (testHooksOn() && !file.isEmpty()) {
        QFile list(file);
        if (list.open(QIODevice::ReadOnly)) {
            return QJsonDocument::fromJson(list.readAll()).array();
        }
    }
    return deviceAnswer(core_audio_devices()).array();
}

QList<AudioDevice> audioInputList() {
    return audioInputDevices(audioDeviceList());
}

QList<AudioDevice> audioOutputList() {
    return desktopAudioSupported() ? audioOutputDevices(audioDeviceList(), false)
                                   : QList<AudioDevice>{};
}

bool microphonesHiddenNow() {
    return microphonesHidden(audioDeviceList(), false);
}

bool desktopAudioSupported() {
    return true;
}

QList<CaptureDevice> captureDeviceList() {
    QList<CaptureDevice> devices;
    for (const QJsonValue& value : deviceAnswer(core_capture_devices()).array()) {
        const QJsonObject device = value.toObject();
        CaptureDevice record;
        record.id = device.value("id").toString();
        record.name = device.value("name").toString();
        record.kind = device.value("kind").toString();
        record.about = device.value("about").toString();
        record.instance = device.value("instance").toInt(0);
        record.identity = device.value("identity").toObject();
        devices.append(record);
    }
    labelCaptureDevices(devices);
    return devices;
}

QJsonArray captureModes(const QString& deviceId, const QString& devicePath) {
    return deviceAnswer(
               core_capture_device_modes(requestText(deviceId).constData(), requestText(devicePath).constData()))
        .array();
}

QJsonArray frameRateChoices(const QJsonArray& modes, const QString& size) {
    const QByteArray list = QJsonDocument(modes).toJson(QJsonDocument::Compact);
    return deviceAnswer(core_capture_rate_options(list.constData(), requestText(size).constData())).array();
}

QJsonObject appList() {
    return deviceAnswer(core_audio_list_applications()).object();
}

QJsonArray inputGamepads() {
    return deviceAnswer(core_input_gamepads()).array();
}

QJsonObject inputCaptureStatus() {
    return deviceAnswer(core_input_status()).object();
}

QJsonObject inputOverlayLayoutInfo(const QString& path) {
    return deviceAnswer(core_input_layout_info(requestText(path).constData())).object();
}

QSize inputOverlayLayoutSize(const QString& path) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) {
        return {};
    }
    const QDateTime modified = file.lastModified();
    const auto kept = layoutSizes().constFind(path);
    if (kept != layoutSizes().constEnd() && kept->modified == modified && kept->bytes == file.size()) {
        return kept->size;
    }
    const QJsonObject info = inputOverlayLayoutInfo(path);
    // A file that is no layout is remembered too: it is not asked again until it changes.
    const QSize size = info.contains("error")
                           ? QSize()
                           : QSize(info.value("width").toInt(0), info.value("height").toInt(0));
    layoutSizes().insert(path, LayoutSize{modified, file.size(), size});
    return size;
}

FlatpakLaunch flatpakLaunchCommand(const QString& gameId, const QString& command) {
    const QJsonObject answer = deviceAnswer(core_flatpak_game_command(requestText(gameId).constData(),
                                                                      requestText(command).constData()))
                                   .object();
    return {answer.value("command").toString(), answer.value("error").toString(),
            answer.value("override_command").toString(), answer.value("needs_override").toBool()};
}

}  // namespace tandra
