#include "inspector/audio/audio_devices.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>

#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "inspector/typed_values.h"
#include "sources/device_lists.h"
#include "diagnostics/test_hooks.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

QString withoutMonitor(const QString& id) {
    return id.endsWith(QLatin1String(".monitor")) ? id.chopped(8) : id;
}

QString afterScheme(const QString& id) {
    const qsizetype colon = id.indexOf(QLatin1Char(':'));
    return colon > 0 ? id.mid(colon + 1) : id;
}

}  // namespace

QJsonArray audioDevices() {
    if (testHooksOn()) {
        QFile file(qEnvironmentVariable("TANDRA_TEST_AUDIO_DEVICES"));
        if (!file.fileName().isEmpty() && file.open(QIODevice::ReadOnly)) {
            return QJsonDocument::fromJson(file.readAll()).array();
        }
    }
    using List = char*();
    static List* const list = optionalCoreEntry<List>("core_audio_devices");
    if (list == nullptr) {
        return {};
    }
    return QJsonDocument::fromJson(takeCoreString(list())).array();
}

QList<DeviceChoice> deviceChoices(const QJsonArray& devices, bool inputs) {
    QList<DeviceChoice> choices;
    QHash<QString, int> uses;
    for (const QJsonValue& value : devices) {
        const QJsonObject device = value.toObject();
        const QString id = device.value("id").toString();
        if (!device.value(inputs ? "input" : "output").toBool() ||
            id.endsWith(QLatin1String(".monitor"))) {
            continue;
        }
        const QString name = device.value("name").toString();
        choices << DeviceChoice{id, name, device.value("identity").toObject()};
        ++uses[name];
    }
    QHash<QString, int> numbers;
    for (DeviceChoice& choice : choices) {
        if (uses.value(choice.name) > 1) {
            choice.name = QStringLiteral("%1 #%2").arg(choice.name).arg(++numbers[choice.name]);
        }
    }
    return choices;
}

bool sameAudioDevice(const QJsonObject& a, const QJsonObject& b) {
    bool shared = false;
    for (const char* key : {"serial", "container", "instance", "stable_id", "location", "id",
                            "vendor_id", "product_id", "model", "name"}) {
        const QJsonValue left = a.value(key);
        const QJsonValue right = b.value(key);
        const bool leftSet = !left.isUndefined() && !left.isNull() && left != QJsonValue("");
        const bool rightSet = !right.isUndefined() && !right.isNull() && right != QJsonValue("");
        if (leftSet && rightSet) {
            if (left != right) {
                return false;
            }
            shared = true;
        }
    }
    return shared;
}

int findAudioDevice(const QList<DeviceChoice>& choices, const QJsonObject& identity,
                    const QString& storedId) {
    const QString identityId = identity.value("id").toString();
    if (identityId.startsWith(QLatin1String("wasapi:")) &&
        identity.value("container").toString().isEmpty()) {
        int found = -1;
        for (int i = 0; i < choices.size(); ++i) {
            if (choices[i].identity.value("id").toString() == identityId) {
                if (found >= 0) {
                    return -1;
                }
                found = i;
            }
        }
        return found;
    }
    int found = -1;
    for (int i = 0; i < choices.size(); ++i) {
        const QString id = choices[i].id;
        bool match = false;
        if (identity.isEmpty()) {
            match = id == storedId || id == withoutMonitor(storedId) ||
                    afterScheme(withoutMonitor(id)) == afterScheme(withoutMonitor(storedId));
        } else {
            match = sameAudioDevice(identity, choices[i].identity);
        }
        if (match) {
            if (found >= 0) {
                return -1;
            }
            found = i;
        }
    }
    return found;
}

bool isDeviceAudioSource(const QJsonObject& source) {
    const QString type = source.value("type_id").toString();
    if (type == "tandra.audio_input") {
        return true;
    }
    return type == "tandra.audio_output" &&
           !recordValues(source).value("application").toObject().value("v").isObject();
}

FormField audioDeviceRow(const QJsonObject& source, const QJsonArray& devices) {
    const bool inputs = source.value("type_id").toString() == "tandra.audio_input";
    const QJsonObject values = recordValues(source);
    QString stored = storedText(values, "device");
    if (!values.value("device").toObject().contains("v")) {
        stored = values.value("obs_settings")
                     .toObject()
                     .value("v")
                     .toObject()
                     .value("device_id")
                     .toString();
    }
    const QJsonObject identity = values.value("device_identity").toObject().value("v").toObject();
    FormField field;
    field.key = QStringLiteral("device");
    field.kind = FormField::Kind::Choice;
    field.label = tr("Device");
    field.typedKind = QStringLiteral("text");
    field.undoLabel = tr("Audio device");
    field.choices << FormChoice{inputs ? tr("Default microphone (follows your system)")
                                       : tr("Default output (follows your system)"),
                                QStringLiteral("default")};
    const QList<DeviceChoice> choices = deviceChoices(devices, inputs);
    for (const DeviceChoice& choice : choices) {
        field.choices << FormChoice{choice.name, choice.id};
    }
    if (stored.isEmpty() || stored == "default") {
        field.shown = QStringLiteral("default");
        return field;
    }
    const int found = findAudioDevice(choices, identity, stored);
    if (found >= 0) {
        field.shown = choices[found].id;
        return field;
    }
    QString remembered = identity.value("model").toString();
    if (remembered.isEmpty()) {
        remembered = identity.value("name").toString();
    }
    if (remembered.startsWith(QLatin1String("Monitor of "))) {
        remembered = remembered.mid(11);
    }
    if (remembered.isEmpty()) {
        remembered = stored;
    }
    field.choices << FormChoice{tr("%1 (not connected)").arg(remembered), QJsonValue()};
    field.shown = QJsonValue();
    return field;
}

bool microphonesHidden(const QJsonArray& devices) {
#ifdef Q_OS_WIN
    Q_UNUSED(devices);
    return false;
#else
    if (!deviceChoices(devices, true).isEmpty()) {
        return false;
    }
    for (const QJsonValue& value : devices) {
        const QJsonObject device = value.toObject();
        if (device.value("input").toBool() &&
            device.value("id").toString().endsWith(QLatin1String(".monitor"))) {
            return true;
        }
    }
    return false;
#endif
}

QString microphonesHiddenNotice() {
    return QStringLiteral("%1 <a href=\"%2\">%3</a>")
        .arg(microphonesHiddenText().toHtmlEscaped(),
             QStringLiteral("https://tandra.studio/help/microphones-hidden"),
             QCoreApplication::translate("tandra::InspectorPanel", "Open the fix guide")
                 .toHtmlEscaped());
}

}  // namespace tandra
