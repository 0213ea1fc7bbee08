#pragma once
// Where a user sees each token and contrast pair: the contrast pairs measured on a theme, the token
// descriptions, and a fixed catalogue of 43 screen areas with the tokens they are drawn with and the
// pairs they show, for the theme editor to point at.

#include <QList>
#include <QString>
#include <QStringList>

#include "theme/engine/palette_draft.h"
#include "theme/engine/theme.h"

namespace tandra {

namespace checks {

// One contrast pair measured.
struct ContrastResult {
    QString foreground;
    QString background;
    QString beneath;
    double minimum = 0;
    QString description;
    double ratio = 0;
    bool passes = false;
};

// Every pair, in order, measured with `lookup`.
QList<ContrastResult> contrastWith(const ColourLookup& lookup);
QList<ContrastResult> contrast(const Theme& theme);

// The pair's untranslated key: "color.text on color.selection over color.surface", with " (mark)"
// for a mark that is not text.
QString pairKey(const ContrastResult& result);

}  // namespace checks

// A token's translated label and description and the heading it is grouped under.
struct TokenInfo {
    QString name;
    QString label;
    QString description;
    QString group;
};
// Empty fields for a token the table does not describe.
TokenInfo tokenInfo(const QString& token);

struct TokenArea {
    QString key;
    QString title;
    QStringList tokens;
    QStringList pairs;
};

const QList<TokenArea>& tokenAreas();
QStringList areasUsingToken(const QString& token);
QStringList areasShowingPair(const checks::ContrastResult& result);
// "Change %1, or %2 behind it", or "Change %1" when the background has no label of its own.
QString changeHint(const checks::ContrastResult& result);

}  // namespace tandra
