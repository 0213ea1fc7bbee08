#include "inspector/filters/filter_keys.h"

#include <QColor>
#include <QJsonArray>

#include <algorithm>

#include "inspector/filters/shader_info_cache.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

// A text value: the default when the key holds nothing, else its "v" as text (empty when not).
QString word(const QJsonObject& values, const char* key, const QString& fallback) {
    const QJsonObject typed = values.value(key).toObject();
    if (typed.isEmpty()) {
        return fallback;
    }
    const QJsonValue v = typed.value("v");
    return v.isString() ? v.toString() : fallback;
}

QString plain(const QJsonObject& values, const char* key) {
    return storedText(values, key);
}

bool flag(const QJsonObject& values, const char* key) {
    return storedBool(values, key, false);
}

QString rgb(const QJsonObject& values, const char* key, const QColor& fallback) {
    return storedColor(values, key, fallback).name(QColor::HexRgb);
}

QString argb(const QJsonObject& values, const char* key, const QColor& fallback) {
    return storedColor(values, key, fallback).name(QColor::HexArgb);
}

QString shaderParts(const QJsonObject& filter, const QJsonObject& values,
                    ShaderInfoCache& shaders) {
    QString key = word(values, "shader", QStringLiteral("rounded_rect")) + plain(values, "file");
    const QJsonObject info = shaders.info(filter);
    key += info.value("error").toString();
    for (const QJsonValue& value : info.value("params").toArray()) {
        const QJsonObject param = value.toObject();
        const QString name = param.value("name").toString();
        const QString kind = param.value("kind").toString();
        key += name + kind;
        if (kind == "color" && values.contains(name)) {
            key += storedColor(values, name, Qt::black).name(QColor::HexRgb);
        }
        key += QLatin1Char(',');
    }
    return key;
}

QString tintParts(const QJsonObject& values) {
    QString key = word(values, "tint_mode", QStringLiteral("linear"));
    for (const char* part : {"shadow", "midtone", "highlight"}) {
        QColor tint;
        const auto channel = [&](const char* c) {
            const QString name =
                QStringLiteral("tint_%1_%2").arg(QLatin1String(part), QLatin1String(c));
            return std::clamp(storedFloat(values, name, 1), 0.0, 1.0);
        };
        tint.setRgbF(static_cast<float>(channel("r")), static_cast<float>(channel("g")),
                     static_cast<float>(channel("b")));
        key += tint.name(QColor::HexRgb);
    }
    return key;
}

}  // namespace

QString cardKey(const QJsonObject& filter, ShaderInfoCache& shaders) {
    const QString type = filter.value("type_id").toString();
    const QJsonObject values = recordValues(filter);
    QString key = filter.value("id").toString() + type;
    if (type == "tandra.filter.chroma_key") {
        key += word(values, "key", QStringLiteral("green"));
        if (!values.value("key").toObject().isEmpty() &&
            !values.value("key").toObject().value("v").isString()) {
            key.chop(QStringLiteral("green").size());
        }
        key += rgb(values, "key_color", QColor(0, 255, 0));
    } else if (type == "tandra.filter.effect") {
        key += word(values, "effect", QStringLiteral("bw"));
        for (const char* colour : {"color", "color2"}) {
            if (values.contains(colour)) {
                key += rgb(values, colour, Qt::black);
            }
        }
    } else if (type == "tandra.filter.mask") {
        key += plain(values, "file") + plain(values, "kind");
    } else if (type == "tandra.filter.blur") {
        key += word(values, "edges", QStringLiteral("extend")) +
               word(values, "kind", QStringLiteral("gaussian")) +
               word(values, "direction", QStringLiteral("all"));
        if (flag(values, "region")) {
            key += QLatin1Char('r');
        }
    } else if (type == "tandra.filter.bg_removal") {
        key += word(values, "background", QStringLiteral("transparent")) +
               rgb(values, "color", Qt::black);
    } else if (type == "tandra.filter.color_grade") {
        key += tintParts(values);
    } else if (type == "tandra.filter.ambient") {
        key += word(values, "spread", QStringLiteral("average"));
    } else if (type == "tandra.filter.develop") {
        key += word(values, "look", QStringLiteral("instant"));
    } else if (type == "tandra.filter.scroll") {
        key += QString(flag(values, "limit_cx") ? "w" : "") + (flag(values, "limit_cy") ? "h" : "");
    } else if (type == "tandra.filter.shader") {
        key += shaderParts(filter, values, shaders);
    } else if (type == "tandra.filter.shadow" || type == "tandra.filter.glow") {
        key += rgb(values, "color", Qt::black) + word(values, "placement", QStringLiteral("outer"));
    } else if (type == "tandra.filter.outline") {
        key += argb(values, "color", Qt::white) + word(values, "mode", QStringLiteral("outer"));
    } else if (type == "tandra.filter.neon") {
        key += word(values, "color_from", QStringLiteral("layer")) +
               word(values, "tube", QStringLiteral("filled")) +
               word(values, "idle_flicker", QStringLiteral("off"));
        if (flag(values, "flicker_on")) {
            key += QLatin1Char('f');
        }
        key += rgb(values, "color", QColor(57, 255, 106)) +
               rgb(values, "color2", QColor(61, 231, 255));
    } else if (type == "tandra.filter.compressor") {
        key += plain(values, "sidechain");
    } else if (type == "tandra.filter.parametric_eq") {
        for (int band = 1; band <= 5; ++band) {
            key +=
                storedBool(values, QStringLiteral("band_%1_enabled").arg(band), false) ? "1" : "0";
        }
    }
    return key + QLatin1Char(';');
}

QString filtersKey(const QJsonObject& owner, ShaderInfoCache& shaders) {
    QString key;
    for (const QJsonValue& filter : owner.value("filters").toArray()) {
        key += cardKey(filter.toObject(), shaders);
    }
    return key;
}

}  // namespace tandra
