// The colours derived from one accent: the draft's texts and acceptance test, the lightness walk,
// the eight accent-family tokens against published cases, the accent picked from a picture, and the
// loader deriving a family that a child's accent made stale or that the desktop's accent brings.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "testing/qt_printers.h"
#include "theme/engine/accent_family.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/palette_draft.h"
#include "theme/engine/theme_loader.h"

namespace tandra {
namespace {

ThemeLoader familyLoader() {
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : builtInThemes())
        paths.insert(theme.id, theme.path);
    return ThemeLoader(paths);
}

QByteArray familyTheme(const QString& id, const QJsonObject& tokens, const QString& extends,
                     bool follows = false) {
    QJsonObject object{{"format", "tandra-theme/1"}, {"id", id}, {"tokens", tokens}, {"extends", extends},
                       {"followSystemAccent", follows}};
    return QJsonDocument(object).toJson();
}

Theme builtIn(const char* id) {
    return familyLoader().load(QLatin1String(id)).theme;
}

TEST(PaletteDraft, TextsReferencesAndTheAcceptanceMargin) {
    EXPECT_EQ(palette::tokenColorText(QColor("#0a84ff")), "#0A84FF");
    EXPECT_EQ(palette::tokenColorText(QColor(10, 20, 30, 89)), "rgba(10, 20, 30, 0.349)");
    palette::Draft draft;
    draft.overlay("color.hover", true, 0.045);
    EXPECT_EQ(draft.values.value("color.hover"), "rgba(255, 255, 255, 0.045)");
    draft.set("color.accent", QColor(0x0A, 0x84, 0xFF));
    draft.ref("color.selection", "color.accent", 22);
    EXPECT_EQ(draft.values.value("color.selection"), "{color.accent} @ 22%");
    EXPECT_EQ(draft.colors.value("color.selection").alpha(), 56);
    draft.setText("color.focus", " {color.accent} ");
    EXPECT_EQ(draft.values.value("color.focus"), "{color.accent}");
    draft.setText("color.live", "no colour");
    EXPECT_FALSE(draft.values.contains("color.live"));
    EXPECT_EQ(draft.toJson().value("color.accent").toString(), "#0A84FF");

    // Text on a tooltip: a pair counts only once both its colours and the window are there.
    palette::Draft pair;
    pair.set("color.tooltip.text", QColor(Qt::white));
    EXPECT_TRUE(pair.passes({"color.tooltip.text"}));
    pair.set("color.window", QColor(Qt::black));
    // White on #757575 measures 4.6; on #777777 4.48; on #767676 4.54, under 4.5 + 0.05.
    const struct {
        const char* background;
        bool passes;
    } cases[] = {{"#757575", true}, {"#767676", false}, {"#777777", false}};
    for (const auto& c : cases) {
        pair.set("color.tooltip", QColor(c.background));
        EXPECT_EQ(pair.passes({"color.tooltip"}), c.passes) << c.background;
        EXPECT_TRUE(pair.passes({"color.text"})) << "a pair no touched token names does not count";
    }
}

TEST(PaletteDraft, PlacingWalksTheLightnessUntilTheDraftPasses) {
    palette::Draft draft;
    draft.set("color.window", QColor("#0C0D0F"));
    draft.set("color.tooltip", QColor("#2A2B30"));
    const colour::OkLch start = colour::toOkLch(QColor("#F2F2F5"));
    EXPECT_EQ(palette::place(draft, "color.tooltip.text", start, true), colour::fromOkLch(start))
        << "a start that passes is kept";
    const QColor placed = palette::place(draft, "color.tooltip.text", colour::toOkLch(QColor("#303035")), true);
    EXPECT_GE(colour::contrastRatio(placed, QColor("#2A2B30")), 4.55);
    EXPECT_EQ(draft.colors.value("color.tooltip.text"), placed);
    draft.set("color.tooltip", QColor(Qt::white));
    EXPECT_EQ(palette::place(draft, "color.tooltip.text", colour::toOkLch(QColor("#F0F0F0")), true), QColor(Qt::white))
        << "nothing lighter passes on white";
    EXPECT_EQ(draft.colors.value("color.tooltip.text"), QColor(Qt::white));
}

TEST(AccentFamily, TheEightTokensOfPublishedAccents) {
    const Theme dark = builtIn("studio-dark");
    const Theme light = builtIn("studio-light");
    const ColourLookup darkColours = [&](const QString& token) { return dark.color(token); };
    const ColourLookup lightColours = [&](const QString& token) { return light.color(token); };
    const struct {
        const char* accent;
        bool lightTheme;
        bool fit;
        const char* expectAccent;
        const char* hover;
        const char* pressed;
        const char* text;
    } cases[] = {
        {"#0A84FF", false, false, "#0A84FF", "#3691FF", "#0077E9", "#071425"},
        {"#0A84FF", true, false, "#0A84FF", "#007BF1", "#0071DE", "#071425"},
        {"#0A84FF", false, true, "#288CFF", "#4699FF", "#007DF3", "#071425"},
        {"#FFCC00", false, true, "#FFCC00", nullptr, nullptr, "#1A1300"},
        {"#FFCC00", true, true, "#FFCC00", nullptr, nullptr, "#1A1300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.accent) + (c.lightTheme ? " light" : " dark") + (c.fit ? " fitted" : ""));
        const QJsonObject family =
            palette::accentFamily(QColor(c.accent), c.lightTheme ? lightColours : darkColours,
                                  c.lightTheme ? palette::Appearance::Light : palette::Appearance::Dark, c.fit);
        EXPECT_EQ(QStringList(family.keys()).size(), 8);
        for (const QString& token : palette::accentFamilyTokens())
            EXPECT_TRUE(family.value(token).isString()) << token.toStdString();
        EXPECT_EQ(family.value("color.accent").toString(), c.expectAccent);
        if (c.hover != nullptr) {
            EXPECT_EQ(family.value("color.accent.hover").toString(), c.hover);
            EXPECT_EQ(family.value("color.accent.pressed").toString(), c.pressed);
        }
        EXPECT_EQ(family.value("color.accent.text").toString(), c.text);
        EXPECT_TRUE(family.value("color.selection").toString().startsWith("{color.accent} @ "));
        EXPECT_TRUE(family.value("color.focus").toString().startsWith("{color.accent.strong}"));
    }

    // A translucent accent is made opaque first; every colour text is opaque.
    const QJsonObject translucent =
        palette::accentFamily(QColor(10, 132, 255, 128), darkColours, palette::Appearance::Dark, false);
    EXPECT_EQ(translucent.value("color.accent").toString(), QColor(5, 66, 128).name().toUpper());
}

TEST(AccentFamily, TheAccentOfAPicturesMainColours) {
    using palette::MainColor;
    EXPECT_EQ(palette::pickAccent({}), QColor("#0A84FF"));
    EXPECT_EQ(palette::pickAccent({{QColor("#808080"), 0.9}, {QColor("#FF3B30"), 0.02}, {QColor("#0A84FF"), 0.08}}),
              QColor("#0A84FF"))
        << "the grey and the small red are filtered out";
    EXPECT_EQ(palette::pickAccent({{QColor("#808080"), 0.6}, {QColor("#8A7A7A"), 0.4}}), QColor("#8A7A7A"))
        << "greys only: the most colourful by share";
    EXPECT_EQ(palette::pickAccent({{QColor("#FF0000"), 0.02}, {QColor("#FF0000"), 0.02}}), QColor("#FF0000"));
}

TEST(AccentFamily, TheLoaderDerivesWhatAChildsAccentMadeStale) {
    const QJsonObject baseTokens{{"color.accent", "#E9C58B"},       {"color.accent.hover", "#F1D19D"},
                                 {"color.accent.pressed", "#DAB478"}, {"color.accent.text", "#1D1406"},
                                 {"color.preview.selection", "#E9C58B"}};
    const struct {
        const char* what;
        QJsonObject childTokens;
        QStringList generated;
    } cases[] = {
        {"the accent alone", {{"color.accent", "#0A84FF"}},
         {"color.accent.hover", "color.accent.pressed", "color.accent.text", "color.preview.selection"}},
        {"its own hover", {{"color.accent", "#0A84FF"}, {"color.accent.hover", "#123456"}},
         {"color.accent.pressed", "color.accent.text", "color.preview.selection"}},
        {"no new accent", {{"color.accent.hover", "#123456"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ThemeLoader loader = familyLoader();
        loader.setOverride("base", familyTheme("base", baseTokens, "studio-dark"));
        loader.setOverride("child", familyTheme("child", c.childTokens, "base"));
        const ThemeLoadResult result = loader.load("child");
        ASSERT_TRUE(result.ok) << result.errors.join('\n').toStdString();
        QStringList generated(result.accentGenerated.begin(), result.accentGenerated.end());
        generated.sort();
        QStringList expected = c.generated;
        expected.sort();
        EXPECT_EQ(generated, expected);
        if (c.childTokens.contains("color.accent.hover")) {
            EXPECT_EQ(result.theme.color("color.accent.hover"), QColor("#123456")) << "its own value stays";
        } else if (!c.generated.isEmpty()) {
            EXPECT_EQ(result.theme.color("color.accent.hover"), QColor("#3691FF"));
            EXPECT_EQ(result.theme.color("color.accent.text"), QColor("#071425"));
        }
    }
    // A reference to the accent follows it without being derived.
    ThemeLoader loader = familyLoader();
    loader.setOverride("child", familyTheme("child", {{"color.accent", "#0A84FF"}}, "studio-dark"));
    const ThemeLoadResult result = loader.load("child");
    EXPECT_FALSE(result.accentGenerated.contains("color.preview.selection"));
    EXPECT_EQ(result.theme.color("color.preview.selection"), QColor("#0A84FF"));
}

TEST(AccentFamily, TheDesktopsAccentReplacesTheWholeFamilyOfAThemeThatFollowsIt) {
    for (const bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "follows" : "does not follow");
        ThemeLoader loader = familyLoader();
        loader.setOverride("mine", familyTheme("mine", {}, "studio-dark", follows));
        loader.systemAccent = QColor("#FFCC00");
        const ThemeLoadResult result = loader.load("mine");
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.systemAccentApplied, follows);
        EXPECT_EQ(result.accentGenerated.size(), follows ? 8 : 0);
        EXPECT_EQ(result.theme.color("color.accent"), follows ? QColor("#FFCC00") : QColor("#E9C58B"));
        if (follows) {
            EXPECT_EQ(result.theme.color("color.accent.text"), QColor("#1A1300"));
        }
    }
}

}  // namespace
}  // namespace tandra
