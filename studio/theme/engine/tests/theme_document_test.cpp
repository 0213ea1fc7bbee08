// A theme document read from a file's text and written back in the one layout the program saves:
// header lines, the "derived" line when it says something, the contract's tokens in its order.

#include <gtest/gtest.h>

#include <QColor>

#include "testing/qt_printers.h"
#include "theme/engine/palette_draft.h"
#include "theme/engine/theme_document.h"

namespace tandra {
namespace {

TEST(ThemeDocument, TheLayoutOfAnEmptyAndAFullDocument) {
    ThemeDocument empty;
    empty.id = "dusk";
    empty.name = "Dusk";
    EXPECT_EQ(empty.toJson(), QByteArray("{\n"
                                         "  \"format\": \"tandra-theme/1\",\n"
                                         "  \"id\": \"dusk\",\n"
                                         "  \"name\": \"Dusk\",\n"
                                         "  \"author\": \"\",\n"
                                         "  \"appearance\": \"dark\",\n"
                                         "  \"tokens\": {}\n"
                                         "}\n"));

    ThemeDocument full;
    full.id = "dusk";
    full.name = QString::fromUtf8("Crème \"brûlée\" \\ night");
    full.author = "Ana";
    full.appearance = "light";
    full.extends = "studio-light";
    full.followSystemAccent = true;
    full.tokens = {{"zeta.own", 1}, {"alpha.own", "x"}, {"radius.control", 6.5},
                   {"color.window", "#101010"}, {"color.accent", "#0A84FF"}, {"color.selection", "{color.accent} @ 22%"}};
    full.derived = {"color.selection", "nowhere"};
    EXPECT_EQ(full.toJson(), QByteArray("{\n"
                                        "  \"format\": \"tandra-theme/1\",\n"
                                        "  \"id\": \"dusk\",\n"
                                        "  \"name\": \"Cr\xC3\xA8me \\\"br\xC3\xBBl\xC3\xA9" "e\\\" \\\\ night\",\n"
                                        "  \"author\": \"Ana\",\n"
                                        "  \"appearance\": \"light\",\n"
                                        "  \"extends\": \"studio-light\",\n"
                                        "  \"followSystemAccent\": true,\n"
                                        "  \"derived\": [\"color.selection\"],\n"
                                        "  \"tokens\": {\n"
                                        "    \"color.window\": \"#101010\",\n"
                                        "    \"color.selection\": \"{color.accent} @ 22%\",\n"
                                        "    \"color.accent\": \"#0A84FF\",\n"
                                        "    \"radius.control\": 6.5,\n"
                                        "    \"alpha.own\": \"x\",\n"
                                        "    \"zeta.own\": 1\n"
                                        "  }\n"
                                        "}\n"));

    // Read back, it is the same document.
    ThemeDocument read;
    QString error;
    ASSERT_TRUE(ThemeDocument::fromJson(full.toJson(), read, error)) << error.toStdString();
    EXPECT_EQ(read.name, full.name);
    EXPECT_EQ(read.tokens, full.tokens);
    EXPECT_EQ(read.derived, QSet<QString>{"color.selection"});
    EXPECT_EQ(read.toJson(), full.toJson());
}

TEST(ThemeDocument, AStockHoverIsWrittenWithAnEmptyDerivedList) {
    const QColor accent("#0A84FF");
    const struct {
        const char* what;
        QString hover;
        bool line;
    } cases[] = {
        {"the stock hover", accentHoverVariant(accent), true},
        {"in lower case", accentHoverVariant(accent).toLower(), true},
        {"a hand-chosen hover", "#123456", false},
    };
    for (const auto& c : cases) {
        ThemeDocument document;
        document.id = "dusk";
        document.tokens = {{"color.accent", "#0A84FF"}, {"color.accent.hover", c.hover}};
        EXPECT_EQ(document.toJson().contains("  \"derived\": [],\n"), c.line) << c.what;
    }
}

TEST(ThemeDocument, ABadHeaderLeavesTheDocumentAsItWas) {
    ThemeDocument document;
    document.id = "dusk";
    document.name = "Kept";
    QString error;
    EXPECT_FALSE(ThemeDocument::fromJson(R"({"format": "tandra-theme/2", "id": "x"})", document, error));
    EXPECT_TRUE(error.startsWith("dusk.json: ")) << error.toStdString();
    EXPECT_EQ(document.name, "Kept");
    ThemeDocument fresh;
    EXPECT_TRUE(ThemeDocument::fromJson(R"({"format": "tandra-theme/1", "id": " own ", "tokens": 3})", fresh, error));
    EXPECT_EQ(fresh.id, "own");
    EXPECT_EQ(fresh.name, "own");
    EXPECT_TRUE(fresh.tokens.isEmpty());
    ThemeDocument other;
    EXPECT_FALSE(ThemeDocument::fromJson("{", other, error));
    EXPECT_TRUE(error.startsWith("theme: ")) << error.toStdString();
}

}  // namespace
}  // namespace tandra
