#include "theme/engine/theme_loader.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QVariant>

#include <cmath>
#include <utility>

#include "theme/colour/colour.h"
#include "theme/engine/accent_family.h"
#include "theme/engine/contrast_refit.h"
#include "theme/engine/palette_draft.h"
#include "theme/engine/theme_contract.h"
#include "theme/engine/theme_list.h"

namespace tandra {
namespace {

constexpr int kDeepestChain = 8;
constexpr int kDeepestReference = 16;

QString loaderText(const char* source) {
    return QCoreApplication::translate("QObject", source);
}

const QRegularExpression& referencePattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\{([a-z0-9.\-]+)\}\s*(?:@\s*([\d.]+)\s*(%)?)?$)"));
    return pattern;
}

// One theme file of the chain while loading; index 0 is the requested theme.
struct ThemeLayer {
    ThemeSummary header;
    QHash<QString, QJsonValue> tokens;
    QSet<QString> derivedTokens;
    bool hasDerivedList = false;
};

// Resolves the merged raw table into the result's theme; keeps no state between loads.
class Resolver {
public:
    Resolver(const QHash<QString, QJsonValue>& merged, ThemeLoadResult& result)
        : merged_(merged), result_(result) {}

    bool resolveAll() {
        result_.errors.clear();
        result_.theme.tokens.clear();
        for (const QString& name : themeContract()) {
            QVariant value;
            if (resolveToken(name, 0, value))
                result_.theme.tokens.insert(name, value);
        }
        return result_.errors.isEmpty();
    }

    bool resolveToken(const QString& name, int depth, QVariant& out) {
        if (depth > kDeepestReference) {
            result_.errors.append(
                loaderText("\"%1\": references nest too deeply (a loop?)").arg(name));
            return false;
        }
        const auto found = merged_.constFind(name);
        if (found == merged_.cend()) {
            result_.errors.append(loaderText("\"%1\" is not defined").arg(name));
            return false;
        }
        if (found->isDouble()) {
            out = found->toDouble();
            return true;
        }
        if (!found->isString()) {
            result_.errors.append(loaderText("\"%1\": must be a string or a number").arg(name));
            return false;
        }
        const QString text = found->toString();
        const QRegularExpressionMatch reference = referencePattern().match(text.trimmed());
        if (reference.hasMatch())
            return resolveReference(name, reference, depth, out);
        if (name.startsWith(QLatin1String("color."))) {
            QColor colour;
            if (!parseColor(text, colour)) {
                result_.errors.append(
                    loaderText("\"%1\": \"%2\" isn't a color (use #RRGGBB, #RRGGBBAA, rgb() or "
                               "rgba())")
                        .arg(name, text));
                return false;
            }
            out = colour;
            return true;
        }
        out = text;
        return true;
    }

private:
    bool resolveReference(const QString& name, const QRegularExpressionMatch& reference,
                          int depth, QVariant& out) {
        QVariant inner;
        if (!resolveToken(reference.captured(1), depth + 1, inner))
            return false;
        if (!reference.hasCaptured(2)) {
            out = inner;
            return true;
        }
        if (inner.typeId() != QMetaType::QColor) {
            result_.errors.append(loaderText("\"%1\": \"@ alpha\" only works on colors").arg(name));
            return false;
        }
        bool read = false;
        double factor = reference.captured(2).toDouble(&read);
        if (!read)
            factor = 0;
        if (reference.hasCaptured(3))
            factor /= 100;
        if (factor < 0 || factor > 1) {
            result_.errors.append(loaderText("\"%1\": alpha must be 0..1 or 0%..100%").arg(name));
            return false;
        }
        QColor colour = inner.value<QColor>();
        colour.setAlpha(static_cast<int>(std::round(colour.alpha() * factor)));
        out = colour;
        return true;
    }

    const QHash<QString, QJsonValue>& merged_;
    ThemeLoadResult& result_;
};

struct Clamp {
    const char* token;
    int min;
    int max;
    bool zeroIsNone;
};

constexpr Clamp kClamps[] = {
    {"metric.preview.min-width", 160, 960, false},
    {"metric.preview.min-height", 90, 540, false},
    {"metric.window.min-width", 640, 2560, true},
    {"metric.window.min-height", 360, 1440, true},
    {"metric.window.min-width.macos", 640, 2560, true},
    {"metric.window.min-height.macos", 360, 1440, true},
    {"metric.window.min-width.windows", 640, 2560, true},
    {"metric.window.min-height.windows", 360, 1440, true},
    {"metric.window.min-width.linux", 640, 2560, true},
    {"metric.window.min-height.linux", 360, 1440, true},
};

}  // namespace

