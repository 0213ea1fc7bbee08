#include "theme/engine/theme_document.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

#include "theme/colour/colour.h"
#include "theme/engine/accent_family.h"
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

namespace tandra {
namespace {

bool differs(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::QColor && b.typeId() == QMetaType::QColor) {
        return a.value<QColor>().rgba() != b.value<QColor>().rgba();
    }
    return a != b;
}

QString upperHex(const QColor& colour) {
    QString text = colour.name(QColor::HexRgb).toUpper();
    if (colour.alpha() != 255) {
        text += QStringLiteral("%1").arg(colour.alpha(), 2, 16, QLatin1Char('0')).toUpper();
    }
    return text;
}

}  // namespace

QString referenceTarget(const QJsonValue& value) {
    static const QRegularExpression pattern(QStringLiteral(R"(^\{([a-z0-9.\-]+)\}\s*(?:@\s*([\d.]+)\s*(%)?)?$)"));
    if (!value.isString()) {
        return {};
    }
    const QRegularExpressionMatch match = pattern.match(value.toString().trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

QJsonValue tokenJsonValue(const QVariant& value) {
    if (value.typeId() == QMetaType::QColor) {
        return upperHex(value.value<QColor>());
    }
    if (value.typeId() == QMetaType::Double) {
        return value.toDouble();
    }
    return value.toString();
}

QStringList changedTokens(const ThemeLoadResult& before, const ThemeLoadResult& after) {
    QStringList changed;
    for (const QString& token : themeContract()) {
        const auto a = before.theme.tokens.constFind(token);
        const auto b = after.theme.tokens.constFind(token);
        const bool inA = a != before.theme.tokens.cend();
        const bool inB = b != after.theme.tokens.cend();
        if (!inA && !inB) {
            continue;
        }
        if (inA != inB || differs(*a, *b)) {
            changed.append(token);
        }
    }
    return changed;
}

ThemeRebase ThemeDocument::rebased(const ThemeDocument& doc, const QString& base, ThemeLoader loader,
                                   const std::optional<ThemeRebase>& previous) {
    ThemeRebase result;
    result.document = doc;
    result.document.extends = base;
    if (base == doc.extends) {
        return result;
    }
    result.previousBase = doc.extends;
    result.previousTokens = doc.tokens;
    result.previousDerived = doc.derived;
    loader.systemAccent = QColor();
    const QString& id = doc.id;
    const auto loadDocument = [&](const ThemeDocument& document) {
        ThemeLoader copy = loader;
        copy.setOverride(id, document.toJson());
        return copy.load(id);
    };

    if (previous && !previous->carried.isEmpty() && previous->document.id == id && previous->previousBase == base &&
        previous->document.extends == doc.extends && previous->document.tokens == doc.tokens) {
        ThemeDocument candidate = previous->document;
        candidate.tokens = previous->previousTokens;
        candidate.derived = previous->previousDerived;
        candidate.extends = base;
        if (loadDocument(candidate).ok) {
            result.document = candidate;
            result.restored = previous->carried.keys();
            return result;
        }
    }

    const ThemeLoadResult before = loadDocument(doc);
    if (!before.ok) {
        return result;
    }
    ThemeDocument bare = result.document;
    bare.tokens = QJsonObject();
    const ThemeLoadResult baseOnly = loadDocument(bare);
    const auto setByNewBase = [&](const QString& n) {
        const QString origin = baseOnly.origins.value(n);
        return !origin.isEmpty() && origin != id;
    };
    const auto setByOldChain = [&](const QString& n) {
        const auto origin = before.origins.constFind(n);
        return origin != before.origins.cend() && *origin != id;
    };
    const auto carriable = [&](const QString& n) {
        return !n.isEmpty() && !result.document.tokens.contains(n) && !setByNewBase(n) && setByOldChain(n);
    };
    QStringList work;
    for (const QString& token : themeContract()) {
        if (carriable(token)) {
            work.append(token);
        }
    }
    QStringList keys = result.document.tokens.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        const QString target = referenceTarget(result.document.tokens.value(key));
        if (carriable(target)) {
            work.append(target);
        }
    }
    QHash<QString, QJsonObject> raw;
    while (!work.isEmpty()) {
        const QString n = work.takeFirst();
        if (!carriable(n)) {
            continue;
        }
        QJsonValue old;
        if (before.accentGenerated.contains(n)) {
            old = tokenJsonValue(before.theme.tokens.value(n));
        } else {
            const QString origin = before.origins.value(n);
            if (!raw.contains(origin)) {
                raw.insert(origin, loader.rawTokens(origin));
            }
            old = raw.value(origin).value(n);
            if (old.isUndefined() && before.theme.tokens.contains(n)) {
                old = tokenJsonValue(before.theme.tokens.value(n));
            }
        }
        if (old.isUndefined()) {
            continue;
        }
        result.document.tokens.insert(n, old);
        result.carried.insert(n, old);
        if (before.derived.contains(n)) {
            result.document.derived.insert(n);
        }
        const QString target = referenceTarget(old);
        if (carriable(target)) {
            work.append(target);
        }
    }
    ThemeLoadResult after = loadDocument(result.document);

    const QString accentToken = QStringLiteral("color.accent");
    if (after.ok && setByNewBase(accentToken) && !result.document.tokens.contains(accentToken) &&
        after.theme.color(accentToken).rgba() != before.theme.color(accentToken).rgba()) {
        QStringList taken;
        for (const char* name : {"color.accent.hover", "color.accent.pressed", "color.accent.text",
                                 "color.accent.strong", "color.preview.selection"}) {
            const QString token = QLatin1String(name);
            if (result.carried.contains(token) && referenceTarget(result.carried.value(token)).isEmpty()) {
                taken.append(token);
            }
        }
        if (!taken.isEmpty()) {
            const Theme& theme = after.theme;
            const QColor surface = colour::over(theme.color(QStringLiteral("color.surface")), QColor(Qt::black));
            const palette::Appearance appearance =
                colour::luminance(surface) > 0.4 ? palette::Appearance::Light : palette::Appearance::Dark;
            const QJsonObject family = palette::accentFamily(
                theme.color(accentToken), [&theme](const QString& token) { return theme.color(token); }, appearance,
                false);
            for (const QString& token : taken) {
                if (family.contains(token)) {
                    result.document.tokens.insert(token, family.value(token));
                    result.carried.insert(token, family.value(token));
                    result.document.derived.insert(token);
                }
            }
            after = loadDocument(result.document);
        }
    }

    for (int round = 0; round < 3; ++round) {
        QStringList names;
        if (base.isEmpty()) {
            names = after.ok ? changedTokens(before, after) : themeContract();
        } else if (after.ok) {
            break;
        } else {
            names = result.carried.keys();
        }
        bool changed = false;
        for (const QString& n : names) {
            if (!before.theme.tokens.contains(n) || doc.tokens.contains(n)) {
                continue;
            }
            const QJsonValue v = tokenJsonValue(before.theme.tokens.value(n));
            if (result.document.tokens.value(n) != v) {
                result.document.tokens.insert(n, v);
                result.carried.insert(n, v);
                if (before.derived.contains(n)) {
                    result.document.derived.insert(n);
                }
                changed = true;
            }
        }
        if (!changed) {
            break;
        }
        after = loadDocument(result.document);
    }
    return result;
}

ThemeDocument ThemeDocument::forExport(const ThemeDocument& doc, const QHash<QString, QString>& installed,
                                       const QSet<QString>& builtIns, QString& error) {
    error.clear();
    ThemeDocument copy = doc;
    if (doc.extends.isEmpty() || builtIns.contains(doc.extends)) {
        return copy;
    }
    QSet<QString> visited{doc.id};
    QHash<QString, QJsonObject> collected;
    QString current = doc.extends;
    while (true) {
        if (builtIns.contains(current)) {
            break;
        }
        if (visited.contains(current)) {
            error = QStringLiteral("\"extends\" loops back to \"%1\"").arg(current);
            return doc;
        }
        if (visited.size() > 8) {
            error = QStringLiteral("\"extends\" chain is deeper than 8 themes");
            return doc;
        }
        visited.insert(current);
        if (!installed.contains(current)) {
            error = QStringLiteral("This theme is based on \"%1\", which isn't installed.").arg(current);
            return doc;
        }
        QString readError;
        const QByteArray bytes = readThemeFile(installed.value(current), readError);
        ThemeDocument base;
        if (bytes.isEmpty() || !ThemeDocument::fromJson(bytes, base, readError)) {
            error = QStringLiteral("Couldn't read \"%1\", the theme this one is based on: %2").arg(current, readError);
            return doc;
        }
        collected.insert(current, base.tokens);
        current = base.extends;
        if (current.isEmpty()) {
            break;
        }
    }
    ThemeLoader loader(installed);
    loader.setOverride(doc.id, doc.toJson());
    const ThemeLoadResult loaded = loader.load(doc.id);
    if (!loaded.ok) {
        error = loaded.errors.join(QStringLiteral("; "));
        return doc;
    }
    for (auto it = loaded.origins.cbegin(); it != loaded.origins.cend(); ++it) {
        const QString& n = it.key();
        const QString& origin = it.value();
        if (origin == doc.id || !collected.contains(origin)) {
            continue;
        }
        if (loaded.accentGenerated.contains(n)) {
            copy.tokens.insert(n, upperHex(loaded.theme.color(n)));
        } else {
            copy.tokens.insert(n, collected.value(origin).value(n));
        }
        if (loaded.derived.contains(n)) {
            copy.derived.insert(n);
        }
    }
    copy.extends = builtIns.contains(current) ? current : QString();
    QHash<QString, QString> builtInPaths;
    for (const QString& builtIn : builtIns) {
        if (installed.contains(builtIn)) {
            builtInPaths.insert(builtIn, installed.value(builtIn));
        }
    }
    ThemeLoader check(builtInPaths);
    check.setOverride(copy.id, copy.toJson());
    const ThemeLoadResult checked = check.load(copy.id);
    if (!checked.ok) {
        error = checked.errors.join(QStringLiteral("; "));
        return doc;
    }
    return copy;
}

}  // namespace tandra
