#include "theme/appearance/appearance_texts.h"

#include <QCoreApplication>
#include <QStringList>

namespace tandra::appearance {
namespace {

QString accentSwatch(const QColor& colour) {
    const QString name = colour.name(QColor::HexRgb);
    return QStringLiteral("<span style=\"color:%1\">●</span>&nbsp;%2").arg(name, name.toUpper());
}

}  // namespace

QString themeItemText(const ThemeSummary& theme) {
    QStringList parts;
    parts << (theme.appearance == QLatin1String("light")
                  ? QCoreApplication::translate("tandra::AppearanceDialog", "Light")
                  : QCoreApplication::translate("tandra::AppearanceDialog", "Dark"));
    parts << (theme.builtIn
                  ? QCoreApplication::translate("tandra::AppearanceDialog", "Built in")
                  : QCoreApplication::translate("tandra::AppearanceDialog", "Your theme"));
    if (!theme.builtIn && !theme.author.isEmpty())
        parts << theme.author;
    return QStringLiteral("%1    %2").arg(theme.name, parts.join(QStringLiteral("  ·  ")));
}

QString accentCaption(const AccentState& state) {
    if (!state.systemAccent.isValid())
        return QCoreApplication::translate(
            "tandra::AppearanceDialog",
            "Your computer doesn't set an accent color, so themes keep their own "
            "(champagne, in Studio's).");
    const QString accent = accentSwatch(state.systemAccent);
    const QString themeName = state.themeName.toHtmlEscaped();
    if (!state.themeFollows)
        return QCoreApplication::translate(
                   "tandra::AppearanceDialog",
                   "Your accent is %1. %2 keeps its own accent: a theme takes yours when it's made "
                   "to (Theme Studio › System accent).")
            .arg(accent, themeName);
    if (!state.switchOn)
        return QCoreApplication::translate("tandra::AppearanceDialog",
                                           "Your accent is %1. Turn this on and %2 uses it in "
                                           "place of champagne, following "
                                           "it as it changes.")
            .arg(accent, themeName);
    const QString source = state.source.toHtmlEscaped();
    if ((state.themeAccent.rgb() & 0xFFFFFFu) == (state.systemAccent.rgb() & 0xFFFFFFu))
        return QCoreApplication::translate(
                   "tandra::AppearanceDialog",
                   "Using your accent, %1, from %2. Its hover, pressed and text colors are made to "
                   "match and stay readable.")
            .arg(accent, source);
    return QCoreApplication::translate(
               "tandra::AppearanceDialog",
               "Using your accent, %1, from %2, as %3 so the text on it reads. Its hover and "
               "pressed colors are made to match.")
        .arg(accent, source, accentSwatch(state.themeAccent));
}

}  // namespace tandra::appearance
