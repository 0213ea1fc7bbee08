#include "inspector/audio/application_audio.h"

#include <QCoreApplication>

#include "inspector/typed_values.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

QJsonObject setProperty(const QString& sourceId, const QString& key, const QJsonValue& value) {
    return {{"cmd", "set_property"}, {"node", sourceId}, {"key", key}, {"value", value}};
}

QJsonObject opaque(const QJsonValue& value) {
    return {{"t", "opaque"}, {"v", value}};
}

}  // namespace

bool isApplicationAudioSource(const QJsonObject& source) {
    return source.value("type_id").toString() == "tandra.audio_output" &&
           recordValues(source).value("application").toObject().value("v").isObject();
}

QJsonArray applicationCommands(const QString& sourceId, const QJsonObject& identity) {
    return {setProperty(sourceId, "application", opaque(identity))};
}

QJsonArray applicationRuleCommands(const QString& sourceId, const QString& mode,
                                   const QJsonArray& apps) {
    QJsonArray commands{setProperty(sourceId, "application_mode", typedText(mode)),
                        setProperty(sourceId, "applications", opaque(apps))};
    if (!apps.isEmpty()) {
        commands.append(setProperty(sourceId, "application", opaque(apps.first())));
    }
    return commands;
}

FormField ignoreAppVolumeRow(const QJsonObject& source) {
    FormField field;
    field.key = QStringLiteral("ignore_app_volume");
    field.kind = FormField::Kind::Toggle;
    field.label = QCoreApplication::translate("tandra::InspectorPanel",
                                              "Ignore the app's Windows volume");
    field.typedKind = QStringLiteral("bool");
    const QJsonValue v =
        source.value("props").toObject().value("values").toObject().value(field.key).toObject().value(
            "v");
    field.shown = v.toBool(false);
    field.tooltip = QCoreApplication::translate(
        "tandra::InspectorPanel",
        "Viewers hear this app at its full level whatever its Windows volume (its Volume Mixer "
        "slider), so you can turn it down for yourself alone. Muting the app in Windows still "
        "silences it for viewers too.");
    return field;
}

QString ignoreAppVolumeLabel(bool ignore) {
    return ignore ? QCoreApplication::translate("tandra::InspectorPanel",
                                                "Ignore the app's Windows volume")
                  : QCoreApplication::translate("tandra::InspectorPanel",
                                                "Follow the app's Windows volume");
}

}  // namespace tandra
