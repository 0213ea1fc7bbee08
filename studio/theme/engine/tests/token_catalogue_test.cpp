// The screen areas a token or a contrast pair is seen in, the labels of pairs, and the hint that
// names what to change for a failing pair.

#include <gtest/gtest.h>

#include <QSet>

#include <tuple>

#include "theme/engine/built_in_themes.h"
#include "theme/engine/theme_contract.h"
#include "theme/engine/theme_loader.h"
#include "theme/engine/token_catalogue.h"

namespace tandra {
namespace {

checks::ContrastResult pairOf(const char* foreground, const char* background) {
    for (const checks::ContrastResult& result : checks::contrastWith([](const QString&) { return QColor(Qt::black); }))
        if (result.foreground == QLatin1String(foreground) && result.background == QLatin1String(background))
            return result;
    return {};
}

TEST(TokenCatalogue, EveryContractTokenIsSeenSomewhereAndOnlyThem) {
    const QStringList& contract = themeContract();
    QSet<QString> used;
    for (const TokenArea& area : tokenAreas())
        for (const QString& token : area.tokens) {
            EXPECT_TRUE(contract.contains(token)) << area.key.toStdString() << ": " << token.toStdString();
            used.insert(token);
        }
    for (const QString& token : contract) {
        EXPECT_TRUE(used.contains(token)) << token.toStdString();
        EXPECT_FALSE(tokenInfo(token).label.isEmpty()) << token.toStdString();
    }
    // Every pair an area shows is one of the pairs, by its label.
    QSet<QString> labels;
    for (const checks::ContrastResult& result : checks::contrastWith([](const QString&) { return QColor(); }))
        labels.insert(checks::pairKey(result));
    for (const TokenArea& area : tokenAreas())
        for (const QString& pair : area.pairs)
            EXPECT_TRUE(labels.contains(pair)) << area.key.toStdString() << ": " << pair.toStdString();
}

TEST(TokenCatalogue, TheGroupsHoldEveryContractTokenOnceInOrder) {
    QStringList titles;
    QStringList names;
    QList<qsizetype> sizes;
    for (const TokenGroup& group : tokenGroups()) {
        titles.append(group.title);
        sizes.append(group.tokens.size());
        for (const TokenInfo& info : group.tokens) {
            names.append(info.name);
            EXPECT_FALSE(info.description.isEmpty()) << info.name.toStdString();
            if (info.kind != TokenKind::Number) {
                EXPECT_EQ(std::tuple(info.minimum, info.maximum, info.step, info.decimals), std::tuple(0.0, 0.0, 1.0, 0))
                    << info.name.toStdString();
            } else {
                EXPECT_LT(info.minimum, info.maximum) << info.name.toStdString();
            }
        }
    }
    EXPECT_EQ(titles, (QStringList{"Surfaces", "Dropdowns", "Text", "Accent and status", "Preview", "Chrome", "Type",
                                   "Shape and spacing"}));
    EXPECT_EQ(sizes, (QList<qsizetype>{12, 2, 4, 14, 6, 4, 8, 22}));
    QStringList contract = themeContract();
    QStringList sorted = names;
    contract.sort();
    sorted.sort();
    EXPECT_EQ(sorted, contract);
    EXPECT_EQ(names.first(), "color.window");
    EXPECT_EQ(names.last(), "icon.stroke");
}

TEST(TokenCatalogue, KindsAndEditorRanges) {
    struct Case {
        const char* token;
        TokenKind kind;
        double minimum, maximum, step;
        int decimals;
        const char* label;
    };
    const Case cases[] = {
        {"icon.stroke", TokenKind::Number, 1, 3, 0.25, 2, "Icon stroke"},
        {"font.family", TokenKind::Font, 0, 0, 1, 0, "Font"},
        {"font.weight.medium", TokenKind::Number, 100, 900, 100, 0, "Medium weight"},
        {"metric.window.min-width", TokenKind::Number, 0, 2560, 1, 0, "Window smallest width"},
        {"metric.preview.min-height", TokenKind::Number, 90, 540, 1, 0, "Preview smallest height"},
        {"color.dropdown", TokenKind::Color, 0, 0, 1, 0, "Dropdowns"},
        {"color.accent.strong", TokenKind::Color, 0, 0, 1, 0, "Accent ink"},
        // Unknown, empty and wrongly cased names give the empty entry.
        {"color.nowhere", TokenKind::Color, 0, 0, 1, 0, ""},
        {"", TokenKind::Color, 0, 0, 1, 0, ""},
        {"Color.Accent", TokenKind::Color, 0, 0, 1, 0, ""},
    };
    for (const Case& c : cases) {
        const TokenInfo info = tokenInfo(QString::fromLatin1(c.token));
        EXPECT_EQ(std::tuple(info.kind, info.minimum, info.maximum, info.step, info.decimals, info.label),
                  std::tuple(c.kind, c.minimum, c.maximum, c.step, c.decimals, QString::fromLatin1(c.label)))
            << c.token;
    }
}

TEST(TokenCatalogue, TheAreasOfATokenAndOfAPair) {
    EXPECT_EQ(areasUsingToken("color.text"),
              (QStringList{"header", "panel-tabs", "scenes", "layers", "segmented", "button", "fields", "dropdowns",
                           "chat", "inspector", "menu", "dialog", "button-hover", "button-pressed", "toolbar-hover",
                           "focus", "dropdown-focus", "raised-rows"}));
    EXPECT_TRUE(areasUsingToken("Color.Text").isEmpty());
    EXPECT_TRUE(areasUsingToken("color.txt").isEmpty());
    EXPECT_EQ(areasShowingPair(pairOf("color.live.text", "color.live")), (QStringList{"on-air", "go-live"}));
    EXPECT_EQ(areasShowingPair(pairOf("color.text.tertiary", "color.surface")), (QStringList{"inspector", "caption"}));
    EXPECT_EQ(areasShowingPair(pairOf("color.focus", "color.dropdown")), QStringList{"dropdown-focus"});

    EXPECT_EQ(checks::pairKey(pairOf("color.text", "color.selection")), "color.text on color.selection over color.surface");
    EXPECT_EQ(checks::pairKey(pairOf("color.focus", "color.dropdown")), "color.focus on color.dropdown (mark)");
    EXPECT_EQ(checks::pairKey(pairOf("color.text.disabled", "color.surface")), "color.text.disabled on color.surface");
}

TEST(TokenCatalogue, TheHintNamesWhatToChange) {
    EXPECT_EQ(changeHint(pairOf("color.text", "color.window")), "Change Text, or Window behind it");
    checks::ContrastResult unknown = pairOf("color.text", "color.window");
    unknown.background = "color.nowhere";
    EXPECT_EQ(changeHint(unknown), "Change Text");
    EXPECT_TRUE(tokenInfo("color.nowhere").name.isEmpty());

    // Measured on the built-in dark theme, every pair passes.
    QHash<QString, QString> paths;
    for (const ThemeSummary& theme : builtInThemes())
        paths.insert(theme.id, theme.path);
    for (const checks::ContrastResult& result : checks::contrast(ThemeLoader(paths).load("studio-dark").theme))
        EXPECT_TRUE(result.passes) << checks::pairKey(result).toStdString() << " " << result.ratio;
}

}  // namespace
}  // namespace tandra
