#include "mixer/monitoring.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalBlocker>

#include <cmath>

#include "core/core_client.h"

namespace tandra {
namespace {

QString said(const char* text) { return QCoreApplication::translate("MixerPanel", text); }

}  // namespace

QStringList monitorModeKeys() {
    return {QStringLiteral("off"), QStringLiteral("monitor_only"),
            QStringLiteral("monitor_and_output")};
}

QString monitorModeText(const QString& key) {
    if (key == QLatin1String("monitor_only")) {
        return said("Headphones only");
    }
    if (key == QLatin1String("monitor_and_output")) {
        return said("Headphones and stream");
    }
    return said("Not monitored");
}

QStringList monitorWhenKeys() {
    return {QStringLiteral("setting"), QStringLiteral("always"), QStringLiteral("on_air")};
}

QString monitorWhenText(int index, bool headphonesOnAir) {
    switch (index) {
        case 1:
            return said("Always");
        case 2:
            return said("Only while on air");
        default:
            return said("Use the Audio setting (%1)")
                .arg(headphonesOnAir ? said("only while on air") : said("always"));
    }
}

QJsonValue gainFromAmplitude(double amplitude) {
    if (!(amplitude > 0.0)) {
        return QJsonValue(QJsonValue::Null);
    }
    return 20.0 * std::log10(amplitude);
}

QList<double> monitorSends(const QJsonObject& audio) {
    const QJsonArray sends = audio.value("monitor_sends").toArray();
    if (audio.value("monitor_sends").isArray() && sends.size() == 4) {
        QList<double> levels;
        for (const auto& level : sends) {
            levels.append(level.isDouble() ? level.toDouble() : 0.0);
        }
        return levels;
    }
    const bool monitored = audio.value("monitor").toString(QStringLiteral("off")) != "off";
    return {monitored ? 1.0 : 0.0, 0.0, 0.0, 0.0};
}

bool monitorHeard(const QJsonObject& audio) {
    const QJsonArray sends = audio.value("monitor_sends").toArray();
    if (audio.value("monitor_sends").isArray() && sends.size() == 4) {
        for (const auto& level : sends) {
            if (level.toDouble() > 0.0) {
                return true;
            }
        }
        return false;
    }
    return audio.value("monitor").toString(QStringLiteral("off")) != QLatin1String("off");
}

QString monitorTooltip(const QJsonObject& audio, bool headphonesOnAir) {
    const QString mode = audio.value("monitor").toString(QStringLiteral("off"));
    if (!monitorModeKeys().contains(mode)) {
        return {};
    }
    if (mode == QLatin1String("off")) {
        return monitorModeText(mode);
    }
    const QString policy = audio.value("monitor_when").toString(QStringLiteral("setting"));
    const bool onAirOnly = policy == QLatin1String("on_air") ||
                           (policy == QLatin1String("setting") && headphonesOnAir);
    return (onAirOnly ? said("%1, only while on air") : said("%1, always"))
        .arg(monitorModeText(mode));
}

QByteArray monitorSignature(const QJsonObject& audio, bool headphonesOnAir) {
    // Written by hand so the members keep their order.
    QByteArray text = "{";
    const struct {
        const char* member;
        const char* key;
    } parts[] = {{"monitor", "m"}, {"monitor_sends", "s"}, {"monitor_when", "w"}};
    for (const auto& part : parts) {
        if (!audio.contains(QLatin1String(part.member))) {
            continue;
        }
        if (text.size() > 1) {
            text += ',';
        }
        const QJsonArray wrapped{audio.value(QLatin1String(part.member))};
        QByteArray value = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
        text += '"' + QByteArray(part.key) + "\":" + value.mid(1, value.size() - 2);
    }
    return text + '}' + (headphonesOnAir ? '1' : '0');
}

void fillDeviceCombo(QComboBox* combo, const QString& storedId) {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(said("System default"), QString());
    for (const auto& value : CoreClient::audioDevices()) {
        const QJsonObject device = value.toObject();
        if (device.value("output").toBool()) {
            combo->addItem(device.value("name").toString(), device.value("id").toString());
        }
    }
    int found = -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toString() == storedId) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        combo->addItem(said("Not connected"), storedId);
        found = combo->count() - 1;
    }
    combo->setCurrentIndex(found);
}

}  // namespace tandra
