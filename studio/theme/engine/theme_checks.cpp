#include "theme/engine/theme_checks.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <cmath>

#include "theme/colour/colour.h"
#include "theme/engine/theme.h"
#include "theme/engine/theme_loader.h"

namespace tandra::checks {

namespace {

constexpr double kStatusDistance = 20;

struct StatusRow {
    QString token;
    QString label;
};

const QList<StatusRow>& statusRows() {
    static const QList<StatusRow> rows = [] {
        struct Row {
            const char* token;
            const char* label;
        };
        static const Row table[] = {
            {"color.live", QT_TRANSLATE_NOOP("ThemeChecks", "LIVE red")},
            {"color.danger", QT_TRANSLATE_NOOP("ThemeChecks", "Error red")},
            {"color.warning", QT_TRANSLATE_NOOP("ThemeChecks", "Warning amber")},
            {"color.success", QT_TRANSLATE_NOOP("ThemeChecks", "Success green")},
        };
        QList<StatusRow> list;
        for (const Row& row : table) {
            list.append({QLatin1String(row.token), QCoreApplication::translate("ThemeChecks", row.label)});
        }
        return list;
    }();
    return rows;
}

ColourLookup lookupOf(const Theme& theme) {
    return [&theme](const QString& token) { return theme.color(token); };
}

}  // namespace

QList<StatusWarning> statusVsAccent(const ColourLookup& lookup) {
    const QColor black(Qt::black);
    const colour::Lab accent = colour::toLab(colour::over(lookup(QStringLiteral("color.accent")), black));
    QList<StatusWarning> warnings;
    for (const StatusRow& row : statusRows()) {
        const double distance = colour::deltaE2000(colour::toLab(colour::over(lookup(row.token), black)), accent);
        if (distance < kStatusDistance) {
            warnings.append({row.token, row.label, distance});
        }
    }
    return warnings;
}

QList<StatusWarning> statusVsAccent(const Theme& theme) {
    return statusVsAccent(lookupOf(theme));
}

QString ratioText(double ratio) {
    return QString::number(std::floor(ratio * 100) / 100, 'f', 2);
}

QString resultLine(const ContrastResult& result) {
    return QCoreApplication::translate("ThemeChecks", "%1: %2, needs %3")
        .arg(result.description, ratioText(result.ratio), QString::number(result.minimum, 'f', 1));
}

QString warningLine(const StatusWarning& warning) {
    return QCoreApplication::translate("ThemeChecks", "%1 is too close to the accent (ΔE %2, keep it above %3)")
        .arg(warning.label, QString::number(warning.deltaE, 'f', 1), QString::number(kStatusDistance, 'f', 0));
}

QJsonObject report(const ThemeLoadResult& loaded) {
    if (!loaded.ok) {
        return {{"ok", false}, {"error", loaded.errors.join(QStringLiteral("; "))}};
    }
    const QList<ContrastResult> results = contrast(loaded.theme);
    QJsonArray failures;
    for (const ContrastResult& result : results) {
        if (!result.passes) {
            failures.append(resultLine(result));
        }
    }
    QJsonArray warnings;
    for (const StatusWarning& warning : statusVsAccent(loaded.theme)) {
        warnings.append(warningLine(warning));
    }
    for (const QString& warning : loaded.warnings) {
        warnings.append(warning);
    }
    return {{"ok", failures.isEmpty()},
            {"theme", loaded.theme.id},
            {"appearance", loaded.theme.appearance},
            {"pairs", static_cast<int>(results.size())},
            {"failures", failures},
            {"warnings", warnings}};
}

}  // namespace tandra::checks
