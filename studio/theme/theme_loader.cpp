#include "theme/theme_loader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

#include <cmath>

namespace tandra {
namespace {

constexpr int kDeepestChain = 8;
constexpr int kDeepestReference = 16;

// One theme of a chain: its header and the tokens as its file writes them. The built-in theme
// ends a chain with no tokens of its own: its values are the defaults.
struct ThemeLayer {
    ThemeSummary header;
    QHash<QString, QJsonValue> tokens;
};

const QRegularExpression& referencePattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\{([a-z0-9.\-]+)\}\s*(?:@\s*([\d.]+)\s*(%)?)?$)"));
    return pattern;
}

QVariant builtInValue(const LoadedTheme& builtIn, const QString& name) {
    if (const auto colour = builtIn.colours.constFind(name); colour != builtIn.colours.cend()) {
        return *colour;
    }
    if (const auto number = builtIn.numbers.constFind(name); number != builtIn.numbers.cend()) {
        return double(*number);
    }
    if (const auto text = builtIn.texts.constFind(name); text != builtIn.texts.cend()) {
        return *text;
    }
    return {};
}

// Follows "extends" from `id`; false with one error when the chain can't be read.
bool readChain(const QString& id, const QHash<QString, QString>& paths, const LoadedTheme& builtIn,
               QList<ThemeLayer>& chain, QString& error) {
    QSet<QString> visited;
    QString current = id;
    while (true) {
        if (visited.contains(current)) {
            error = QStringLiteral("\"extends\" loops back to \"%1\"").arg(current);
            return false;
        }
        if (chain.size() >= kDeepestChain) {
            error = QStringLiteral("\"extends\" chain is deeper than %1 themes").arg(kDeepestChain);
            return false;
        }
        visited.insert(current);
        if (current == builtIn.header.id) {
            chain.append({builtIn.header, {}});
            return true;
        }
        const QString path = paths.value(current);
        if (path.isEmpty()) {
            error = current == id
                        ? QStringLiteral("no theme with id \"%1\"").arg(current)
                        : QStringLiteral("this theme is based on \"%1\", which isn't installed")
                              .arg(current);
            return false;
        }
        QByteArray bytes;
        ThemeLayer layer;
        if (!readThemeText(path, bytes, error) ||
            !parseThemeHeader(bytes, path, layer.header, error)) {
            return false;
        }
        const QJsonObject tokens = QJsonDocument::fromJson(bytes).object().value("tokens").toObject();
        for (auto it = tokens.begin(); it != tokens.end(); ++it) {
            layer.tokens.insert(it.key(), it.value());
        }
        chain.append(layer);
        if (layer.header.extends.isEmpty()) {
            return true;
        }
        current = layer.header.extends;
    }
}

// Resolves the merged tokens; a token that fails is left out and its error appended.
class TokenResolver {
  public:
    TokenResolver(const QHash<QString, QJsonValue>& merged, const LoadedTheme& builtIn,
                  QStringList& errors)
        : merged_(merged), builtIn_(builtIn), errors_(errors) {}

    bool resolve(const QString& name, int depth, QVariant& out) {
        if (depth > kDeepestReference) {
            fail(QStringLiteral("\"%1\": references nest too deeply (a loop?)").arg(name));
            return false;
        }
        const auto found = merged_.constFind(name);
        if (found == merged_.cend()) {
            const QVariant fallback = builtInValue(builtIn_, name);
            if (!fallback.isValid()) {
                fail(QStringLiteral("\"%1\" is not defined").arg(name));
                return false;
            }
            out = fallback;
            return true;
        }
        const QJsonValue& value = *found;
        if (value.isDouble()) {
            out = value.toDouble();
            return true;
        }
        if (!value.isString()) {
            fail(QStringLiteral("\"%1\": must be a string or a number").arg(name));
            return false;
        }
        const QString text = value.toString();
        const QRegularExpressionMatch reference = referencePattern().match(text.trimmed());
        if (reference.hasMatch()) {
            return resolveReference(name, reference, depth, out);
        }
        if (name.startsWith(QLatin1String("color."))) {
            QColor colour;
            if (!parseColor(text, colour)) {
                fail(QStringLiteral("\"%1\": \"%2\" isn't a color (use #RRGGBB, #RRGGBBAA, rgb() "
                                    "or rgba())")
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
        if (!resolve(reference.captured(1), depth + 1, inner)) {
            return false;  // the innermost failure has told
        }
        if (!reference.hasCaptured(2)) {
            out = inner;
            return true;
        }
        if (inner.typeId() != QMetaType::QColor) {
            fail(QStringLiteral("\"%1\": \"@ alpha\" only works on colors").arg(name));
            return false;
        }
        bool read = false;
        double factor = reference.captured(2).toDouble(&read);
        if (!read) {
            factor = 0;
        }
        if (reference.hasCaptured(3)) {
            factor /= 100;
        }
        if (factor < 0 || factor > 1) {
            fail(QStringLiteral("\"%1\": alpha must be 0..1 or 0%..100%").arg(name));
            return false;
        }
        QColor colour = inner.value<QColor>();
        colour.setAlpha(int(std::lround(colour.alpha() * factor)));
        out = colour;
        return true;
    }

    void fail(const QString& message) {
        if (!errors_.contains(message)) {
            errors_.append(message);
        }
    }

    const QHash<QString, QJsonValue>& merged_;
    const LoadedTheme& builtIn_;
    QStringList& errors_;
};

}  // namespace

ChainLoadResult loadTheme(const QString& id, const QHash<QString, QString>& paths,
                          const LoadedTheme& builtIn) {
    ChainLoadResult result;
    QList<ThemeLayer> chain;
    QString chainError;
    if (!readChain(id, paths, builtIn, chain, chainError)) {
        result.errors.append(chainError);
        return result;
    }
    QHash<QString, QJsonValue> merged;
    for (auto layer = chain.crbegin(); layer != chain.crend(); ++layer) {
        for (auto it = layer->tokens.cbegin(); it != layer->tokens.cend(); ++it) {
            merged.insert(it.key(), it.value());
        }
    }
    QStringList names = builtIn.colours.keys() + builtIn.numbers.keys() + builtIn.texts.keys();
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        names.append(it.key());
    }
    names.removeDuplicates();
    names.sort();  // the same errors in the same order at every load
    LoadedTheme& theme = result.theme;
    theme.header = chain.first().header;
    TokenResolver resolver(merged, builtIn, result.errors);
    for (const QString& name : names) {
        QVariant value;
        if (!resolver.resolve(name, 0, value)) {
            continue;
        }
        if (value.typeId() == QMetaType::QColor) {
            theme.colours.insert(name, value.value<QColor>());
        } else if (value.typeId() == QMetaType::Double) {
            theme.numbers.insert(name, int(std::lround(value.toDouble())));
        } else {
            theme.texts.insert(name, value.toString());
        }
    }
    result.ok = result.errors.isEmpty();
    return result;
}

}  // namespace tandra
