// Reference texts as Theme Studio reads and writes them, checked against how the theme engine
// resolves the same texts, and the provenance caption of a token.

#include <gtest/gtest.h>

#include <QJsonObject>

#include "testing/qt_printers.h"
#include "theme/engine/token_catalogue.h"
#include "theme/studio/token_values.h"

namespace tandra {
namespace {

TEST(TokenValues, ReferenceTextsAndTheirStrength) {
    const struct {
        const char* text;
        const char* name;
        int percent;
    } cases[] = {
        {"{color.accent}", "color.accent", 100},
        {"  {color.accent} @ 22%  ", "color.accent", 22},
        {"{color.accent} @ 0.22", "color.accent", 22},
        {"{color.accent}@0.225", "color.accent", 23},  // half away from zero
        {"{color.accent} @ 22.5%", "color.accent", 23},
        {"{color.accent} @ 22", "color.accent", 100},   // 2200 clamped
        {"{color.accent} @ 0%", "color.accent", 0},
        {"{color.accent} @ .", "color.accent", 0},      // no number reads as 0
        {"{color.accent} @ 1.2.3%", "color.accent", 0},
        {"{color.accent} @ 99999999999999%", "color.accent", 0},  // beyond an int
        {"{Color.Accent}", "", 100},
        {"#FF0000", "", 100},
        {"{color.accent} @ -10%", "", 100},  // no minus in the form
        {"", "", 100},
    };
    for (const auto& c : cases) {
        const TokenReference reference = parseReference(c.text);
        EXPECT_EQ(reference.name, c.name) << c.text;
        EXPECT_EQ(reference.percent, c.percent) << c.text;
    }
    EXPECT_EQ(formatReference("color.accent", 100), "{color.accent}");
    EXPECT_EQ(formatReference("color.accent", 22), "{color.accent} @ 22%");
    EXPECT_EQ(formatReference("color.accent", 0), "{color.accent} @ 0%");
    // What is written reads back the same, and the engine takes it as a reference.
    for (int percent : {0, 1, 22, 99, 100}) {
        const QString text = formatReference("color.surface", percent);
        EXPECT_EQ(parseReference(text).percent, percent) << percent;
        EXPECT_TRUE(isTokenReference(text)) << text.toStdString();
    }
}

TEST(TokenValues, TheProvenanceOfAToken) {
    ThemeDocument document;
    document.id = "mine";
    document.tokens = {{"color.accent", "#3366CC"}, {"color.accent.hover", "#4477DD"},
                       {"color.live", "{color.danger}"}};
    document.derived = {"color.accent.hover", "color.success"};
    ThemeLoadResult loaded;
    loaded.ok = true;
    loaded.origins = {{"color.window", "studio-dark"}, {"color.surface", "ocean"}};
    loaded.accentGenerated = {"color.accent.pressed"};
    loaded.fallbacks = {{"color.text.link", "color.accent"}};
    loaded.refitted = {"color.accent.hover", "color.surface"};
    const auto names = [](const QString& id) { return id == "studio-dark" ? QString("Studio Dark") : id; };
    const QString accentLabel = tokenInfo("color.accent").label;
    ASSERT_FALSE(accentLabel.isEmpty());
    const struct {
        const char* token;
        QString text;
    } cases[] = {
        {"color.accent", "Set here"},
        {"color.live", "Set here"},  // a reference of its own is set here too
        {"color.accent.hover", "Follows the accent, adjusted to read here"},
        {"color.success", "From "},  // derived but without an own value
        {"color.accent.pressed", "Follows the accent"},
        {"color.text.link", "Follows " + accentLabel},
        {"color.window", "From Studio Dark"},
        {"color.surface", "From ocean, adjusted to read here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenProvenance(c.token, document, loaded, names), c.text) << c.token;
    loaded.systemAccentApplied = true;
    EXPECT_EQ(tokenProvenance("color.accent.pressed", document, loaded, names), "Follows your system accent");
}

}  // namespace
}  // namespace tandra
