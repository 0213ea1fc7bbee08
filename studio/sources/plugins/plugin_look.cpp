#include "sources/plugins/plugin_look.h"

#include <QColor>

#include <algorithm>

#include "core/core_client.h"
#include "sources/plugins/plugin_values.h"

namespace tandra {

QJsonObject automatableFor(const CoreClient& core, const QString& sourceId) {
    const QJsonObject source = core.readers().source(sourceId);
    return pluginRequest({{"op", "automatable"},
                          {"type_id", source.value("type_id").toString()},
                          {"props", source.value("props").toObject()}});
}

QJsonObject automatableSetting(const QJsonObject& automatable, const QString& key) {
    for (const QJsonValue& setting : automatable.value("settings").toArray()) {
        if (setting.toObject().value("key").toString() == key) {
            return setting.toObject();
        }
    }
    return {};
}

QString automatableName(const CoreClient& core, const QString& sourceId, const QString& key) {
    const QString name = automatableSetting(automatableFor(core, sourceId), key).value("name").toString();
    return name.isEmpty() ? key : name;
}

bool isPluginTypeId(const QString& typeId) {
    return typeId.startsWith(QLatin1String("plugin.")) && typeId.contains('/');
}

QString describeSettingValue(const QJsonObject& setting, const QJsonObject& value) {
    const QJsonValue v = value.value("v");
    if (v.isBool()) {
        return v.toBool() ? QObject::tr("on") : QObject::tr("off");
    }
    if (setting.value("kind").toString() == QLatin1String("choice")) {
        for (const QJsonValue& option : setting.value("options").toArray()) {
            if (option.toObject().value("value").toVariant().toString() == v.toVariant().toString()) {
                return option.toObject().value("label").toString();
            }
        }
    }
    if (value.value("t").toString() == QLatin1String("color")) {
        const QJsonObject rgb = v.toObject();
        return QColor::fromRgbF(static_cast<float>(rgb.value("r").toDouble()),
                                static_cast<float>(rgb.value("g").toDouble()),
                                static_cast<float>(rgb.value("b").toDouble()), 1)
            .name(QColor::HexRgb);
    }
    if (v.isDouble()) {
        return QString::number(v.toDouble(), 'g', 4);
    }
    return QStringLiteral("\u201C%1\u201D").arg(v.toVariant().toString());
}

QJsonArray collectionSources(const QJsonObject& collection) {
    const QJsonValue sources = collection.value("sources");
    if (sources.isArray()) {
        return sources.toArray();
    }
    QJsonArray out;
    const QJsonObject byId = sources.toObject();
    for (auto it = byId.begin(); it != byId.end(); ++it) {
        out.append(it.value());
    }
    return out;
}

QJsonObject collectionSource(const QJsonObject& collection, const QString& id) {
    for (const QJsonValue& source : collectionSources(collection)) {
        if (source.toObject().value("id").toString() == id) {
            return source.toObject();
        }
    }
    return {};
}

QStringList lookKeys(const QJsonArray& props) {
    QStringList keys;
    for (const QJsonValue& value : props) {
        const QJsonObject prop = value.toObject();
        if (prop.value("type").toString() == QLatin1String("group")) {
            keys.append(lookKeys(prop.value("props").toArray()));
        } else if (prop.value("look").toBool()) {
            keys.append(prop.value("key").toString());
        }
    }
    return keys;
}

QList<QPair<QString, QString>> copyLookCandidates(const QJsonObject& collection, const QString& typeId,
                                                  const QString& nodeId) {
    QList<QPair<QString, QString>> candidates;
    for (const QJsonValue& value : collectionSources(collection)) {
        const QJsonObject source = value.toObject();
        if (source.value("type_id").toString() == typeId && source.value("id").toString() != nodeId &&
            source.value("owner").toString().isEmpty()) {
            candidates.append({source.value("id").toString(), source.value("name").toString()});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.second.compare(b.second, Qt::CaseInsensitive) < 0;
    });
    return candidates;
}

QJsonArray lookCommands(const QJsonObject& collection, const QString& nodeId, const QString& otherId,
                        const QStringList& keys) {
    const QJsonObject values =
        collectionSource(collection, otherId).value("props").toObject().value("values").toObject();
    QJsonObject look;
    for (const QString& key : keys) {
        look.insert(key, values.value(key).isObject() ? values.value(key) : QJsonValue());
    }
    return setPropertyCommands(nodeId, look);
}

QString readoutText(const QJsonObject& readouts, const QString& key) {
    const QJsonValue value = readouts.value(key);
    return value.isString() && !value.toString().isEmpty() ? value.toString() : QStringLiteral("\u2014");
}

}  // namespace tandra
