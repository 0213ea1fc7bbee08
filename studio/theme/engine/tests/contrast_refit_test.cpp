// Derived colours that lost their contrast are fitted again: the re-fit's steps one by one on
// hand-made colour tables, and the loader choosing which colours of a chain count as derived.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "testing/qt_printers.h"
#include "theme/colour/colour.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/contrast_refit.h"
#include "theme/engine/palette_draft.h"
#include "theme/engine/theme_contract.h"
#include "theme/engine/theme_loader.h"

namespace tandra {
namespace {

using palette::TokenRef;

// Every colour of the contract in the built-in dark theme, with some replaced.
QHash<QString, QColor> darkColours(const QHash<QString, QColor>& replaced = {}) {
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : builtInThemes())
        paths.insert(theme.id, theme.path);
    const Theme dark = ThemeLoader(paths).load("studio-dark").theme;
    QHash<QString, QColor> colours;
    for (const QString& token : themeContract())
        if (token.startsWith("color."))
            colours.insert(token, replaced.value(token, dark.color(token)));
    return colours;
}

double ratioOf(const char* foreground, const char* background, const QHash<QString, QColor>& colours,
               const QHash<QString, palette::Fitted>& fitted) {
    const ColourLookup lookup = [&](const QString& token) {
        return fitted.contains(token) ? fitted.value(token).color : colours.value(token);
    };
    for (const ContrastPair& pair : contrastPairs())
        if (pair.foreground == QLatin1String(foreground) && pair.background == QLatin1String(background))
            return contrastPairRatio(pair, lookup);
    return 0;
}

TEST(ContrastRefit, OnlyDerivedTokensThatFailAreGivenNewValues) {
    const QHash<QString, QColor> failing = darkColours({{"color.text", QColor("#202020")}});
    EXPECT_TRUE(palette::refit(failing, {}, {}).isEmpty()) << "nothing derived";
    EXPECT_TRUE(palette::refit(darkColours(), {}, {"color.text", "color.live.text"}).isEmpty())
        << "the dark theme's colours pass";
    const QHash<QString, palette::Fitted> fitted = palette::refit(failing, {}, {"color.text"});
    ASSERT_EQ(fitted.keys(), QStringList{"color.text"});
    EXPECT_GE(ratioOf("color.text", "color.surface", failing, fitted), 4.55);
    EXPECT_EQ(fitted.value("color.text").text, palette::hexColorText(fitted.value("color.text").color));
}

TEST(ContrastRefit, TheStepsOfTheRepair) {
    // A ready-made text colour: white on the live colour.
    {
        const auto colours = darkColours({{"color.live.text", QColor("#808080")}});
        const auto fitted = palette::refit(colours, {}, {"color.live.text"});
        EXPECT_EQ(fitted.value("color.live.text").text, "#FFFFFF");
    }
    // A more transparent selection, one percent at a time; the text stays.
    {
        const auto colours = darkColours({{"color.accent", QColor("#FFFFFF")}, {"color.surface", QColor("#101010")},
                                          {"color.text", QColor("#FFFFFF")}});
        QHash<QString, QColor> withSelection = colours;
        QColor selection(Qt::white);
        selection.setAlphaF(0.9f);
        withSelection.insert("color.selection", selection);
        const QHash<QString, TokenRef> refs{{"color.selection", {"color.accent", 0.9}}};
        const auto fitted = palette::refit(withSelection, refs, {"color.selection", "color.text"});
        ASSERT_TRUE(fitted.contains("color.selection"));
        EXPECT_FALSE(fitted.contains("color.text"));
        const QString text = fitted.value("color.selection").text;
        ASSERT_TRUE(text.startsWith("{color.accent} @ ")) << text.toStdString();
        const int percent = text.mid(17).chopped(1).toInt();
        EXPECT_LT(percent, 89);
        EXPECT_GE(percent, 4);
        EXPECT_EQ(fitted.value("color.selection").color.alpha(), qRound(255 * percent / 100.0));
    }
    // A more opaque hover, five percent at a time, "{token}" at the whole.
    const struct {
        const char* text;
        const char* expected;
    } hovers[] = {{"#555555", "{color.accent} @ 80%"}, {"#707070", "{color.accent}"}};
    for (const auto& c : hovers) {
        auto colours = darkColours({{"color.accent", QColor("#FFFFFF")}, {"color.window", QColor("#000000")},
                                    {"color.accent.text", QColor(c.text)}, {"color.accent.pressed", QColor("#FFFFFF")}});
        QColor hover(Qt::white);
        hover.setAlphaF(0.7f);
        colours.insert("color.accent.hover", hover);
        const auto fitted =
            palette::refit(colours, {{"color.accent.hover", {"color.accent", 0.7}}}, {"color.accent.hover"});
        EXPECT_EQ(fitted.value("color.accent.hover").text, c.expected) << c.text;
    }
    // A status colour darkens for a light card without turning grey.
    {
        const auto colours = darkColours({{"color.surface.card", QColor("#FFFFFF")}});
        const auto fitted = palette::refit(colours, {}, {"color.success"});
        ASSERT_TRUE(fitted.contains("color.success"));
        const QColor success = fitted.value("color.success").color;
        EXPECT_GE(ratioOf("color.success", "color.surface.card", colours, fitted), 4.55);
        const double startChroma = colour::toOkLch(QColor("#30D158")).chroma;
        EXPECT_GE(colour::toOkLch(success).chroma, std::min(0.5 * startChroma, 0.08) - 1e-9);
    }
    // A translucent colour keeps its alpha, written as the last two digits.
    {
        QColor secondary("#303036");
        secondary.setAlpha(200);
        const auto colours = darkColours({{"color.text.secondary", secondary}});
        const auto fitted = palette::refit(colours, {}, {"color.text.secondary"});
        ASSERT_TRUE(fitted.contains("color.text.secondary"));
        EXPECT_EQ(fitted.value("color.text.secondary").color.alpha(), 200);
        EXPECT_TRUE(fitted.value("color.text.secondary").text.endsWith("C8"));
        EXPECT_EQ(fitted.value("color.text.secondary").text.size(), 9);
    }
}

QByteArray chainTheme(const QString& id, const QJsonObject& tokens, const QString& extends,
                     const QStringList& derived = {}) {
    QJsonObject object{{"format", "tandra-theme/1"}, {"id", id}, {"tokens", tokens}, {"extends", extends}};
    if (!derived.isEmpty())
        object.insert("derived", QJsonArray::fromStringList(derived));
    return QJsonDocument(object).toJson();
}

ThemeLoader loaderOver(const QList<QPair<QString, QByteArray>>& themes) {
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : builtInThemes())
        paths.insert(theme.id, theme.path);
    ThemeLoader loader(paths);
    for (const auto& [id, text] : themes)
        loader.setOverride(id, text);
    return loader;
}

