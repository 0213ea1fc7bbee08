#pragma once
// A theme graded for legibility: the status colours too close to the accent to tell apart, the
// one-line texts of a pair's result and of a warning, and the report of a loaded theme that Theme
// Studio and the gallery's developer check show.

#include <QJsonObject>
#include <QList>
#include <QString>

#include "theme/engine/palette_draft.h"
#include "theme/engine/token_catalogue.h"

namespace tandra {

struct Theme;
struct ThemeLoadResult;

namespace checks {

struct StatusWarning {
    QString token;
    QString label;   // translated
    double deltaE = 0;
};

// The status colours ("color.live", "color.danger", "color.warning", "color.success", in that
// order) whose CIEDE2000 difference to the accent, each over black, is below 20.
QList<StatusWarning> statusVsAccent(const ColourLookup& lookup);
QList<StatusWarning> statusVsAccent(const Theme& theme);

// Floored to two decimals ("4.49" for 4.4999), so a failing pair never shows the value it needs.
QString ratioText(double ratio);
// "<label>: <ratio>, needs <needed with one decimal>".
QString resultLine(const ContrastResult& result);
// "<label> is too close to the accent (ΔE <one decimal>, keep it above 20)".
QString warningLine(const StatusWarning& warning);

// {"ok", "error"} for a theme that didn't load; else "ok" (no pair fails), "theme",
// "appearance", "pairs", "failures" (the failing pairs' lines) and "warnings" (the status
// warnings' lines, then the load's own warnings).
QJsonObject report(const ThemeLoadResult& loaded);

}  // namespace checks
}  // namespace tandra
