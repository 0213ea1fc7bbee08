#include "sources/manager/merge_differences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>

#include "sources/manager/source_usage_texts.h"
#include "sources/manager/sources_report_index.h"
#include "sources/property_labels.h"

namespace tandra {

QJsonValue settingValue(const QJsonObject& source, const QString& key) {
    if (key == QLatin1String("audio")) {
        return source.value("audio");
    }
    if (key == QLatin1String("filters")) {
        QJsonArray names;
        for (const QJsonValue& filter : source.value("filters").toArray()) {
            names.append(filter.toObject().value("name"));
        }
        return names;
    }
    const QJsonValue typed =
        source.value("props").toObject().value("values").toObject().value(key);
    return typed.isObject() ? typed.toObject().value("v") : QJsonValue(QJsonValue::Undefined);
}

QString settingValueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? sourcesText("on") : sourcesText("off");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 6);
    case QJsonValue::String:
        return value.toString().isEmpty() ? sourcesText("(empty)") : value.toString();
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue& element : value.toArray()) {
            parts.append(element.isString()
                             ? element.toString()
                             : QString::fromUtf8(QJsonDocument(QJsonArray{element})
                                                     .toJson(QJsonDocument::Compact)
                                                     .mid(1)
                                                     .chopped(1)));
        }
        return parts.isEmpty() ? sourcesText("none") : parts.join(QStringLiteral(", "));
    }
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return sourcesText("(not set)");
    }
}

namespace {

QString innerLabel(const QString& key, const QString& inner) {
    if (key == QLatin1String("audio")) {
        return audioPropertyLabel(inner);
    }
    if (key == QLatin1String("obs_settings")) {
        return obsSettingLabel(inner);
    }
    return propertyLabel(inner, QString());
}

}  // namespace

QHash<QString, QStringList> settingsDifferences(const QJsonObject& group,
                                                const QJsonObject& collection) {
    const QStringList members = jsonStringList(group.value("members"));
    const QString typeId = group.value("type_id").toString();
    QHash<QString, QJsonObject> records;
    for (const QJsonValue& value : collection.value("sources").toArray()) {
        records.insert(value.toObject().value("id").toString(), value.toObject());
    }
    QHash<QString, QStringList> lines;
    for (const QString& key : jsonStringList(group.value("differences"))) {
        QList<QJsonValue> values;
        for (const QString& member : members) {
            values.append(settingValue(records.value(member), key));
        }
        const QString label = propertyLabel(key, typeId).toHtmlEscaped();
        const bool objects = std::all_of(values.begin(), values.end(),
                                         [](const QJsonValue& v) { return v.isObject(); });
        if (!objects) {
            for (int i = 0; i < members.size(); ++i) {
                lines[members[i]].append(QStringLiteral("<b>%1</b>: %2").arg(
                    label, settingValueText(values[i]).left(120).toHtmlEscaped()));
            }
            continue;
        }
        QStringList inner;
        for (const QJsonValue& value : values) {
            for (const QString& name : value.toObject().keys()) {
                if (!inner.contains(name)) {
                    inner.append(name);
                }
            }
        }
        std::sort(inner.begin(), inner.end());
        QStringList differing;
        const QJsonObject first = values.value(0).toObject();
        for (const QString& name : inner) {
            const bool differs = std::any_of(values.begin(), values.end(), [&](const QJsonValue& v) {
                const QJsonObject object = v.toObject();
                return object.contains(name) != first.contains(name) ||
                       object.value(name) != first.value(name);
            });
            if (differs) {
                differing.append(name);
            }
        }
        for (int i = 0; i < members.size(); ++i) {
            const QJsonObject object = values[i].toObject();
            QStringList parts;
            for (const QString& name : differing.mid(0, 8)) {
                QString text = settingValueText(object.value(name)).left(60);
                if (key == QLatin1String("audio") && name == QLatin1String("gain_db") &&
                    object.value(name).isDouble()) {
                    text = sourcesText("%1 dB").arg(text);
                }
                parts.append(QStringLiteral("%1: %2").arg(innerLabel(key, name), text));
            }
            if (differing.size() > 8) {
                parts.append(sourcesText("%1 more").arg(differing.size() - 8));
            }
            lines[members[i]].append(QStringLiteral("<b>%1</b>: %2").arg(
                label, parts.join(QStringLiteral(" \u00B7 ")).toHtmlEscaped()));
        }
    }
    return lines;
}

}  // namespace tandra
