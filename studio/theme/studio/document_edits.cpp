#include "theme/studio/document_edits.h"

#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "theme/engine/palette_draft.h"
#include "theme/engine/theme.h"
#include "theme/engine/theme_ids.h"

namespace tandra {
namespace {

const QString kAccent = QStringLiteral("color.accent");
const QString kAccentHover = QStringLiteral("color.accent.hover");
const QString kAccentPressed = QStringLiteral("color.accent.pressed");

}  // namespace

void setDocumentToken(ThemeDocument& document, const QString& name, const QJsonValue& value) {
    if (value.isNull() || value.isUndefined()) {
        document.tokens.remove(name);
    } else {
        document.tokens.insert(name, value);
    }
    document.derived.remove(name);
    QColor accent;
    if (name != kAccent || !value.isString() || !parseColor(value.toString(), accent))
        return;
    const struct {
        const QString& token;
        QString (*variant)(const QColor&);
    } variants[] = {{kAccentHover, accentHoverVariant}, {kAccentPressed, accentPressedVariant}};
    for (const auto& variant : variants) {
        if (document.tokens.contains(variant.token) && !document.derived.contains(variant.token))
            continue;
        document.tokens.insert(variant.token, variant.variant(accent));
        document.derived.insert(variant.token);
    }
}

ThemeDocument newThemeDocument(const Theme& active, const QString& namePattern,
                               const std::function<bool(const QString&)>& taken) {
    ThemeDocument document;
    document.name = applyNamePattern(active.name, namePattern);
    document.id = uniqueThemeId(document.name, taken);
    document.appearance = active.appearance;
    document.extends = active.id;
    return document;
}

bool themeIdTaken(const QString& id, const QString& folder, const QList<ThemeSummary>& themes) {
    if (QFileInfo::exists(folder + QLatin1Char('/') + id + QStringLiteral(".json")) ||
        QFileInfo::exists(folder + QLatin1Char('/') + id))
        return true;
    for (const ThemeSummary& theme : themes) {
        if (theme.id == id)
            return true;
    }
    return false;
}

QString proposedThemeId(const ThemeDocument& document, const QList<ThemeSummary>& themes) {
    QSet<QString> builtIns;
    QHash<QString, QString> names;
    for (const ThemeSummary& theme : themes) {
        if (theme.builtIn)
            builtIns.insert(theme.id);
        names.insert(theme.id, theme.name);
    }
    return uniqueThemeId(document.name, [&](const QString& candidate) {
        if (candidate == document.id)
            return false;
        return builtIns.contains(candidate) ||
               (names.contains(candidate) && names.value(candidate) != document.name);
    });
}

}  // namespace tandra
