#include "theme/engine/theme_document.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <algorithm>

#include "theme/engine/palette_draft.h"
#include "theme/engine/theme.h"
#include "theme/engine/theme_contract.h"
#include "theme/engine/theme_list.h"

namespace tandra {
namespace {

// A value's compact JSON text.
QByteArray compact(const QJsonValue& value) {
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

QByteArray quoted(const QString& text) {
    return compact(QJsonValue(text));
}

}  // namespace

bool ThemeDocument::fromJson(const QByteArray& bytes, ThemeDocument& document, QString& error) {
    const QString label = document.id.isEmpty() ? QStringLiteral("theme") : document.id + QStringLiteral(".json");
    ThemeSummary header;
    if (!parseThemeHeader(bytes, label, header, error)) {
        return false;
    }
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    document.id = header.id.trimmed();
    document.name = object.value(QLatin1String("name")).toString(document.id);
    document.author = object.value(QLatin1String("author")).toString();
    document.appearance = object.value(QLatin1String("appearance")).toString(QStringLiteral("dark"));
    document.extends = object.value(QLatin1String("extends")).toString();
    document.followSystemAccent = object.value(QLatin1String("followSystemAccent")).toBool(false);
    document.tokens = object.value(QLatin1String("tokens")).toObject();
    document.derived.clear();
    for (const QJsonValue& name : object.value(QLatin1String("derived")).toArray()) {
        if (name.isString() && document.tokens.contains(name.toString())) {
            document.derived.insert(name.toString());
        }
    }
    return true;
}

QByteArray ThemeDocument::toJson() const {
    QByteArray out = "{\n";
    const auto field = [&out](const char* key, const QByteArray& value) {
        out += "  \"" + QByteArray(key) + "\": " + value + ",\n";
    };
    field("format", quoted(QStringLiteral("tandra-theme/1")));
    field("id", quoted(id));
    field("name", quoted(name));
    field("author", quoted(author));
    field("appearance", quoted(appearance));
    if (!extends.isEmpty()) {
        field("extends", quoted(extends));
    }
    if (followSystemAccent) {
        field("followSystemAccent", "true");
    }
    QStringList order;
    for (const QString& token : themeContract()) {
        if (tokens.contains(token)) {
            order.append(token);
        }
    }
    QStringList others;
    for (auto it = tokens.begin(); it != tokens.end(); ++it) {
        if (!themeContract().contains(it.key())) {
            others.append(it.key());
        }
    }
    std::sort(others.begin(), others.end());
    order += others;

    QStringList derivedInOrder;
    for (const QString& token : order) {
        if (derived.contains(token)) {
            derivedInOrder.append(token);
        }
    }
    bool stockVariant = false;
    QColor accent;
    if (parseColor(tokens.value(QLatin1String("color.accent")).toString(), accent)) {
        stockVariant =
            tokens.value(QLatin1String("color.accent.hover")).toString().compare(accentHoverVariant(accent), Qt::CaseInsensitive) == 0 ||
            tokens.value(QLatin1String("color.accent.pressed")).toString().compare(accentPressedVariant(accent), Qt::CaseInsensitive) == 0;
    }
    if (!derivedInOrder.isEmpty() || stockVariant) {
        QByteArrayList names;
        for (const QString& token : derivedInOrder) {
            names.append(quoted(token));
        }
        field("derived", "[" + names.join(", ") + "]");
    }
    out += "  \"tokens\": {";
    if (order.isEmpty()) {
        out += "}\n";
    } else {
        for (int i = 0; i < order.size(); ++i) {
            out += i == 0 ? "\n" : ",\n";
            out += "    " + quoted(order[i]) + ": " + compact(tokens.value(order[i]));
        }
        out += "\n  }\n";
    }
    out += "}\n";
    return out;
}

}  // namespace tandra
