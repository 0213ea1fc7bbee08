#include "settings/plugin_update_count.h"

#include <QHash>
#include <QString>
#include <QVersionNumber>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra::gallery {
namespace {

QJsonObject galleryAnswer(const char* request) {
    return parseObject(takeCoreString(core_gallery_request(request)));
}

QVersionNumber versionOf(QString text) {
    if (text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V'))) {
        text.remove(0, 1);
    }
    return QVersionNumber::fromString(text);
}

}  // namespace

QJsonObject loadIndex() {
    const QJsonValue fresh = galleryAnswer(R"({"op":"refresh"})").value(QStringLiteral("index"));
    if (fresh.isObject()) {
        return fresh.toObject();
    }
    return galleryAnswer(R"({"op":"cached"})").value(QStringLiteral("index")).toObject();
}

QJsonArray installedPlugins() {
    return parseObject(takeCoreString(core_plugin_request(R"({"op":"list"})")))
        .value(QStringLiteral("plugins"))
        .toArray();
}

int pluginUpdateCount(const QJsonObject& index, const QJsonArray& installed) {
    QHash<QString, QVersionNumber> newest;
    for (const QJsonValue& one : index.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = one.toObject();
        if (item.value(QStringLiteral("category")).toString() != QLatin1String("plugins")) {
            continue;
        }
        const QString id = item.value(QStringLiteral("id")).toString();
        const QJsonArray versions = item.value(QStringLiteral("versions")).toArray();
        if (id.isEmpty() || versions.isEmpty() || newest.contains(id)) {
            continue;
        }
        newest.insert(id, versionOf(versions.first().toObject().value(QStringLiteral("version")).toString()));
    }
    int count = 0;
    for (const QJsonValue& one : installed) {
        const QJsonObject plugin = one.toObject();
        const auto found = newest.constFind(plugin.value(QStringLiteral("id")).toString());
        if (found == newest.constEnd() || found->isNull()) {
            continue;
        }
        const QVersionNumber have = versionOf(plugin.value(QStringLiteral("version")).toString());
        if (!have.isNull() && *found > have) {
            ++count;
        }
    }
    return count;
}

}  // namespace tandra::gallery
