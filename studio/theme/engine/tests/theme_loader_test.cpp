// Resolving themes: colour texts, the accessors, references, the "extends" chain, the loader's
// defaults and ranges, and the two built-in theme files.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "theme/colour/colour.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/theme.h"
#include "theme/engine/theme_contract.h"
#include "theme/engine/theme_list.h"
#include "theme/engine/theme_loader.h"

namespace tandra {
namespace {

QByteArray themeText(const QString& id, const QJsonObject& tokens, const QString& extends = {}) {
    QJsonObject object{{"format", "tandra-theme/1"}, {"id", id}, {"tokens", tokens}};
    if (!extends.isEmpty())
        object.insert("extends", extends);
    return QJsonDocument(object).toJson();
}

// A loader over the built-in themes and the themes of a test, held in memory.
ThemeLoader loaderWithBuiltIns() {
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : builtInThemes())
        paths.insert(theme.id, theme.path);
    return ThemeLoader(paths);
}

TEST(ThemeColourText, TheFormsAThemeMayWriteAndTheOnesItMayNot) {
    struct Case {
        const char* text;
        bool read;
        QRgb colour;  // as #AARRGGBB
    };
    const Case cases[] = {
        {"#1a9", true, 0xFF11AA99},
        {"#abc", true, 0xFFAABBCC},
        {"#ABCDEF80", true, 0x80ABCDEF},
        {" #abcdef ", true, 0xFFABCDEF},
        {"rgb(255, 0, 0)", true, 0xFFFF0000},
        {"rgba(0,0,0,0.5)", true, 0x80000000},
        {"rgb(0,0,0,0)", true, 0x00000000},
        {"rgba(1,2,3)", true, 0xFF010203},
        {"rgb(10.9,0,0)", true, 0xFF0A0000},
        {"#abcd", false, 0},
        {"abcdef", false, 0},
        {"RGB(1,2,3)", false, 0},
        {"rgb(-1,0,0)", false, 0},
        {"rgb(256,0,0)", false, 0},
        {"rgba(0,0,0,1.5)", false, 0},
        {"red", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QColor out(1, 2, 3, 4);
        EXPECT_EQ(parseColor(QString::fromUtf8(c.text), out), c.read);
        EXPECT_EQ(out.rgba(), c.read ? c.colour : qRgba(1, 2, 3, 4));
    }
}

TEST(ThemeValues, TheAccessorsOfEachKind) {
    Theme theme;
    theme.tokens.insert("color.accent", QColor(10, 132, 255, 200));
    theme.tokens.insert("radius.control", 7.5);
    theme.tokens.insert("space.m", -7.5);
    theme.tokens.insert("font.family", QStringLiteral("Inter"));
    theme.tokens.insert("metric.border", QStringLiteral("2.5"));
    const QColor magenta(0xFF, 0x00, 0xFF);
    EXPECT_EQ(theme.color("color.accent"), QColor(10, 132, 255, 200));
    EXPECT_EQ(theme.color("color.missing"), magenta);
    EXPECT_EQ(theme.color("radius.control"), magenta);
    EXPECT_FALSE(theme.color("font.family").isValid());
    EXPECT_EQ(theme.number("radius.control"), 8);
    EXPECT_EQ(theme.number("space.m"), -8);
    EXPECT_EQ(theme.number("metric.border"), 3);
    EXPECT_EQ(theme.number("missing"), 0);
    EXPECT_EQ(theme.number("font.family"), 0);
    EXPECT_DOUBLE_EQ(theme.numberF("radius.control"), 7.5);
    EXPECT_EQ(theme.string("missing"), QString());
    EXPECT_EQ(theme.string("font.family"), "Inter");
    EXPECT_EQ(theme.string("radius.control"), "7.5");
    EXPECT_EQ(theme.string("color.accent"), "#c80a84ff");
}

TEST(ThemeContract, SeventyTwoTokensInTheirKinds) {
    const QStringList& contract = themeContract();
    ASSERT_EQ(contract.size(), 72);
    EXPECT_EQ(contract.first(), "color.window");
    EXPECT_EQ(contract.indexOf("color.tooltip.text"), 41);
    EXPECT_EQ(contract.indexOf("font.family"), 42);
    EXPECT_EQ(contract.last(), "icon.stroke");
    EXPECT_EQ(contract.filter(QRegularExpression("^color\\.")).size(), 42);
    EXPECT_EQ(contract.filter(QRegularExpression("^metric\\.")).size(), 14);
    EXPECT_EQ(QSet<QString>(contract.begin(), contract.end()).size(), 72);
}

TEST(ThemeReferences, AlphaFactorsNestingAndKinds) {
    struct Case {
        const char* value;  // of color.selection in a theme based on studio-dark
        const char* error;  // empty when it resolves
        int alpha;
    };
    const Case cases[] = {
        {"{color.accent} @ 22%", "", 56},
        {"{color.accent} @ 0.22", "", 56},
        {"{color.accent}@0.22", "", 56},
        {"{color.accent} @ 100%", "", 255},
        {"{color.accent} @ 0%", "", 0},
        {"{color.accent}", "", 255},
        {"{color.accent} @ 150%", "\"color.selection\": alpha must be 0..1 or 0%..100%", 0},
        {"{color.accent} @ 1.5", "\"color.selection\": alpha must be 0..1 or 0%..100%", 0},
        {"{font.family} @ 50%", "\"color.selection\": \"@ alpha\" only works on colors", 0},
        {"{color.selection}", "\"color.selection\": references nest too deeply (a loop?)", 0},
        {"{Color.Text}", "\"color.selection\": \"{Color.Text}\" isn't a color (use #RRGGBB, "
                         "#RRGGBBAA, rgb() or rgba())", 0},
        {"{color.nowhere}", "\"color.nowhere\" is not defined", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ThemeLoader loader = loaderWithBuiltIns();
        loader.setOverride("t", themeText("t", {{"color.selection", c.value}}, "studio-dark"));
        const ThemeLoadResult result = loader.load("t");
        if (*c.error == 0) {
            EXPECT_TRUE(result.ok) << result.errors.join('\n').toStdString();
            EXPECT_EQ(result.theme.color("color.selection").rgb(), QColor("#E9C58B").rgb());
            EXPECT_EQ(result.theme.color("color.selection").alpha(), c.alpha);
        } else {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.errors, QStringList{c.error});
            EXPECT_FALSE(result.theme.tokens.contains("color.selection"));
        }
    }
}

TEST(ThemeReferences, TwoTokensThatReferToEachOtherAndValuesOfOtherKinds) {
    ThemeLoader loader = loaderWithBuiltIns();
    loader.setOverride("t", themeText("t",
                                      {{"color.text", "{color.divider}"},
                                       {"color.divider", "{color.text}"},
                                       {"color.live", 4},
                                       {"color.hover", "{radius.control}"},
                                       {"color.pressed", true},
                                       {"font.family", " Inter "},
                                       {"color.own.shade", "#102030"},
                                       {"color.border", "{color.own.shade} @ 50%"}},
                                      "studio-dark"));
    const ThemeLoadResult result = loader.load("t");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.errors.contains("\"color.text\": references nest too deeply (a loop?)"));
    EXPECT_TRUE(result.errors.contains("\"color.divider\": references nest too deeply (a loop?)"));
    EXPECT_TRUE(result.errors.contains("\"color.pressed\": must be a string or a number"));
    EXPECT_EQ(result.errors.size(), 3) << result.errors.join('\n').toStdString();
    // A number where a colour belongs reads as magenta without an error of its own.
    EXPECT_EQ(result.theme.color("color.live"), QColor(0xFF, 0x00, 0xFF));
    EXPECT_EQ(result.theme.color("color.hover"), QColor(0xFF, 0x00, 0xFF));
    EXPECT_EQ(result.theme.string("font.family"), " Inter ");
    EXPECT_EQ(result.theme.color("color.border"), QColor(0x10, 0x20, 0x30, 128));
    EXPECT_FALSE(result.theme.tokens.contains("color.own.shade"));
    EXPECT_EQ(result.warnings, QStringList{"unknown token \"color.own.shade\" (not used by the app; check "
                                           "the spelling)"});
}

TEST(ThemeChain, TheFatalProblemsOfTheChainEachGiveOneError) {
    struct Case {
        const char* name;
        QList<QPair<QString, QString>> themes;  // id, base
        const char* load;
        const char* error;
    };
    const Case cases[] = {
        {"itself", {{"a", "a"}}, "a", "\"extends\" loops back to \"a\""},
        {"two in a ring", {{"a", "b"}, {"b", "a"}}, "a", "\"extends\" loops back to \"a\""},
        {"unknown id", {}, "nope", "no theme with id \"nope\""},
        {"missing base", {{"a", "gone"}}, "a", "this theme is based on \"gone\", which isn't installed"},
        {"nine deep",
         {{"t1", "t2"}, {"t2", "t3"}, {"t3", "t4"}, {"t4", "t5"}, {"t5", "t6"}, {"t6", "t7"},
          {"t7", "t8"}, {"t8", "t9"}, {"t9", "studio-dark"}},
         "t1", "\"extends\" chain is deeper than 8 themes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThemeLoader loader = loaderWithBuiltIns();
        for (const auto& [id, base] : c.themes)
            loader.setOverride(id, themeText(id, {}, base));
        const ThemeLoadResult result = loader.load(c.load);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errors, QStringList{c.error});
        EXPECT_TRUE(result.theme.tokens.isEmpty());
    }
    // Eight themes, the requested one and studio-dark among them, still load.
    ThemeLoader loader = loaderWithBuiltIns();
    for (int i = 1; i <= 6; ++i)
        loader.setOverride(QStringLiteral("t%1").arg(i),
                           themeText(QStringLiteral("t%1").arg(i), {},
                                     i == 6 ? QStringLiteral("studio-dark")
                                            : QStringLiteral("t%1").arg(i + 1)));
    loader.setOverride("t0", themeText("t0", {}, "t1"));
    const ThemeLoadResult eight = loader.load("t0");
    EXPECT_TRUE(eight.ok) << eight.errors.join('\n').toStdString();
    QString path;
    loader.sourceText("t3", path);
    EXPECT_EQ(path, "t3.json");
}

TEST(ThemeChain, AHeaderTheReaderRefusesStopsTheLoad) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"format":"tandra-theme/2","id":"bad"})");
    file.close();
    const ThemeLoadResult result = ThemeLoader({{"bad", path}}).load("bad");
    EXPECT_EQ(result.errors, QStringList{path + ": \"format\" must be \"tandra-theme/1\""});
    const QString bundle = dir.filePath("shared.tandratheme");
    QFile bundleFile(bundle);
    ASSERT_TRUE(bundleFile.open(QIODevice::WriteOnly));
    bundleFile.write("PK");
    bundleFile.close();
    QString error;
    EXPECT_TRUE(readThemeFile(bundle, error).isEmpty());
    EXPECT_EQ(error, bundle + ": this build can't read theme bundles");
}

