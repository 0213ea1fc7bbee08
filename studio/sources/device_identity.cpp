// The rules that match a stored device identity with the present devices.

#include "sources/device_identity.h"

#include <QRegularExpression>

namespace tandra {
namespace {

QString text(const QJsonObject& object, const char* member) {
    return object.value(QLatin1String(member)).toString();
}

bool isString(const QJsonObject& object, const char* member) {
    return object.value(QLatin1String(member)).isString();
}

bool isNumber(const QJsonObject& object, const char* member) {
    return object.value(QLatin1String(member)).isDouble();
}

bool sameValue(const QJsonObject& a, const QJsonObject& b, const char* member) {
    return a.value(QLatin1String(member)) == b.value(QLatin1String(member));
}

bool bothNumbers(const QJsonObject& stored) {
    return isNumber(stored, "vendor_id") && isNumber(stored, "product_id");
}

// Both models strings and equal, or not both strings; not looked at when the stored numbers
// name the model.
bool modelAgrees(const QJsonObject& stored, const QJsonObject& candidate) {
    if (bothNumbers(stored)) {
        return true;
    }
    if (isString(stored, "model") && isString(candidate, "model")) {
        return text(stored, "model") == text(candidate, "model");
    }
    return true;
}

bool instanceAgrees(const QJsonObject& stored, const QJsonObject& candidate) {
    return !isString(stored, "instance") || sameValue(stored, candidate, "instance");
}

bool serialMatches(const QJsonObject& stored, const QJsonObject& candidate) {
    return text(candidate, "serial") == text(stored, "serial") &&
           instanceAgrees(stored, candidate) &&
           numberFieldMatches(stored, candidate, QStringLiteral("vendor_id")) &&
           numberFieldMatches(stored, candidate, QStringLiteral("product_id")) &&
           modelAgrees(stored, candidate);
}

// The one index `matches` holds for, -1 for none or two.
template <typename Matches>
int singleMatch(qsizetype count, Matches matches) {
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (matches(i)) {
            if (found >= 0) {
                return -1;
            }
            found = i;
        }
    }
    return found;
}

}  // namespace

bool numberFieldMatches(const QJsonObject& stored, const QJsonObject& candidate,
                        const QString& member) {
    const QJsonValue value = stored.value(member);
    return !value.isDouble() || candidate.value(member) == value;
}

QString normalizeContainerId(const QString& text) {
    QString id = text.trimmed().toLower();
    if (id.startsWith(QLatin1Char('{'))) {
        id.remove(0, 1);
    }
    if (id.endsWith(QLatin1Char('}'))) {
        id.chop(1);
    }
    return id;
}

QString stripIndexPrefix(const QString& text) {
    static const QRegularExpression prefix(QStringLiteral("^[0-9]+- "));
    const QRegularExpressionMatch match = prefix.match(text);
    return match.hasMatch() ? text.mid(match.capturedLength()) : text;
}

QString normalizeDeviceName(const QString& text) {
    const QString name = stripIndexPrefix(text.trimmed());
    const qsizetype open = name.indexOf(QLatin1Char('('));
    if (open < 0) {
        return name;
    }
    return name.left(open + 1) + stripIndexPrefix(name.mid(open + 1));
}

QString stripMonitorSuffix(const QString& text) {
    return text.endsWith(QLatin1String(".monitor")) ? text.chopped(8) : text;
}

QString endpointKey(const QString& text) {
    const QString id = stripMonitorSuffix(text);
    const qsizetype colon = id.indexOf(QLatin1Char(':'));
    return colon >= 1 ? id.mid(colon + 1) : id;
}

bool identityMatches(const QJsonObject& stored, const QJsonObject& candidate) {
    const QString serial = text(stored, "serial");
    const QString container = text(stored, "container");
    if (serial.isEmpty() && !container.isEmpty() && !text(candidate, "container").isEmpty()) {
        return normalizeContainerId(container) ==
                   normalizeContainerId(text(candidate, "container")) &&
               normalizeDeviceName(text(stored, "name")) ==
                   normalizeDeviceName(text(candidate, "name"));
    }
    if (!serial.isEmpty()) {
        return serialMatches(stored, candidate);
    }
    if (!text(stored, "stable_id").isEmpty()) {
        return text(candidate, "stable_id") == text(stored, "stable_id");
    }
    if (!text(stored, "location").isEmpty()) {
        if (text(candidate, "location") != text(stored, "location") ||
            !instanceAgrees(stored, candidate)) {
            return false;
        }
        if (bothNumbers(stored)) {
            return numberFieldMatches(stored, candidate, QStringLiteral("vendor_id")) &&
                   numberFieldMatches(stored, candidate, QStringLiteral("product_id"));
        }
        if (isString(stored, "model")) {
            return sameValue(stored, candidate, "model");
        }
        return sameValue(stored, candidate, "name");
    }
    if (!text(stored, "id").isEmpty()) {
        return sameValue(stored, candidate, "id");
    }
    return false;
}

int findCaptureDevice(const QList<CaptureDevice>& devices, const QJsonObject& identity,
                      const QString& deviceText, const QString& devicePath) {
    const QString serial = text(identity, "serial");
    const QString stable = text(identity, "stable_id");
    const int found = singleMatch(devices.size(), [&](int i) {
        const CaptureDevice& device = devices[i];
        if (!serial.isEmpty()) {
            return serialMatches(identity, device.identity);
        }
        if (!stable.isEmpty()) {
            return text(device.identity, "stable_id") == stable;
        }
        if (identity.isEmpty()) {
            return devicePath.isEmpty() ? device.id == deviceText
                                        : device.id.contains(devicePath, Qt::CaseInsensitive);
        }
        return false;
    });
    if (found >= 0 || !identity.isEmpty() || !devicePath.isEmpty()) {
        return found;
    }
    return singleMatch(devices.size(), [&](int i) {
        const CaptureDevice& device = devices[i];
        return deviceText == device.name || deviceText == device.label ||
               deviceText == device.displayText;
    });
}

int findAudioDevice(const QList<AudioDevice>& devices, const QJsonObject& identity,
                    const QString& deviceText) {
    const QString storedId = text(identity, "id");
    if (storedId.startsWith(QLatin1String("wasapi:")) && text(identity, "container").isEmpty()) {
        const int quick = singleMatch(devices.size(), [&](int i) {
            return text(devices[i].identity, "id") == storedId;
        });
        if (quick >= 0) {
            return quick;
        }
    }
    return singleMatch(devices.size(), [&](int i) {
        const AudioDevice& device = devices[i];
        if (!identity.isEmpty()) {
            return identityMatches(identity, device.identity);
        }
        return device.id == deviceText || device.id == stripMonitorSuffix(deviceText) ||
               endpointKey(device.id) == endpointKey(deviceText);
    });
}

}  // namespace tandra
