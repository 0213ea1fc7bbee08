#pragma once
// The words of the appearance settings: how a theme is listed, and what following the system
// accent does for the active theme.

#include <QColor>
#include <QString>

#include "theme/engine/theme_list.h"

namespace tandra::appearance {

// "<name>    Dark  ·  Built in", a user theme's author last.
QString themeItemText(const ThemeSummary& theme);

struct AccentState {
    QColor systemAccent;  // invalid when the desktop sets none
    QString source;       // where the desktop's accent comes from
    bool themeFollows = false;
    bool switchOn = false;
    QColor themeAccent;   // the active theme's "color.accent" as resolved
    QString themeName;
};

// The rich-text caption under "Use system accent color".
QString accentCaption(const AccentState& state);

}  // namespace tandra::appearance
