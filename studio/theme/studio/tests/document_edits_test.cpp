// The rules Theme Studio edits a document by: a token set or removed with the accent's hover and
// pressed colours following it until the user sets them, a new theme's name and id, and the id a
// name proposes among the listed themes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "theme/engine/palette_draft.h"
#include "theme/engine/theme.h"
#include "theme/studio/document_edits.h"

namespace tandra {
namespace {

const QString kAccent = "color.accent";
const QString kHover = "color.accent.hover";
const QString kPressed = "color.accent.pressed";

TEST(ThemeStudioEdits, TheAccentCarriesOnlyTheVariantsTheUserLeftToIt) {
    const QString hoverOf = accentHoverVariant(QColor("#3366cc"));
    const QString pressedOf = accentPressedVariant(QColor("#3366cc"));
    const struct {
        const char* what;
        QJsonObject tokens;
        QSet<QString> derived;
        QJsonValue accent;
        QJsonObject tokensAfter;
        QSet<QString> derivedAfter;
    } cases[] = {
        {"neither set: both derived",
         {}, {}, "#3366cc",
         {{kAccent, "#3366cc"}, {kHover, hoverOf}, {kPressed, pressedOf}}, {kHover, kPressed}},
        {"hover set by hand stays, pressed follows",
         {{kHover, "#ABCDEF"}, {kPressed, "#000001"}}, {kPressed}, "#3366cc",
         {{kAccent, "#3366cc"}, {kHover, "#ABCDEF"}, {kPressed, pressedOf}}, {kPressed}},
        {"a reference is no colour: nothing follows",
         {{kHover, "#000002"}}, {kHover}, "{color.live}",
         {{kAccent, "{color.live}"}, {kHover, "#000002"}}, {kHover}},
        {"the accent removed takes nothing with it",
         {{kAccent, "#3366cc"}, {kHover, "#000003"}}, {kAccent, kHover}, QJsonValue(),
         {{kHover, "#000003"}}, {kHover}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ThemeDocument document;
        document.tokens = c.tokens;
        document.derived = c.derived;
        setDocumentToken(document, kAccent, c.accent);
        EXPECT_EQ(document.tokens, c.tokensAfter);
        EXPECT_EQ(document.derived, c.derivedAfter);
    }
}

TEST(ThemeStudioEdits, ATokenTheUserSetsOrRemovesLeavesTheDerivedSet) {
    ThemeDocument document;
    setDocumentToken(document, kAccent, "#3366cc");
    setDocumentToken(document, kHover, "#112233");
    EXPECT_EQ(document.derived, QSet<QString>{kPressed});
    setDocumentToken(document, kAccent, "#cc6633");
    EXPECT_EQ(document.tokens.value(kHover).toString(), "#112233");
    EXPECT_EQ(document.tokens.value(kPressed).toString(), accentPressedVariant(QColor("#cc6633")));
    setDocumentToken(document, kPressed, QJsonValue::Null);
    EXPECT_FALSE(document.tokens.contains(kPressed));
    EXPECT_TRUE(document.derived.isEmpty());
}

TEST(ThemeStudioEdits, ANewThemeIsNamedAfterTheActiveOneWithAFreeId) {
    QTemporaryDir folder;
    const QList<ThemeSummary> listed = {{"studio-dark", "Studio Dark", {}, "dark", {}, ":/themes/studio-dark.json", true},
                                        {"studio-light", "Studio Light", {}, "light", {}, ":/themes/studio-light.json", true}};
    Theme active;
    active.id = "studio-dark";
    active.name = "Studio Dark";
    active.appearance = "dark";
    const auto taken = [&](const QString& id) { return themeIdTaken(id, folder.path(), listed); };

    ThemeDocument first = newThemeDocument(active, "My %1", taken);
    EXPECT_EQ(first.name, "My Studio Dark");
    EXPECT_EQ(first.id, "my-studio-dark");
    EXPECT_EQ(first.appearance, "dark");
    EXPECT_EQ(first.extends, "studio-dark");
    EXPECT_TRUE(first.tokens.isEmpty());
    EXPECT_FALSE(first.followSystemAccent);

    QFile file(folder.filePath("my-studio-dark.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir("my-studio-dark-2"));
    EXPECT_EQ(newThemeDocument(active, "My %1", taken).id, "my-studio-dark-3");

    // A name that already reads "My Studio Dark" stays as it is; a listed id is taken too.
    active.name = "My Studio Dark";
    EXPECT_EQ(newThemeDocument(active, "My %1", taken).name, "My Studio Dark");
    EXPECT_TRUE(themeIdTaken("studio-light", folder.path(), listed));
}

TEST(ThemeStudioEdits, TheIdANameProposes) {
    const QList<ThemeSummary> listed = {{"studio-dark", "Studio Dark", {}, "dark", {}, ":/a", true},
                                        {"ocean", "Ocean Deep", {}, "dark", {}, "/t/ocean.json", false},
                                        {"dusk", "Dusk", {}, "dark", {}, "/t/dusk.json", false}};
    const struct {
        const char* id;
        const char* name;
        const char* proposed;
    } cases[] = {
        {"mine", "Ocean", "ocean-2"},             // another theme, named otherwise, has the id
        {"ocean", "Ocean", "ocean"},              // its own id
        {"mine", "Studio Dark", "studio-dark-2"}, // built-in ids are never free
        {"mine", "Dusk", "dusk"},                 // listed with this name: this theme itself
        {"mine", "Sunrise", "sunrise"},
    };
    for (const auto& c : cases) {
        ThemeDocument document;
        document.id = c.id;
        document.name = c.name;
        EXPECT_EQ(proposedThemeId(document, listed), c.proposed) << c.id << " " << c.name;
    }
}

}  // namespace
}  // namespace tandra