QJsonObject requiredOnly() {
    // Every token studio-dark sets that the loader has no default for.
    QFile file(":/themes/studio-dark.json");
    builtInThemes();
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject tokens = QJsonDocument::fromJson(file.readAll()).object().value("tokens").toObject();
    for (const char* defaulted :
         {"color.accent.strong", "color.warning.text", "color.danger.text",
          "metric.preview.min-width", "metric.preview.min-height", "metric.window.min-width",
          "metric.window.min-height"})
        tokens.remove(QLatin1String(defaulted));
    tokens.insert("color.selection", "#112233");
    tokens.insert("color.focus", "#445566");
    tokens.insert("color.preview.selection", "#778899");
    return tokens;
}

TEST(ThemeDefaults, TheTokensALoneThemeMayLeaveOut) {
    const QJsonObject tokens = requiredOnly();
    ASSERT_EQ(tokens.size(), 55);
    ThemeLoader loader;
    loader.setOverride("alone", themeText("alone", tokens));
    const ThemeLoadResult result = loader.load("alone");
    ASSERT_TRUE(result.ok) << result.errors.join('\n').toStdString();
    const Theme& theme = result.theme;
    EXPECT_EQ(theme.tokens.size(), 72);
    for (const char* borrower : {"color.surface.card", "color.dropdown", "color.field.focus"}) {
        EXPECT_EQ(theme.color(borrower), theme.color("color.surface.raised")) << borrower;
        EXPECT_EQ(result.fallbacks.value(borrower), "color.surface.raised");
    }
    EXPECT_EQ(theme.color("color.dropdown.border"), theme.color("color.border"));
    EXPECT_EQ(theme.color("color.accent.strong"), theme.color("color.accent"));
    EXPECT_EQ(theme.number("metric.preview.min-width"), 320);
    EXPECT_EQ(theme.number("metric.window.min-height.linux"), 0);
    // Danger's text reads better as a dark tint than white on studio-dark's light red.
    EXPECT_EQ(theme.color("color.danger.text").alpha(), 255);
    EXPECT_NE(theme.color("color.danger.text"), QColor(Qt::white));
    EXPECT_NEAR(colour::toOkLch(theme.color("color.danger.text")).lightness, 0.19, 0.005);
    EXPECT_EQ(result.origins.value("color.window"), "alone");
    EXPECT_FALSE(result.origins.contains("color.surface.card"));
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join('\n').toStdString();

    // With a danger text of its own, the warning text on orange is a dark tint of its hue.
    QJsonObject withDangerText = tokens;
    withDangerText.insert("color.danger.text", "#FFFFFF");
    ThemeLoader tinted;
    tinted.setOverride("alone", themeText("alone", withDangerText));
    const QColor warningText = tinted.load("alone").theme.color("color.warning.text");
    EXPECT_NEAR(colour::toOkLch(warningText).lightness, 0.19, 0.005);
    EXPECT_NEAR(colour::toOkLch(warningText).hue, colour::toOkLch(QColor("#FF7A00")).hue, 2.0);

    QJsonObject withoutWindow = tokens;
    withoutWindow.remove("color.window");
    ThemeLoader missing;
    missing.setOverride("alone", themeText("alone", withoutWindow));
    EXPECT_EQ(missing.load("alone").errors, QStringList{"\"color.window\" is not defined"});
}

