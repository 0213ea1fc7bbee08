// Filling the style-sheet template: token values in the sheet's own forms, radii fitted to short
// elements, and the first bad placeholder refusing the whole sheet.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontDatabase>

#include "testing/qt_printers.h"
#include "theme/sheet/style_sheet_template.h"

namespace tandra {
namespace {

Theme sampleTheme() {
    Theme theme;
    theme.tokens.insert("color.accent", QColor("#0A84FF"));
    theme.tokens.insert("color.hover", QColor::fromRgbF(1, 1, 1, 0.045f));
    theme.tokens.insert("color.text", QColor("#EDEDF0"));
    theme.tokens.insert("radius.control", 6.0);
    theme.tokens.insert("radius.panel", 30.0);
    theme.tokens.insert("radius.small", 4.0);
    theme.tokens.insert("radius.negative", -3.0);
    theme.tokens.insert("space.m", 12.0);
    theme.tokens.insert("icon.stroke", 1.75);
    theme.tokens.insert("metric.big", 1234567.0);
    theme.tokens.insert("font.size.body", 13.0);
    theme.tokens.insert("font.size.caption", 11.0);
    theme.tokens.insert("metric.border", 1.0);
    theme.tokens.insert("space.xs", 4.0);
    theme.tokens.insert("metric.control-height", 28.0);
    return theme;
}

// The test program runs a GUI application: a copy of the theme whose line heights would not
// depend on it is checked through elements the table fixes.
TEST(StyleSheetTemplate, PlaceholdersAreFilledInTheSheetsOwnForms) {
    struct Case {
        const char* sheet;
        const char* filled;
    };
    const Case cases[] = {
        {"a { color: {{color.accent}}; }", "a { color: rgba(10, 132, 255, 255); }"},
        {"{{color.hover}}", "rgba(255, 255, 255, 11)"},
        {"{{radius.control}}", "6"},
        {"padding: {{space.m}}px", "padding: 12px"},
        {"{{icon.stroke}} {{metric.big}}", "1.75 1.23457e+06"},
        {"{{radius.small@checkbox}} {{radius.panel@checkbox}}", "4 8"},
        {"{{radius.panel@row}} {{radius.panel@logo}} {{radius.negative@row}}", "14 17 0"},
        {"{{radius.panel@control}}", "14"},
        {"{Color.Text} {{Color.Text}} {{ color.text }} {color.text} {{icon:close:color.text}}",
         "{Color.Text} {{Color.Text}} {{ color.text }} {color.text} {{icon:close:color.text}}"},
        {"no placeholders at all", "no placeholders at all"},
        // An element name in capitals is no placeholder at all.
        {"{{radius.small@Record}}", "{{radius.small@Record}}"},
    };
    const Theme theme = sampleTheme();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        QString error;
        EXPECT_EQ(fillStyleSheetTemplate(theme, QString::fromUtf8(c.sheet), error), c.filled);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    Theme flat = theme;
    flat.tokens.insert("metric.control-height", 0.0);
    QString error;
    EXPECT_EQ(fillStyleSheetTemplate(flat, "{{radius.panel@control}} {{radius.panel@bulk}}", error),
              "0 6");
}

TEST(StyleSheetTemplate, TheFirstBadPlaceholderRefusesTheSheet) {
    struct Case {
        const char* sheet;
        const char* error;
    };
    const Case cases[] = {
        {"{{color.accent}} {{color.nope}}",
         "stylesheet uses \"color.nope\", which the theme contract doesn't define"},
        {"{{color.nope@chip}}",
         "stylesheet uses \"color.nope\", which the theme contract doesn't define"},
        {"{{color.text@chip}}",
         "stylesheet fits \"color.text\" to \"chip\", which isn't a radius fitted to a known element"},
        {"{{radius.small@nothing}}",
         "stylesheet fits \"radius.small\" to \"nothing\", which isn't a radius fitted to a known "
         "element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        QString error = "earlier";
        const QString filled = fillStyleSheetTemplate(sampleTheme(), QString::fromUtf8(c.sheet), error);
        EXPECT_TRUE(filled.isNull());
        EXPECT_EQ(error, c.error);
    }
}

TEST(StyleSheetTemplate, ElementsFollowTheLineHeightOfTheThemeFont) {
    const Theme theme = sampleTheme();
    const int body = lineHeight(theme, "font.size.body");
    EXPECT_GT(body, 0);
    EXPECT_EQ(elementHeight(theme, "chip"), 2 + body + 6);
    EXPECT_EQ(elementHeight(theme, "record"), std::min(body, 12) + 4);
    EXPECT_EQ(elementHeight(theme, "popup"), 8 + 2 + 28);
    EXPECT_EQ(elementHeight(theme, "nothing"), -1);
    EXPECT_EQ(lineHeight(Theme{}, "font.size.body"), lineHeight(Theme{}, "missing"));
    const QString installed = QFontDatabase::families().value(0);
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(resolveFontFamily(installed), installed);
    EXPECT_FALSE(resolveFontFamily("No Such Family Anywhere").isEmpty());
}

}  // namespace
}  // namespace tandra
