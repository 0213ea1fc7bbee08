#pragma once
// The editable form of one theme file: its header and its tokens exactly as written, references and
// all, and the one writer of theme-file text, in the fixed layout every theme the program saves has.

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "theme/engine/theme_loader.h"

namespace tandra {

struct ThemeRebase;

struct ThemeDocument {
    QString id;
    QString name;
    QString author;
    QString appearance = QStringLiteral("dark");
    QString extends;
    bool followSystemAccent = false;
    QJsonObject tokens;
    QSet<QString> derived;

    // False with the header reader's one message, the document left as it was.
    static bool fromJson(const QByteArray& bytes, ThemeDocument& document, QString& error);
    // The header lines, the "derived" line when it says something, then the tokens: the contract's
    // in its order, then the others by name.
    QByteArray toJson() const;

    // The document based on `base` instead, looking the same: what it inherited from its old base
    // and the new one lacks is carried into it (accent colours derived again for a new accent,
    // values frozen where it would change or fail). Choosing the old base again right after, with
    // no edit between, gives the document back as it was.
    static ThemeRebase rebased(const ThemeDocument& document, const QString& base, ThemeLoader loader,
                               const std::optional<ThemeRebase>& previous);
    // The document with every user theme of its chain folded in, so that it rests on a built-in
    // theme or on nothing; the document unchanged with one message in `error` when that fails.
    static ThemeDocument forExport(const ThemeDocument& document, const QHash<QString, QString>& installed,
                                   const QSet<QString>& builtIns, QString& error);
};

struct ThemeRebase {
    ThemeDocument document;
    QJsonObject carried;
    QString previousBase;
    QJsonObject previousTokens;
    QSet<QString> previousDerived;
    QStringList restored;
};

// The token a value refers to; empty for a value that is no reference.
QString referenceTarget(const QJsonValue& value);
// A resolved value as a document writes it: a colour as "#RRGGBB" or "#RRGGBBAA", a number as a
// number, anything else as its text.
QJsonValue tokenJsonValue(const QVariant& value);
// The contract tokens, in its order, whose resolved values differ between the two loads.
QStringList changedTokens(const ThemeLoadResult& before, const ThemeLoadResult& after);

}  // namespace tandra
