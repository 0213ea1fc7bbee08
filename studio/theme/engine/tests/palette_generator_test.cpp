// A whole theme from one accent, and the main colours of a picture: deterministic, within their
// contrast pairs, and bounded in what they read.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "theme/colour/colour.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/main_colours.h"
#include "theme/engine/palette_generator.h"
#include "theme/engine/theme_contract.h"
#include "theme/engine/theme_loader.h"

namespace tandra {
namespace {

TEST(PaletteGenerator, AWholeThemeThatLoadsAndMeetsItsPairs) {
    for (const auto appearance : {palette::Appearance::Dark, palette::Appearance::Light}) {
        const bool dark = appearance == palette::Appearance::Dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        const palette::Generated generated = palette::fromAccent(QColor("#0A84FF"), appearance);
        EXPECT_EQ(generated.appearance, dark ? "dark" : "light");
        EXPECT_EQ(generated.extends, dark ? "studio-dark" : "studio-light");
        int colours = 0;
        for (const QString& token : themeContract())
            colours += token.startsWith("color.") ? 1 : 0;
        EXPECT_EQ(generated.tokens.size(), colours);
        EXPECT_EQ(QJsonDocument(palette::fromAccent(QColor("#0A84FF"), appearance).tokens).toJson(),
                  QJsonDocument(generated.tokens).toJson())
            << "the same inputs, the same theme";
        EXPECT_EQ(generated.tokens.value("color.surface.card").toString(), "{color.surface.raised}");
        EXPECT_EQ(generated.tokens.value("color.dropdown.border").toString(), "{color.border}");
        EXPECT_EQ(generated.tokens.value("color.preview.grid").toString(), "rgba(255, 255, 255, 0.1)");
        EXPECT_EQ(generated.tokens.value("color.preview.canvas-edge").toString(),
                  dark ? "rgba(255, 255, 255, 0.1)" : "rgba(0, 0, 0, 0.3)");
        if (!dark) {
            EXPECT_EQ(generated.tokens.value("color.surface.raised").toString(), "#FFFFFF");
        }
        const colour::OkLch warningText =
            colour::toOkLch(QColor(generated.tokens.value("color.warning.text").toString()));
        EXPECT_NEAR(warningText.lightness, 0.19, 0.01);
        EXPECT_LE(warningText.chroma, 0.041);

        // As a theme file over its base it loads, and every pair with a minimum holds.
        QHash<QString, QString> paths;
        for (const ThemeSummary& theme : builtInThemes())
            paths.insert(theme.id, theme.path);
        ThemeLoader loader(paths);
        QJsonObject file{{"format", "tandra-theme/1"}, {"id", "made"}, {"extends", generated.extends},
                         {"tokens", generated.tokens}};
        loader.setOverride("made", QJsonDocument(file).toJson());
        const ThemeLoadResult result = loader.load("made");
        ASSERT_TRUE(result.ok) << result.errors.join('\n').toStdString();
        const ColourLookup lookup = [&](const QString& token) { return result.theme.color(token); };
        for (const ContrastPair& pair : contrastPairs()) {
            EXPECT_GE(contrastPairRatio(pair, lookup), pair.minimum)
                << pair.foreground.toStdString() << " on " << pair.background.toStdString();
        }
    }
}

TEST(PaletteGenerator, NeutralsFollowTheAccentsHueAtALowChroma) {
    const palette::Generated grey = palette::fromAccent(QColor("#808080"), palette::Appearance::Dark);
    const QColor window(grey.tokens.value("color.window").toString());
    EXPECT_EQ(window.red(), window.green());
    EXPECT_EQ(window.green(), window.blue());
    const palette::Generated vivid = palette::fromAccent(QColor("#FF00FF"), palette::Appearance::Dark);
    EXPECT_LE(colour::toOkLch(QColor(vivid.tokens.value("color.surface").toString())).chroma, 0.0096 + 0.002);
}

QImage twoColours(const QColor& left, const QColor& right, int leftWidth, int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(right);
    QPainter painter(&picture);
    painter.fillRect(0, 0, leftWidth, height, left);
    return picture;
}

TEST(MainColours, TheColoursOfAPictureAndTheirShares) {
    EXPECT_TRUE(palette::mainColors(QImage(), 6).isEmpty());
    EXPECT_TRUE(palette::mainColors(twoColours(Qt::red, Qt::blue, 10, 40, 10), 0).isEmpty());
    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(QColor(255, 0, 0, 100));
    EXPECT_TRUE(palette::mainColors(clear, 6).isEmpty());

    QImage flat(30, 30, QImage::Format_ARGB32);
    flat.fill(QColor("#336699"));
    const QList<palette::MainColor> one = palette::mainColors(flat, 6);
    ASSERT_EQ(one.size(), 1);
    EXPECT_DOUBLE_EQ(one[0].share, 1.0);
    EXPECT_LT(colour::deltaE2000(colour::toLab(one[0].color), colour::toLab(QColor("#336699"))), 0.5);

    const QList<palette::MainColor> two = palette::mainColors(twoColours(QColor("#FF3B30"), QColor("#0A84FF"), 30, 40, 10), 6);
    ASSERT_EQ(two.size(), 2);
    EXPECT_DOUBLE_EQ(two[0].share, 0.75);
    EXPECT_DOUBLE_EQ(two[1].share, 0.25);
    EXPECT_LT(colour::deltaE2000(colour::toLab(two[0].color), colour::toLab(QColor("#FF3B30"))), 0.5);

    // A logo's clear margin does not count; near colours merge into the larger.
    QImage logo = twoColours(QColor("#0A84FF"), QColor(0, 0, 0, 0), 10, 40, 10);
    const QList<palette::MainColor> opaque = palette::mainColors(logo, 6);
    ASSERT_EQ(opaque.size(), 1);
    EXPECT_DOUBLE_EQ(opaque[0].share, 1.0);
    const QList<palette::MainColor> near = palette::mainColors(twoColours(QColor("#0A84FF"), QColor("#0B85FE"), 30, 40, 10), 6);
    ASSERT_EQ(near.size(), 1);
    EXPECT_DOUBLE_EQ(near[0].share, 1.0);

    // Large pictures are worked on small, and the same picture gives the same colours.
    QImage big = twoColours(QColor("#FF3B30"), QColor("#30D158"), 500, 1000, 400);
    const QList<palette::MainColor> first = palette::mainColors(big, 6);
    const QList<palette::MainColor> again = palette::mainColors(big, 6);
    ASSERT_EQ(first.size(), again.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].color, again[i].color);
        EXPECT_EQ(first[i].share, again[i].share);
    }
}

TEST(MainColours, AUsersPictureIsReadSmallAndBounded) {
    QTemporaryDir folder;
    QString error;
    EXPECT_TRUE(palette::readPictureForColours(folder.filePath("none.png"), error).isNull());
    EXPECT_EQ(error, folder.filePath("none.png") + ": the picture can't be read");

    const QString big = folder.filePath("big.png");
    ASSERT_TRUE(twoColours(Qt::red, Qt::blue, 1000, 2000, 1000).save(big));
    const QImage small = palette::readPictureForColours(big, error);
    EXPECT_EQ(small.size(), QSize(160, 80)) << "decoded straight to the size worked on";

    const QString huge = folder.filePath("huge.png");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(palette::kLargestPictureFile + 1));
    }
    error.clear();
    EXPECT_TRUE(palette::readPictureForColours(huge, error).isNull());
    EXPECT_EQ(error, huge + ": the picture is larger than 20 MiB");

    const QString text = folder.filePath("text.png");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    EXPECT_TRUE(palette::readPictureForColours(text, error).isNull());
    EXPECT_TRUE(error.startsWith(text + ": the picture can't be read (")) << error.toStdString();
}

}  // namespace
}  // namespace tandra