bool isTokenReference(const QString& text) {
    return referencePattern().match(text.trimmed()).hasMatch();
}

ThemeLoader::ThemeLoader(QHash<QString, QString> themePaths) : paths(std::move(themePaths)) {}

void ThemeLoader::setOverride(const QString& id, const QByteArray& text) {
    overrides.insert(id, text);
}

QByteArray ThemeLoader::sourceText(const QString& id, QString& path) const {
    path = paths.value(id);
    if (const auto found = overrides.constFind(id); found != overrides.cend()) {
        if (path.isEmpty())
            path = id + QStringLiteral(".json");
        return *found;
    }
    if (path.isEmpty())
        return {};
    QString dropped;
    return readThemeFile(path, dropped);
}

QJsonObject ThemeLoader::rawTokens(const QString& id) const {
    QString path;
    return QJsonDocument::fromJson(sourceText(id, path)).object().value(QLatin1String("tokens")).toObject();
}

ThemeLoadResult ThemeLoader::load(const QString& id) const {
    ThemeLoadResult result;

    QList<ThemeLayer> chain;
    QSet<QString> visited;
    QString current = id;
    while (true) {
        if (visited.contains(current)) {
            result.errors.append(loaderText("\"extends\" loops back to \"%1\"").arg(current));
            return result;
        }
        if (chain.size() >= kDeepestChain) {
            result.errors.append(
                loaderText("\"extends\" chain is deeper than %1 themes").arg(kDeepestChain));
            return result;
        }
        visited.insert(current);
        QString path;
        const QByteArray text = sourceText(current, path);
        if (path.isEmpty()) {
            result.errors.append(
                current == id
                    ? loaderText("no theme with id \"%1\"").arg(current)
                    : loaderText("this theme is based on \"%1\", which isn't installed").arg(current));
            return result;
        }
        ThemeLayer layer;
        QString headerError;
        if (!parseThemeHeader(text, path, layer.header, headerError)) {
            result.errors.append(headerError);
            return result;
        }
        const QJsonObject document = QJsonDocument::fromJson(text).object();
        const QJsonObject tokens = document.value(QLatin1String("tokens")).toObject();
        for (auto it = tokens.begin(); it != tokens.end(); ++it)
            layer.tokens.insert(it.key(), it.value());
        if (document.contains(QLatin1String("derived"))) {
            layer.hasDerivedList = true;
            for (const QJsonValue& name : document.value(QLatin1String("derived")).toArray())
                if (layer.tokens.contains(name.toString()))
                    layer.derivedTokens.insert(name.toString());
        }
        chain.append(layer);
        current = layer.header.extends;
        if (current.isEmpty())
            break;
    }

    QHash<QString, QJsonValue> merged;
    for (auto layer = chain.crbegin(); layer != chain.crend(); ++layer)
        for (auto it = layer->tokens.cbegin(); it != layer->tokens.cend(); ++it) {
            merged.insert(it.key(), it.value());
            result.origins.insert(it.key(), layer->header.id);
        }

    const ThemeSummary& own = chain.first().header;
    Theme& theme = result.theme;
    theme.id = own.id;
    theme.name = own.name;
    theme.author = own.author;
    theme.appearance = own.appearance;
    theme.extends = own.extends;
    theme.path = own.path;
    theme.builtIn = own.builtIn;
    theme.followSystemAccent = own.followSystemAccent;

    const QStringList& contract = themeContract();
    for (auto it = chain.first().tokens.cbegin(); it != chain.first().tokens.cend(); ++it)
        if (!contract.contains(it.key()))
            result.warnings.append(
                loaderText("unknown token \"%1\" (not used by the app; check the spelling)")
                    .arg(it.key()));

    const auto byDefault = [&](const QString& token, const QJsonValue& value,
                               const QString& borrows = {}) {
        if (merged.contains(token))
            return;
        merged.insert(token, value);
        if (!borrows.isEmpty())
            result.fallbacks.insert(token, borrows);
    };
    const auto reference = [](const QString& token) {
        return QJsonValue(QStringLiteral("{%1}").arg(token));
    };
    byDefault(QStringLiteral("color.accent.strong"), reference(QStringLiteral("color.accent")));
    for (const char* borrower : {"color.surface.card", "color.dropdown"})
        byDefault(QLatin1String(borrower), reference(QStringLiteral("color.surface.raised")),
                  QStringLiteral("color.surface.raised"));
    byDefault(QStringLiteral("color.dropdown.border"), reference(QStringLiteral("color.border")),
              QStringLiteral("color.border"));
    byDefault(QStringLiteral("color.field.focus"), reference(QStringLiteral("color.surface.raised")),
              QStringLiteral("color.surface.raised"));
    byDefault(QStringLiteral("metric.preview.min-width"), 320);
    byDefault(QStringLiteral("metric.preview.min-height"), 180);
    byDefault(QStringLiteral("metric.window.min-width"), 0);
    byDefault(QStringLiteral("metric.window.min-height"), 0);
    for (const char* side : {"width", "height"}) {
        const QString base = QStringLiteral("metric.window.min-%1").arg(QLatin1String(side));
        for (const char* platform : {"macos", "windows", "linux"})
            byDefault(QStringLiteral("metric.window.min-%1.%2")
                          .arg(QLatin1String(side), QLatin1String(platform)),
                      reference(base), base);
    }
    const bool warningTextAbsent = !merged.contains(QStringLiteral("color.warning.text"));
    byDefault(QStringLiteral("color.warning.text"), reference(QStringLiteral("color.live.text")));

    Resolver resolver(merged, result);
    const QColor black(Qt::black);
    if (resolver.resolveAll() && warningTextAbsent) {
        const QColor back = colour::over(theme.color(QStringLiteral("color.warning")), black);
        const colour::OkLch lch = colour::toOkLch(back);
        const QColor candidate = colour::fromOkLch({0.19, std::min(0.04, lch.chroma), lch.hue});
        if (colour::contrastRatio(candidate, back) >
            colour::contrastRatio(theme.color(QStringLiteral("color.live.text")), back))
            merged.insert(QStringLiteral("color.warning.text"), candidate.name().toUpper());
    }
    const bool dangerTextAbsent = !merged.contains(QStringLiteral("color.danger.text"));
    if (dangerTextAbsent)
        merged.insert(QStringLiteral("color.danger.text"), QStringLiteral("#FFFFFF"));
    if (resolver.resolveAll() && dangerTextAbsent) {
        const QColor back = colour::over(theme.color(QStringLiteral("color.danger")), black);
        const QColor text = colour::readableTextOn(back);
        if (text != QColor(Qt::white))
            merged.insert(QStringLiteral("color.danger.text"), text.name().toUpper());
    }

    // The theme's own accent family: values a child's accent made stale are derived again.
    const QString accentToken = QStringLiteral("color.accent");
    const auto layerIndexOf = [&chain](const QString& layerId) {
        for (int i = 0; i < chain.size(); ++i)
            if (chain[i].header.id == layerId)
                return i;
        return static_cast<int>(chain.size());
    };
    const auto appearanceOfSurface = [&theme, &black] {
        const QColor surface = colour::over(theme.color(QStringLiteral("color.surface")), black);
        return colour::luminance(surface) > 0.4 ? palette::Appearance::Light : palette::Appearance::Dark;
    };
    const ColourLookup lookup = [&theme](const QString& token) { return theme.color(token); };
    if (result.errors.isEmpty() && theme.tokens.contains(accentToken)) {
        const int accentLayer = layerIndexOf(result.origins.value(accentToken));
        QStringList stale;
        for (const char* name : {"color.accent.hover", "color.accent.pressed", "color.accent.text",
                                 "color.accent.strong", "color.preview.selection"}) {
            const QString token = QLatin1String(name);
            const auto origin = result.origins.constFind(token);
            if (origin == result.origins.cend())
                continue;
            const QJsonValue value = merged.value(token);
            if (value.isString() && isTokenReference(value.toString()))
                continue;
            if (layerIndexOf(*origin) > accentLayer)
                stale.append(token);
        }
        if (!stale.isEmpty()) {
            const QJsonObject family = palette::accentFamily(theme.color(accentToken), lookup,
                                                             appearanceOfSurface(), false);
            for (const QString& token : stale) {
                merged.insert(token, family.value(token));
                result.accentGenerated.insert(token);
            }
        }
    }
    // The desktop's accent for a theme that follows it.
    if (systemAccent.isValid() && theme.followSystemAccent && result.errors.isEmpty() &&
        resolver.resolveAll()) {
        const QJsonObject family = palette::accentFamily(systemAccent, lookup, appearanceOfSurface(), true);
        for (auto it = family.begin(); it != family.end(); ++it) {
            merged.insert(it.key(), it.value());
            result.accentGenerated.insert(it.key());
        }
        result.systemAccentApplied = true;
    }
    resolver.resolveAll();

    // Derived colours: those a nearer theme's change left without their contrast are fitted again.
    if (result.errors.isEmpty()) {
        QHash<QString, QColor> colours;
        QHash<QString, palette::TokenRef> references;
        for (const QString& token : themeContract()) {
            if (!token.startsWith(QLatin1String("color.")))
                continue;
            colours.insert(token, theme.color(token));
            const QJsonValue value = merged.value(token);
            if (!value.isString())
                continue;
            const QRegularExpressionMatch match = referencePattern().match(value.toString().trimmed());
            if (!match.hasMatch())
                continue;
            double alpha = 1;
            if (match.hasCaptured(2)) {
                alpha = match.captured(2).toDouble();
                if (match.hasCaptured(3))
                    alpha /= 100;
            }
            references.insert(token, {match.captured(1), alpha});
        }
        const auto definingLayer = [&](const QString& token) {
            const QString key = result.origins.contains(token) ? token : result.fallbacks.value(token);
            const auto origin = result.origins.constFind(key);
            return origin == result.origins.cend() ? static_cast<int>(chain.size()) : layerIndexOf(*origin);
        };
        const auto isStockAccentVariant = [&](int layer, const QString& token) {
            if (layer >= chain.size() || chain[layer].hasDerivedList)
                return false;
            const QJsonValue accent = chain[layer].tokens.value(accentToken);
            const QJsonValue own = chain[layer].tokens.value(token);
            QColor parsed;
            if (!accent.isString() || !own.isString() || !parseColor(accent.toString(), parsed))
                return false;
            const QString variant = token == QLatin1String("color.accent.hover") ? accentHoverVariant(parsed)
                                                                                 : accentPressedVariant(parsed);
            return own.toString().trimmed().compare(variant, Qt::CaseInsensitive) == 0;
        };
        QSet<QString>& derived = result.derived;
        const auto pairMembers = [](const ContrastPair& pair) {
            QStringList members{pair.foreground, pair.background};
            if (!pair.beneath.isEmpty())
                members.append(pair.beneath);
            return members;
        };
        for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
            const QString& t = it.key();
            const int idx = definingLayer(t);
            bool isDerived = idx == chain.size() || result.accentGenerated.contains(t) ||
                             (idx < chain.size() && chain[idx].derivedTokens.contains(t)) ||
                             ((t == QLatin1String("color.accent.hover") || t == QLatin1String("color.accent.pressed")) &&
                              isStockAccentVariant(idx, t));
            if (!isDerived && idx > 0) {
                for (const ContrastPair& pair : contrastPairs()) {
                    if (pair.minimum <= 0)
                        continue;
                    const QStringList members = pairMembers(pair);
                    if (!members.contains(t))
                        continue;
                    for (const QString& m : members)
                        if (m != t && definingLayer(m) < idx)
                            isDerived = true;
                    if (isDerived)
                        break;
                }
                if (!isDerived && references.contains(t) && definingLayer(references.value(t).token) < idx)
                    isDerived = true;
            }
            if (isDerived)
                derived.insert(t);
        }
        for (bool added = true; added;) {
            added = false;
            for (const ContrastPair& pair : contrastPairs()) {
                if (pair.minimum <= 0)
                    continue;
                const QStringList members = pairMembers(pair);
                for (const QString& a : members) {
                    if (derived.contains(a) || definingLayer(a) == 0)
                        continue;
                    for (const QString& other : members)
                        if (other != a && derived.contains(other)) {
                            derived.insert(a);
                            added = true;
                            break;
                        }
                }
            }
        }
        const QHash<QString, palette::Fitted> fitted = palette::refit(colours, references, derived);
        if (!fitted.isEmpty()) {
            for (auto it = fitted.cbegin(); it != fitted.cend(); ++it) {
                merged.insert(it.key(), it->text);
                result.refitted.insert(it.key());
            }
            resolver.resolveAll();
        }
    }

    for (const Clamp& clamp : kClamps) {
        const QString token = QLatin1String(clamp.token);
        const auto found = theme.tokens.find(token);
        if (found == theme.tokens.end())
            continue;
        const double v = found->toDouble();
        if (clamp.zeroIsNone && v == 0)
            continue;
        const double c = v > clamp.max ? clamp.max : (v < clamp.min ? clamp.min : v);
        if (c == v)
            continue;
        if (!result.fallbacks.contains(token))
            result.warnings.append(loaderText("\"%1\": %2 is outside %3..%4, so %5 is used")
                                       .arg(token)
                                       .arg(v)
                                       .arg(clamp.min)
                                       .arg(clamp.max)
                                       .arg(c));
        *found = c;
    }

    result.errors.removeDuplicates();
    result.ok = result.errors.isEmpty();
    return result;
}

}  // namespace tandra
