// Reading the plug-in host's list of plug-ins into flat lists of the types they offer.

#include "sources/plugin_types.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

struct KeptTypes {
    bool fetched{false};
    QList<PluginTypeInfo> types{};
};

KeptTypes& kept() {
    static KeptTypes types;
    return types;
}

PluginHostRequest& hostRequest() {
    static PluginHostRequest request;
    return request;
}

QJsonArray listedPlugins() {
    QByteArray answer = pluginHostAnswer(R"({"op":"list"})");
    if (answer.isNull()) {
        answer = "{}";
    }
    return QJsonDocument::fromJson(answer).object().value(QStringLiteral("plugins")).toArray();
}

QString text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

}  // namespace

QByteArray pluginHostAnswer(const QByteArray& request) {
    if (hostRequest()) {
        return hostRequest()(request);
    }
    return takeCoreString(core_plugin_request(request.constData()));
}

QList<PluginTypeInfo> pluginSourceTypes(bool refresh) {
    KeptTypes& types = kept();
    if (types.fetched && !refresh) {
        return types.types;
    }
    types.fetched = true;
    types.types.clear();
    for (const QJsonValue& value : listedPlugins()) {
        const QJsonObject plugin = value.toObject();
        QString reason = text(plugin, "unrunnable");
        const QString revoked = text(plugin, "revoked");
        if (reason.isEmpty() && !revoked.isEmpty()) {
            reason = QCoreApplication::translate("QObject", "Withdrawn from the gallery: %1")
                         .arg(revoked);
        }
        for (const QJsonValue& entry : plugin.value(QStringLiteral("source_types")).toArray()) {
            const QJsonObject type = entry.toObject();
            types.types << PluginTypeInfo{text(type, "type_id"),
                                          text(type, "name"),
                                          text(plugin, "name"),
                                          type.value(QStringLiteral("audio")).toBool(false),
                                          reason,
                                          text(plugin, "dir")};
        }
    }
    return types.types;
}

QList<PluginTypeInfo> pluginFilterTypes() {
    QList<PluginTypeInfo> filters;
    for (const QJsonValue& value : listedPlugins()) {
        const QJsonObject plugin = value.toObject();
        if (!text(plugin, "unrunnable").isEmpty() || !text(plugin, "revoked").isEmpty()) {
            continue;
        }
        for (const QJsonValue& entry : plugin.value(QStringLiteral("filter_types")).toArray()) {
            const QJsonObject type = entry.toObject();
            filters << PluginTypeInfo{text(type, "type_id"), text(type, "name"),
                                      text(plugin, "name"), true, QString(), text(plugin, "dir")};
        }
    }
    return filters;
}

std::optional<PluginTypeInfo> pluginTypeInfo(const QString& typeId) {
    for (const PluginTypeInfo& type : pluginSourceTypes(false)) {
        if (type.typeId == typeId) {
            return type;
        }
    }
    return std::nullopt;
}

void setPluginHostRequest(PluginHostRequest request) {
    hostRequest() = std::move(request);
    kept() = {};
}

}  // namespace tandra
