#pragma once
// A theme id turned into a resolved theme: the "extends" chain followed to its root, the tokens
// of its themes merged (the nearest wins), the loader's defaults added for tokens a theme may leave
// out, references such as "{color.accent} @ 40%" resolved and the window and preview minimums
// kept in range. Fatal problems are errors, everything else warnings.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "theme/engine/theme.h"

namespace tandra {

struct ThemeLoadResult {
    bool ok = false;
    Theme theme;
    // Token to the id of the nearest theme whose file sets it.
    QHash<QString, QString> origins;
    QSet<QString> accentGenerated;
    // Token to the token whose value it borrows because no theme of the chain sets it.
    QHash<QString, QString> fallbacks;
    QSet<QString> derived;
    QSet<QString> refitted;
    bool systemAccentApplied = false;
    QStringList errors;
    QStringList warnings;
};

class ThemeLoader {
public:
    explicit ThemeLoader(QHash<QString, QString> paths = {});

    // A theme held in memory (a document, a draft under preview) wins over its file.
    void setOverride(const QString& id, const QByteArray& text);
    // The text of theme `id` and, in `path`, where it comes from (empty when nowhere).
    QByteArray sourceText(const QString& id, QString& path) const;
    ThemeLoadResult load(const QString& id) const;
    // The "tokens" object of theme `id`'s text as written, unchecked; empty when there is none.
    QJsonObject rawTokens(const QString& id) const;

    QHash<QString, QString> paths;
    QHash<QString, QByteArray> overrides;
    // Valid only while the system accent is followed.
    QColor systemAccent;
};

// The reference form of a token value: "{token}" with an optional "@ 0.4" or "@ 40%".
bool isTokenReference(const QString& text);

}  // namespace tandra
