#pragma once
// The shared machinery of the code that derives colours: the 36 contrast pairs the theme must
// meet, a working store of token colours and the texts a theme file will hold for them, its
// acceptance test against the pairs, and the lightness walk that places a token until it passes.

#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

#include "theme/colour/colour.h"

namespace tandra {

struct ContrastPair {
    QString foreground;
    QString background;
    QString beneath;  // under a translucent background; empty for none
    double minimum = 0;
    QString description;  // translated
};

// The 36 pairs, in their fixed order.
const QList<ContrastPair>& contrastPairs();

using ColourLookup = std::function<QColor(const QString& token)>;
// The pair's ratio with its background composited over what lies beneath, over the window, over black.
double contrastPairRatio(const ContrastPair& pair, const ColourLookup& lookup);

// The accent with its OkLch lightness raised by 0.04 (hover) or lowered by 0.05 (pressed), as
// "#RRGGBB" in upper case.
QString accentHoverVariant(const QColor& accent);
QString accentPressedVariant(const QColor& accent);

namespace palette {

enum class Appearance { Dark = 0, Light = 1 };

// "#RRGGBB" for an opaque colour, else "rgba(r, g, b, a)" with a of at most three significant digits.
QString tokenColorText(const QColor& colour);

struct Draft {
    QHash<QString, QColor> colors;
    QHash<QString, QString> values;

    void set(const QString& token, const QColor& colour);
    // The target takes the source's colour, its alpha times `percent` / 100 below 100.
    void ref(const QString& target, const QString& source, int percent);
    void overlay(const QString& token, bool dark, double alpha);
    void setText(const QString& token, const QString& text);
    QJsonObject toJson() const;
    // Every pair with a positive minimum that names a touched token, and whose colours the
    // draft holds with "color.window", reaches its minimum plus 0.05.
    bool passes(const QSet<QString>& touched) const;
};

// From `start`, 0.0025 of lightness at a time (at most 400 colours), the first colour `accepts`
// takes; white (lighter) or black when none does.
QColor walkLightness(const colour::OkLch& start, bool lighter, const std::function<bool(const QColor&)>& accepts);
// The token placed in the draft at the first lightness from `start` the draft passes with.
QColor place(Draft& draft, const QString& token, const colour::OkLch& start, bool lighter);

}  // namespace palette
}  // namespace tandra
