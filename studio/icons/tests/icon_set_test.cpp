// Every icon the front end names is in the table and comes out of the compiled resource as a
// picture drawn in the theme's colours for each mode.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include "icons/icon_set.h"
#include "testing/qt_printers.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// The names of the table, in its order.
QStringList tableNames() {
    QFile file(QStringLiteral(TANDRA_ICON_TABLE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList names;
    const QRegularExpression row(QStringLiteral("^([a-z0-9-]+) +([a-z0-9-]+)$"));
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        const QRegularExpressionMatch match = row.match(lines.readLine());
        if (match.hasMatch()) {
            names << match.captured(1);
        }
    }
    return names;
}

// The icon names the front end's sources pass: the first argument of the icon calls and of the
// header's icon buttons, the names of the selection toolbar's table (not a JSON object's keys),
// and the names an icon variable is set to.
QSet<QString> namesInSources() {
    const QRegularExpression patterns[] = {
        QRegularExpression(QString::fromLatin1(
            R"re((?:\bicon|tintedIcon|makeIconButton)\(\s*(?:QStringLiteral\()?"([a-z0-9-]+)")re")),
        QRegularExpression(QString::fromLatin1(R"re((?<!QJsonObject\{)\{"([a-z0-9-]+)", tr\()re")),
        QRegularExpression(
            QString::fromLatin1(R"re(\bicon\s*=\s*[^;]*?QStringLiteral\("([a-z0-9-]+)"\))re")),
        QRegularExpression(QString::fromLatin1(
            R"re(\bicon\s*=\s*[^;]*?:\s*QStringLiteral\("([a-z0-9-]+)"\))re")),
    };
    QSet<QString> names;
    QDirIterator files(QStringLiteral(TANDRA_STUDIO_SOURCES), {QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QStringLiteral("/tests/"))) {
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression& pattern : patterns) {
            for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) {
                names.insert(match.captured(1));
            }
        }
    }
    return names;
}

// Whether the picture has a pixel of that colour (within the antialiasing's rounding) and no
// pixel of another.
bool drawnIn(const QImage& picture, const QColor& colour) {
    bool any = false;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.alpha() < 200) {
                continue;
            }
            if (std::abs(pixel.red() - colour.red()) > 3 ||
                std::abs(pixel.green() - colour.green()) > 3 ||
                std::abs(pixel.blue() - colour.blue()) > 3) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

TEST(IconSet, EveryNameTheFrontEndUsesIsInTheTable) {
    const QStringList table = tableNames();
    const QSet<QString> listed(table.begin(), table.end());
    const QSet<QString> used = namesInSources();
    // The scan sees the header's, the selection toolbar's and the transitions bar's icons.
    for (const char* known : {"undo-2", "webcam", "square-round-corner", "rotate-cw", "columns-2",
                              "copy", "circle"}) {
        EXPECT_TRUE(used.contains(QString::fromLatin1(known))) << known;
    }
    for (const QString& name : used) {
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is used but not in the table";
    }
}

TEST(IconSet, EveryNameOfTheTableGivesAPictureInTheThemesColours) {
    const ThemeManager& theme = ThemeManager::instance();
    const QColor normal = theme.color(QStringLiteral("color.text.secondary"));
    const QColor active = theme.color(QStringLiteral("color.text"));
    const QColor disabled = theme.color(QStringLiteral("color.text.disabled"));
    const QColor live = theme.color(QStringLiteral("color.live.text"));
    const QColor strong = theme.color(QStringLiteral("color.accent.strong"));
    for (const QString& name : tableNames()) {
        const std::string shown = name.toStdString();
        EXPECT_FALSE(iconSvg(name).isEmpty()) << shown;
        const QIcon icon = theme.icon(name);
        ASSERT_FALSE(icon.isNull()) << shown;
        EXPECT_TRUE(drawnIn(icon.pixmap(QSize(36, 36)).toImage(), normal)) << shown;
        EXPECT_TRUE(drawnIn(icon.pixmap(QSize(36, 36), QIcon::Active).toImage(), active)) << shown;
        EXPECT_TRUE(drawnIn(icon.pixmap(QSize(36, 36), QIcon::Disabled).toImage(), disabled))
            << shown;
        EXPECT_TRUE(drawnIn(theme.tintedIcon(name, QStringLiteral("color.live.text"))
                                .pixmap(QSize(36, 36))
                                .toImage(),
                            live))
            << shown;
        EXPECT_TRUE(drawnIn(theme.icon(name, true).pixmap(QSize(36, 36)).toImage(), strong))
            << shown;
    }
}

TEST(IconSet, ANameTheSetLacksGivesAnEmptyIcon) {
    EXPECT_TRUE(iconSvg(QStringLiteral("no-such-icon")).isEmpty());
    EXPECT_TRUE(ThemeManager::instance().icon(QStringLiteral("no-such-icon")).isNull());
    EXPECT_TRUE(ThemeManager::instance()
                    .tintedIcon(QStringLiteral("no-such-icon"), QStringLiteral("color.live.text"))
                    .isNull());
}

}  // namespace
}  // namespace tandra