TEST(ThemeDefaults, MinimumSizesOutsideTheirRangeAreClampedWithAWarning) {
    ThemeLoader loader = loaderWithBuiltIns();
    loader.setOverride("t", themeText("t",
                                      {{"metric.preview.min-width", 100},
                                       {"metric.window.min-width", 3000.5},
                                       {"metric.window.min-height", 0},
                                       {"metric.window.min-height.linux", 200}},
                                      "studio-dark"));
    const ThemeLoadResult result = loader.load("t");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.warnings,
              (QStringList{"\"metric.preview.min-width\": 100 is outside 160..960, so 160 is used",
                           "\"metric.window.min-width\": 3000.5 is outside 640..2560, so 2560 is used",
                           "\"metric.window.min-height.linux\": 200 is outside 360..1440, so 360 is used"}));
    EXPECT_EQ(result.theme.number("metric.preview.min-width"), 160);
    // A platform size borrowed from the clamped one is clamped too, without a second warning.
    EXPECT_EQ(result.theme.number("metric.window.min-width.macos"), 2560);
    EXPECT_EQ(result.theme.number("metric.window.min-height"), 0);
}

TEST(BuiltInThemes, BothResolveEveryTokenAndLightRestsOnDark) {
    const QList<ThemeSummary> themes = builtInThemes();
    ASSERT_EQ(themes.size(), 2);
    EXPECT_EQ(themes[0].id, "studio-dark");
    EXPECT_EQ(themes[0].name, "Studio Dark");
    EXPECT_EQ(themes[1].extends, "studio-dark");
    EXPECT_EQ(themes[1].appearance, "light");
    for (const ThemeSummary& theme : themes) {
        EXPECT_TRUE(theme.builtIn);
        EXPECT_TRUE(theme.followSystemAccent);
        EXPECT_EQ(theme.author, "Tandra Studio");
    }
    const ThemeLoader loader = loaderWithBuiltIns();
    const ThemeLoadResult dark = loader.load("studio-dark");
    ASSERT_TRUE(dark.ok) << dark.errors.join('\n').toStdString();
    EXPECT_TRUE(dark.warnings.isEmpty());
    EXPECT_EQ(dark.theme.tokens.size(), 72);
    EXPECT_EQ(dark.theme.color("color.window"), QColor("#0C0D0F"));
    EXPECT_EQ(dark.theme.color("color.selection"), QColor(0xE9, 0xC5, 0x8B, 56));
    EXPECT_EQ(dark.theme.color("color.danger.text"), QColor("#230C09"));
    EXPECT_DOUBLE_EQ(dark.theme.numberF("icon.stroke"), 1.75);
    EXPECT_EQ(dark.theme.string("font.family"), "Inter");

    const ThemeLoadResult light = loader.load("studio-light");
    ASSERT_TRUE(light.ok) << light.errors.join('\n').toStdString();
    EXPECT_EQ(light.theme.tokens.size(), 72);
    EXPECT_EQ(light.theme.color("color.window"), QColor("#E8E8EB"));
    EXPECT_EQ(light.theme.color("color.selection"), QColor(0xE9, 0xC5, 0x8B, 102));
    EXPECT_EQ(light.theme.color("color.warning.text"), QColor("#1D1406"));
    EXPECT_EQ(light.origins.value("color.warning.text"), "studio-dark");
    EXPECT_EQ(light.theme.number("font.size.body"), 13);
    EXPECT_EQ(light.theme.color("color.accent.strong"), QColor("#87621B"));
    // color.focus refers to the light theme's own strong accent.
    EXPECT_EQ(light.theme.color("color.focus"), QColor(0x87, 0x62, 0x1B, 217));
}

TEST(BuiltInThemes, AMisspeltTokenWarnsAndTheRightOneComesFromTheBase) {
    ThemeLoader loader = loaderWithBuiltIns();
    loader.setOverride("mine", themeText("mine", {{"color.txt", "#FFFFFF"}}, "studio-light"));
    const ThemeLoadResult result = loader.load("mine");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.warnings,
              QStringList{"unknown token \"color.txt\" (not used by the app; check the spelling)"});
    EXPECT_EQ(result.theme.color("color.text"), QColor("#1D1D1F"));
    EXPECT_EQ(result.origins.value("color.text"), "studio-light");
    EXPECT_EQ(result.theme.appearance, "dark");
}

}  // namespace
}  // namespace tandra
