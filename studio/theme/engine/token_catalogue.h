#pragma once
// Where a user sees each token and contrast pair: the contrast pairs measured on a theme, the
// tokens' names, descriptions, kinds and editor ranges in their groups, and a fixed catalogue of
// 43 screen areas with the tokens they are drawn with and the pairs they show, for the theme
// editor to point at.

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

enum class TokenKind : int { Color = 0, Number = 1, Font = 2 };

// A token's translated label and description, and how Theme Studio edits it: a number within
// `minimum` and `maximum` in steps of `step` with `decimals` decimals (0, 0, 1, 0 for the others).
struct TokenInfo {
    QString name;
    QString label;
    QString description;
    TokenKind kind = TokenKind::Color;
    double minimum = 0;
    double maximum = 0;
    double step = 1;
    int decimals = 0;
};

struct TokenGroup {
    QString title;
    QList<TokenInfo> tokens;
};

// Every token of the contract once, in eight groups, in the order Theme Studio shows them;
// translated at the first use.
const QList<TokenGroup>& tokenGroups();
// The entry of exactly that name (case counts), or an empty entry.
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