TEST(DerivedColours, WhatAChildChangedIsFittedInItsBase) {
    // The base lists its panel text as derived; the child makes the panels light.
    ThemeLoader loader = loaderOver({
        {"base", chainTheme("base", {{"color.text", "#EDEDF0"}}, "studio-dark", {"color.text"})},
        {"child", chainTheme("child",
                             {{"color.window", "#F0F0F0"}, {"color.surface", "#E0E0E0"},
                              {"color.surface.raised", "#FFFFFF"}, {"color.surface.sunken", "#E8E8E8"},
                              {"color.surface.overlay", "#FFFFFF"}},
                             "base")},
    });
    ThemeLoadResult result = loader.load("child");
    ASSERT_TRUE(result.ok) << result.errors.join('\n').toStdString();
    EXPECT_TRUE(result.derived.contains("color.text"));
    EXPECT_TRUE(result.refitted.contains("color.text"));
    EXPECT_GE(colour::contrastRatio(result.theme.color("color.text"), result.theme.color("color.surface")), 4.5);

    // A background the base set by hand becomes derived when the child sets its text.
    loader = loaderOver({{"child", chainTheme("child", {{"color.text", "#808080"}}, "studio-dark")}});
    result = loader.load("child");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.derived.contains("color.surface"));
    EXPECT_FALSE(result.derived.contains("color.text")) << "the child's own choice";

    // A base colour made of the accent is derived once the child changes the accent.
    loader = loaderOver({
        {"base", chainTheme("base", {{"color.selection", "{color.accent} @ 22%"}}, "studio-dark")},
        {"child", chainTheme("child", {{"color.accent", "#0A84FF"}}, "base")},
    });
    result = loader.load("child");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.derived.contains("color.selection"));

    // The built-in themes load as written.
    for (const char* id : {"studio-dark", "studio-light"}) {
        result = loaderOver({}).load(id);
        ASSERT_TRUE(result.ok);
        EXPECT_TRUE(result.refitted.isEmpty()) << id;
    }
}

TEST(DerivedColours, AStockHoverIsDerivedOnlyWithoutADerivedList) {
    const QColor accent("#0A84FF");
    const QString hover = accentHoverVariant(accent);
    EXPECT_EQ(hover, colour::fromOkLch({colour::toOkLch(accent).lightness + 0.04, colour::toOkLch(accent).chroma,
                                        colour::toOkLch(accent).hue})
                         .name()
                         .toUpper());
    for (const bool listed : {false, true}) {
        ThemeLoader loader = loaderOver({{"mine", chainTheme("mine",
                                                            {{"color.accent", accent.name()},
                                                             {"color.accent.hover", hover.toLower()}},
                                                            "studio-dark", listed ? QStringList{"color.focus"} : QStringList{})}});
        const ThemeLoadResult result = loader.load("mine");
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.derived.contains("color.accent.hover"), !listed);
    }
}

}  // namespace
}  // namespace tandra
