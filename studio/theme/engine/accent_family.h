#pragma once
// The eight tokens that follow a theme's accent colour, computed from one accent for a dark or a
// light theme against the contrast pairs, and the choice of an accent among a picture's colours.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include "theme/engine/palette_draft.h"

namespace tandra::palette {

// "color.accent", its hover, pressed, text and strong forms, the selection, the focus ring and
// the preview's selection outline, in this order.
const QStringList& accentFamilyTokens();

// The eight tokens' values for a theme file: "#RRGGBB" texts or references to the accent. The
// rest of the theme's colours come from `colorOf`. With `fitAccent` the accent's lightness may
// move until its text reads on it.
QJsonObject accentFamily(const QColor& accent, const ColourLookup& colorOf, Appearance appearance,
                         bool fitAccent);

// One main colour of a picture and the share of the picture it stands for.
struct MainColor {
    QColor color;
    double share = 0;
};
// The colourful main colour covering most of the picture; "#0A84FF" for none.
QColor pickAccent(const QList<MainColor>& colours);

}  // namespace tandra::palette
