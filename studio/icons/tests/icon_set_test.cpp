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

// The rows of the table that opens at `open` (its "{"), each split into its fields at the commas
// between them; strings, character literals, comments and what lies in brackets are passed over
// whole.
QList<QStringList> tableRows(const QString& text, qsizetype open) {
    QList<QStringList> rows;
    QStringList fields;
    QString field;
    int depth = 0;
    int brackets = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype from = i;
            for (++i; i < text.size() && text.at(i) != c; ++i) {
                i += text.at(i) == u'\\' ? 1 : 0;
            }
            field += text.mid(from, i - from + 1);
            continue;
        }
        if (c == u'/' && i + 1 < text.size() && text.at(i + 1) == u'/') {
            i = text.indexOf(u'\n', i);
            if (i < 0) {
                break;
            }
            continue;
        }
        if (c == u'{') {
            ++depth;
            if (depth == 2) {
                fields.clear();
                field.clear();
                continue;
            }
        } else if (c == u'}') {
            if (depth == 2) {
                fields << field.trimmed();
                rows << fields;
            }
            if (--depth == 0) {
                break;
            }
            if (depth == 1) {
                continue;
            }
        } else if (c == u'(') {
            ++brackets;
        } else if (c == u')') {
            --brackets;
        } else if (c == u',' && depth == 2 && brackets == 0) {
            fields << field.trimmed();
            field.clear();
            continue;
        }
        if (depth >= 2) {
            field += c;
        }
    }
    return rows;
}

// The names of the tables whose records have a `const char* icon` member: the member's place in
// the record, then that field of every row of the table of such records.
QStringList namesInIconTables(const QString& text) {
    static const QRegularExpression record(
        QString::fromLatin1(R"re(struct\s*(\w*)\s*\{([^{}]*\bconst char\* icon;[^{}]*)\})re"));
    static const QRegularExpression comment(QString::fromLatin1("//[^\n]*"));
    static const QRegularExpression iconName(QString::fromLatin1(R"re(^"([a-z0-9-]+)"$)re"));
    QStringList names;
    for (const QRegularExpressionMatch& match : record.globalMatch(text)) {
        int place = -1;
        int count = 0;
        for (QString member : match.captured(2).remove(comment).split(u';')) {
            member = member.simplified();
            if (member.isEmpty()) {
                continue;
            }
            place = member == QLatin1String("const char* icon") ? count : place;
            ++count;
        }
        // The table right after an unnamed record, else the first one of the named record.
        const QString type = match.captured(1);
        const QRegularExpression table(
            type.isEmpty() ? QString::fromLatin1(R"re(\G\s*\w+\s*\[\s*\]\s*=\s*\{)re")
                           : QString::fromLatin1(R"re(\b%1\s+\w+\s*\[\s*\]\s*=\s*\{)re").arg(type));
        const QRegularExpressionMatch found = table.match(text, match.capturedEnd());
        if (place < 0 || !found.hasMatch()) {
            continue;
        }
        for (const QStringList& row : tableRows(text, found.capturedEnd() - 1)) {
            const QRegularExpressionMatch name = iconName.match(row.value(place));
            if (name.hasMatch()) {
                names << name.captured(1);
            }
        }
    }
    return names;
}

// The icon names the front end's sources pass: the first argument of the icon calls and of the
// header's icon buttons, the names of the selection toolbar's table (not a JSON object's keys),
// the names an icon variable is set to, and the icons of the tables of records with an icon.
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
        for (const QString& name : namesInIconTables(text)) {
            names.insert(name);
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
    // The scan sees the header's, the selection toolbar's and the transitions bar's icons, and
    // those of the tables of records: the gallery's kinds, the source types, the usage lists.
    for (const char* known : {"undo-2", "webcam", "square-round-corner", "rotate-cw", "columns-2",
                              "copy", "circle", "package", "sparkles", "rainbow", "scan-face"}) {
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
                                .pixmap(QSize(36, 36), QIcon::Normal, QIcon::On)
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
