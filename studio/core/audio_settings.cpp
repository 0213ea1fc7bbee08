// The audio settings the core does not keep: the front end's stored choices are pushed into each
// core it opens and again whenever the user changes them.

#include <QSettings>

#include <algorithm>

#include "core/core_client.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

constexpr int kMonitorBuses = 4;

QString busPrefix(int bus) {
    return QStringLiteral("audio/monitor_bus_%1/").arg(bus);
}

}  // namespace

QJsonObject CoreClient::monitorBus(int bus) {
    if (bus < 1 || bus > kMonitorBuses) {
        return {};
    }
    const QSettings settings;
    const QString prefix = busPrefix(bus);
    const QString device =
        settings.value(bus == 1 ? QStringLiteral("audio/monitor_device") : prefix + "device")
            .toString();
    bool isNumber = false;
    const double stored = settings.value(prefix + "volume", 1.0).toDouble(&isNumber);
    // A volume that is not a number plays silent rather than at full level.
    const double volume = isNumber ? std::clamp(stored, 0.0, 1.0) : 0.0;
    const bool enabled = settings.value(prefix + "enabled", bus == 1).toBool();
    return {{"device", device}, {"volume", volume}, {"enabled", enabled}};
}

bool CoreClient::headphonesOnAir() {
    return QSettings().value("audio/headphones_on_air", false).toBool();
}

void CoreClient::setHeadphonesOnAir(bool on) {
    if (on == headphonesOnAir()) {
        return;
    }
    QSettings().setValue("audio/headphones_on_air", on);
    if (handle_ != nullptr) {
        core_audio_set_headphones_on_air(handle_, on ? 1 : 0);
    }
    emit headphonesOnAirChanged(on);
}

QString CoreClient::monitorDevice() { return monitorBus(1).value("device").toString(); }

void CoreClient::setMonitorBus(int bus, const QJsonObject& change) {
    if (bus < 1 || bus > kMonitorBuses) {
        return;
    }
    QSettings settings;
    const QString prefix = busPrefix(bus);
    if (change.contains("enabled")) {
        settings.setValue(prefix + "enabled", change.value("enabled").toBool());
    }
    if (change.contains("device")) {
        settings.setValue(bus == 1 ? QStringLiteral("audio/monitor_device") : prefix + "device",
                          change.value("device").toString());
    }
    if (change.contains("volume")) {
        settings.setValue(prefix + "volume", std::clamp(change.value("volume").toDouble(), 0.0, 1.0));
    }
    if (handle_ == nullptr) {
        return;
    }
    const QJsonObject setting = monitorBus(bus);
    const QByteArray device = setting.value("device").toString().toUtf8();
    core_monitor_bus_set_device(handle_, static_cast<uint32_t>(bus),
                                setting.value("enabled").toBool() ? device.constData() : nullptr);
    core_monitor_bus_set_volume(handle_, static_cast<uint32_t>(bus),
                                static_cast<float>(setting.value("volume").toDouble(1.0)));
}

void CoreClient::setMonitorDevice(const QString& deviceId) {
    setMonitorBus(1, QJsonObject{{"device", deviceId}, {"enabled", true}});
}

void CoreClient::applyAudioSettings() {
    if (handle_ == nullptr) {
        return;
    }
    core_audio_set_headphones_on_air(handle_, headphonesOnAir() ? 1 : 0);
    core_monitor_set_chat_sounds(handle_, QSettings().value("chat/sounds/on", false).toBool());
    for (int bus = 1; bus <= kMonitorBuses; ++bus) {
        const QJsonObject setting = monitorBus(bus);
        // An empty device is the system's default output; a disabled bus plays nowhere.
        const QByteArray device = setting.value("device").toString().toUtf8();
        core_monitor_bus_set_device(
            handle_, static_cast<uint32_t>(bus),
            setting.value("enabled").toBool() ? device.constData() : nullptr);
        core_monitor_bus_set_volume(handle_, static_cast<uint32_t>(bus),
                                    static_cast<float>(setting.value("volume").toDouble(1.0)));
    }
}

}  // namespace tandra
