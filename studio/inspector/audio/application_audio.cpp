#include "inspector/audio/application_audio.h"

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

}  // namespace tandra
