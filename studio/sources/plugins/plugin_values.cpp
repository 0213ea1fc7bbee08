#include "sources/plugins/plugin_values.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

#include "sources/plugin_types.h"
#include "sources/typed_values.h"

namespace tandra {

QJsonObject pluginRequest(const QJsonObject& request) {
    QByteArray answer = pluginHostAnswer(QJsonDocument(request).toJson(QJsonDocument::Compact));
    if (answer.isNull()) {
        answer = "{}";
    }
    return QJsonDocument::fromJson(answer).object();
}

QJsonObject defaultValueOf(const QJsonObject& prop) {
    const QString type = prop.value("type").toString();
    const QJsonValue value = prop.value("default");
    if (type == QLatin1String("bool")) return typedBool(value.toBool(false));
    if (type == QLatin1String("int")) return typedInt(static_cast<qint64>(std::trunc(value.toDouble(0))));
    if (type == QLatin1String("float")) return typedFloat(value.toDouble(0));
    if (type == QLatin1String("enum")) return typedEnum(value.toString());
    if (type == QLatin1String("path")) return typedPath(value.toString());
    if (type == QLatin1String("url")) return {{"t", "url"}, {"v", value.toString()}};
    if (type == QLatin1String("noderef")) return typedNodeRef(QString());
    if (type == QLatin1String("deviceref")) return typedText(QString());
    if (type == QLatin1String("list")) return typedOpaque(QJsonArray());
    if (type == QLatin1String("secret")) return typedOpaque(QJsonObject());
    if (type == QLatin1String("color")) {
        const QJsonArray rgba = value.toArray();
        QColor colour = QColor::fromRgbF(0, 0, 0, 1);
        if (value.isArray()) {
            colour = QColor::fromRgbF(static_cast<float>(rgba.at(0).toDouble(0)),
                                      static_cast<float>(rgba.at(1).toDouble(0)),
                                      static_cast<float>(rgba.at(2).toDouble(0)),
                                      static_cast<float>(rgba.at(3).toDouble(1)));
        }
        return typedColor(colour);
    }
    return typedText(value.toString());
}

QJsonArray setPropertyCommands(const QString& node, const QJsonObject& values) {
    QJsonArray commands;
    for (auto it = values.begin(); it != values.end(); ++it) {
        commands.append(QJsonObject{{"cmd", "set_property"},
                                    {"node", node},
                                    {"key", it.key()},
                                    {"value", it.value().isObject() ? it.value() : QJsonValue()}});
    }
    return commands;
}

QJsonObject valueDiff(const QJsonObject& previous, const QJsonObject& current,
                      const QJsonObject& defaults) {
    QJsonObject changes;
    for (auto it = current.begin(); it != current.end(); ++it) {
        if (!previous.contains(it.key()) || previous.value(it.key()) != it.value()) {
            changes.insert(it.key(), it.value());
        }
    }
    for (auto it = previous.begin(); it != previous.end(); ++it) {
        if (!current.contains(it.key()) && defaults.contains(it.key())) {
            changes.insert(it.key(), defaults.value(it.key()));
        }
    }
    return changes;
}

QString unitSuffix(const QString& unit) {
    const auto text = [](const char* suffix) { return QCoreApplication::translate("QObject", suffix); };
    if (unit == QLatin1String("source_pixels") || unit == QLatin1String("absolute_pixels")) {
        return text(" px");
    }
    if (unit == QLatin1String("percent")) return text(" %");
    if (unit == QLatin1String("degrees")) return QStringLiteral("\u00B0");
    if (unit == QLatin1String("seconds")) return text(" s");
    if (unit == QLatin1String("milliseconds")) return text(" ms");
    if (unit == QLatin1String("db")) return text(" dB");
    if (unit == QLatin1String("hz")) return text(" Hz");
    return {};
}

bool hasStoredValue(const QString& type) {
    return type != QLatin1String("button") && type != QLatin1String("preview") &&
           type != QLatin1String("readout") && type != QLatin1String("group");
}

int decimalsForStep(double step) {
    if (!(step > 0 && step < 1)) {
        return 0;
    }
    return std::min(4, static_cast<int>(std::ceil(-std::log10(step) - 0.000000001)));
}

QColor colourFromValue(const QJsonObject& value) {
    const QJsonObject v = value.value("v").toObject();
    return QColor::fromRgbF(static_cast<float>(v.value("r").toDouble(0)),
                            static_cast<float>(v.value("g").toDouble(0)),
                            static_cast<float>(v.value("b").toDouble(0)),
                            static_cast<float>(v.value("a").toDouble(1)));
}

QString pluginCoalesceKey(const QString& node, const QString& key) {
    return QStringLiteral("plugin:%1:%2").arg(node, key);
}

LastLiveEdit& lastLiveEdit() {
    static LastLiveEdit edit;
    return edit;
}

qint64 monotonicMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

}  // namespace tandra
