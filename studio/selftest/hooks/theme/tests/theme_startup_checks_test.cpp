// Start-up's theme checks on their own: the token text two themes are compared by, the rounded
// panel the theme's picture is painted with, the picture itself, and the comparison of the
// built-in themes with a folder of theme files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

#include "selftest/hooks/theme/theme_startup_checks.h"
#include "theme/engine/built_in_themes.h"

namespace tandra::selftest {
namespace {

Theme themeOf(const QList<std::pair<QString, QVariant>>& tokens) {
    Theme theme;
    for (const auto& [name, value] : tokens) {
        theme.tokens.insert(name, value);
    }
    return theme;
}

TEST(ThemeTokenText, SortsByNameAndWritesEachKindOfValue) {
    const struct {
        const char* what;
        QList<std::pair<QString, QVariant>> tokens;
        QByteArray text;
    } cases[] = {
        {"nothing", {}, ""},
        {"two colours, sorted by name, alpha first",
         {{"color.window", QColor(0x10, 0x20, 0x30)}, {"color.border.strong", QColor(255, 0, 0, 128)}},
         "color.border.strong=#80ff0000\ncolor.window=#ff102030\n"},
        {"numbers with 17 significant digits",
         {{"space.2", 0.1}, {"radius.md", 1.0}, {"icon.stroke", 1.75}},
         "icon.stroke=1.75\nradius.md=1\nspace.2=0.10000000000000001\n"},
        {"upper case before lower case", {{"b", QString("x")}, {"B", QString("y")}, {"a", QString("Inter, sans")}},
         "B=y\na=Inter, sans\nb=x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(themeTokenText(themeOf(c.tokens)), c.text);
    }
}

TEST(ThemeTokenText, TheOrderTokensWereReadInPlaysNoPartButEveryValueDoes) {
    QList<std::pair<QString, QVariant>> tokens;
    for (int i = 0; i < 40; ++i) {
        tokens.append({QStringLiteral("token.%1").arg(i), QColor::fromHsv(i * 9, 200, 200)});
    }
    QList<std::pair<QString, QVariant>> reversed(tokens.crbegin(), tokens.crend());
    EXPECT_EQ(themeTokenText(themeOf(tokens)), themeTokenText(themeOf(reversed)));
    const struct {
        const char* what;
        QVariant one;
        QVariant other;
    } apart[] = {
        {"doubles one step apart", 0.1, std::nextafter(0.1, 1.0)},
        {"colours apart only in alpha", QColor(1, 2, 3, 255), QColor(1, 2, 3, 254)},
    };
    for (const auto& c : apart) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(themeTokenText(themeOf({{"t", c.one}})), themeTokenText(themeOf({{"t", c.other}})));
    }
}

TEST(RoundedPanel, FillsWithAbsoluteCornersAndStrokesAnOutlineOnlyWhenOneIsGiven) {
    const QColor fill(200, 0, 0);
    const QColor outline(0, 0, 200);
    const QPen before(QColor(0, 255, 0), 5.0);
    for (const bool outlined : {false, true}) {
        SCOPED_TRACE(outlined ? "outlined" : "filled only");
        QImage picture(100, 100, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(before);
        roundedPanel(painter, QRectF(20, 20, 60, 60), 10, fill, outlined ? outline : QColor());
        EXPECT_EQ(painter.pen(), outlined ? QPen(outline, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin) : before);
        painter.end();
        EXPECT_EQ(picture.pixelColor(50, 50), fill);
        // Inside the square but outside a 10-pixel corner: a corner relative to the size is smaller.
        EXPECT_EQ(picture.pixelColor(21, 21).alpha(), 0);
        // A 2-pixel edge centred on x = 20 covers the pixels 19 and 20, nothing further.
        EXPECT_EQ(picture.pixelColor(19, 50), outlined ? outline : QColor(Qt::transparent));
        EXPECT_EQ(picture.pixelColor(20, 50), outlined ? outline : fill);
        EXPECT_EQ(picture.pixelColor(21, 50), fill);
        EXPECT_EQ(picture.pixelColor(18, 50).alpha(), 0);
    }
}

TEST(ThemeIconPicture, PaintsTheWindowAndItsAccentOnATransparentSquare) {
    const QColor window(0x11, 0x22, 0x33);
    const QColor border(0xaa, 0xbb, 0xcc);
    const QColor accent(0xff, 0x7a, 0x45);
    const QImage picture = themeIconPicture(
        themeOf({{"color.window", window}, {"color.border.strong", border}, {"color.accent", accent}}));
    EXPECT_EQ(picture.size(), QSize(256, 256));
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(255, 128).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(24, 128), window);
    EXPECT_EQ(picture.pixelColor(8, 128), border);
    EXPECT_EQ(picture.pixelColor(128, 102), accent);
}

// A folder holding a copy of each built-in theme file, changed by `change` (id, document).
QString copiedThemes(const QTemporaryDir& scratch, const QString& name,
                     const std::function<bool(const QString&, QJsonObject&)>& change) {
    const QString folder = scratch.filePath(name);
    QDir().mkpath(folder);
    for (const ThemeSummary& header : builtInThemes()) {
        QFile shipped(header.path);
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly)) << header.path.toStdString();
        QJsonObject document = QJsonDocument::fromJson(shipped.readAll()).object();
        if (!change(header.id, document)) {
            continue;
        }
        QFile copy(QDir(folder).filePath(QFileInfo(header.path).completeBaseName() + ".json"));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(QJsonDocument(document).toJson(QJsonDocument::Compact));
    }
    return folder;
}

