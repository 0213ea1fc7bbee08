// Grading a theme for legibility: the texts of a failing pair and of a status colour too close to
// the accent, and the report a loaded or broken theme gives.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "testing/qt_printers.h"
#include "theme/colour/colour.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/theme_checks.h"
#include "theme/engine/theme_list.h"
#include "theme/engine/theme_loader.h"

namespace tandra::checks {
namespace {

ThemeLoader loaderWithBuiltIns() {
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : builtInThemes())
        paths.insert(theme.id, theme.path);
    return ThemeLoader(paths);
}

QByteArray themeText(const QString& id, const QJsonObject& tokens) {
    return QJsonDocument(QJsonObject{{"format", "tandra-theme/1"}, {"id", id}, {"extends", "studio-dark"},
                                     {"tokens", tokens}})
        .toJson();
}

TEST(ThemeChecks, AFailingPairShowsItsRatioFlooredBesideTheOneItNeeds) {
    ContrastResult panels;
    panels.description = "Text on panels";
    panels.minimum = 4.5;
    panels.ratio = 4.4999;
    EXPECT_EQ(ratioText(4.4999), "4.49");
    EXPECT_EQ(ratioText(21), "21.00");
    EXPECT_EQ(resultLine(panels), "Text on panels: 4.49, needs 4.5");
    panels.minimum = 3;
    EXPECT_EQ(resultLine(panels), "Text on panels: 4.49, needs 3.0");
    EXPECT_EQ(warningLine({"color.live", "LIVE red", 12.345}),
              "LIVE red is too close to the accent (\u0394E 12.3, keep it above 20)");
}

TEST(ThemeChecks, StatusColoursNearTheAccentAreWarnedOfInTheirOrder) {
    const QColor accent(200, 30, 40);
    QHash<QString, QColor> colours{{"color.accent", accent},
                                   {"color.live", QColor(0, 200, 0)},
                                   {"color.danger", accent},
                                   {"color.warning", QColor(255, 190, 0)},
                                   {"color.success", QColor(205, 32, 42)}};
    const ColourLookup lookup = [&colours](const QString& token) { return colours.value(token, Qt::magenta); };
    QList<StatusWarning> warnings = statusVsAccent(lookup);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings.at(0).token, "color.danger");
    EXPECT_EQ(warnings.at(0).label, "Error red");
    EXPECT_DOUBLE_EQ(warnings.at(0).deltaE, 0);
    EXPECT_EQ(warnings.at(1).token, "color.success");
    EXPECT_LT(warnings.at(1).deltaE, 20);

    // A translucent accent is measured over black, as the status colours are.
    colours.insert("color.accent", QColor(200, 30, 40, 128));
    colours.insert("color.danger", colour::over(QColor(200, 30, 40, 128), Qt::black));
    warnings = statusVsAccent(lookup);
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_EQ(warnings.at(0).token, "color.danger");
    EXPECT_NEAR(warnings.at(0).deltaE, 0, 1e-9);
}

TEST(ThemeChecks, TheReportOfALoadedThemeAndOfOneThatDidNotLoad) {
    ThemeLoader loader = loaderWithBuiltIns();
    {
        SCOPED_TRACE("a built-in theme passes every pair");
        const QJsonObject report = checks::report(loader.load("studio-dark"));
        EXPECT_TRUE(report.value("ok").toBool()) << QJsonDocument(report).toJson().toStdString();
        EXPECT_EQ(report.value("pairs").toInt(), 36);
        EXPECT_EQ(report.value("theme").toString(), "studio-dark");
        EXPECT_EQ(report.value("appearance").toString(), "dark");
        EXPECT_TRUE(report.value("failures").toArray().isEmpty());
        EXPECT_EQ(report.keys(), (QStringList{"appearance", "failures", "ok", "pairs", "theme", "warnings"}));
    }
    {
        SCOPED_TRACE("grey tooltip text on a grey tooltip fails that pair only; a status like the accent warns");
        loader.setOverride("t", themeText("t", {{"color.tooltip.text", "#808080"},
                                                {"color.tooltip", "#7a7a7a"},
                                                {"color.warning", "{color.accent}"}}));
        const QJsonObject report = checks::report(loader.load("t"));
        EXPECT_FALSE(report.value("ok").toBool());
        EXPECT_EQ(report.value("pairs").toInt(), 36);
        const QJsonArray failures = report.value("failures").toArray();
        ASSERT_EQ(failures.size(), 1) << QJsonDocument(report).toJson().toStdString();
        EXPECT_TRUE(failures.at(0).toString().startsWith("Tooltip text: 1.")) << failures.at(0).toString().toStdString();
        EXPECT_TRUE(failures.at(0).toString().endsWith(", needs 4.5"));
        bool warned = false;
        for (const QJsonValue& warning : report.value("warnings").toArray()) {
            warned = warned || warning.toString().startsWith("Warning amber is too close to the accent (\u0394E 0.0");
        }
        EXPECT_TRUE(warned) << QJsonDocument(report).toJson().toStdString();
    }
    {
        SCOPED_TRACE("a theme that does not load");
        const QJsonObject report = checks::report(loader.load("no-such-theme"));
        EXPECT_EQ(report.keys(), (QStringList{"error", "ok"}));
        EXPECT_FALSE(report.value("ok").toBool());
        EXPECT_FALSE(report.value("error").toString().isEmpty());
    }
}

}  // namespace
}  // namespace tandra::checks