QJsonObject withToken(QJsonObject document, const QString& token, const QJsonValue& value) {
    QJsonObject tokens = document.value("tokens").toObject();
    tokens.insert(token, value);
    document.insert("tokens", tokens);
    return document;
}

TEST(BuiltInThemeCheck, AFolderOfTheSameThemesPassesAndEachDifferenceIsNamed) {
    ASSERT_GE(builtInThemes().size(), 2);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const struct {
        const char* what;
        std::function<bool(const QString&, QJsonObject&)> change;
        QStringList mentioned;  // empty: no failure
    } cases[] = {
        {"the same files, written compactly", [](const QString&, QJsonObject&) { return true; }, {}},
        {"a colour the light theme sets written another way",
         [](const QString& id, QJsonObject& document) {
             if (id == "studio-light") {
                 const QString accent = document["tokens"].toObject().value("color.accent").toString();
                 document = withToken(document, "color.accent", accent.toLower());
             }
             return true;
         },
         {}},
        {"the dark accent changed, which the light theme sets for itself",
         [](const QString& id, QJsonObject& document) {
             if (id == "studio-dark") {
                 document = withToken(document, "color.accent", "#123456");
             }
             return true;
         },
         {"studio-dark.json resolves apart from the built-in studio-dark: color.accent="}},
        {"the dark body size changed, which the light theme inherits",
         [](const QString& id, QJsonObject& document) {
             if (id == "studio-dark") {
                 document = withToken(document, "font.size.body", 14.5);
             }
             return true;
         },
         {"studio-dark.json resolves apart from the built-in studio-dark: font.size.body=",
          "studio-light.json resolves apart from the built-in studio-light: font.size.body="}},
        {"the light file missing",
         [](const QString& id, QJsonObject&) { return id != "studio-light"; },
         {"studio-light.json: "}},
        {"the light file naming another theme",
         [](const QString& id, QJsonObject& document) {
             if (id == "studio-light") {
                 document["id"] = "studio-lite";
             }
             return true;
         },
         {"studio-light.json names studio-lite, not studio-light"}},
        {"a token the program doesn't know, in the dark file",
         [](const QString& id, QJsonObject& document) {
             if (id == "studio-dark") {
                 document = withToken(document, "color.txt", "#ffffff");
             }
             return true;
         },
         {}},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList failed = builtInThemeMismatches(copiedThemes(scratch, QString::number(made++), c.change));
        const QString joined = failed.join("; ");
        EXPECT_EQ(failed.isEmpty(), c.mentioned.isEmpty()) << joined.toStdString();
        for (const QString& part : c.mentioned) {
            EXPECT_TRUE(joined.contains(part)) << joined.toStdString();
        }
    }
}

}  // namespace
}  // namespace tandra::selftest
