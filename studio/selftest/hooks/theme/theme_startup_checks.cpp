#include "selftest/hooks/theme/theme_startup_checks.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
// The preview's header holds the Qt menus it builds by pointer.
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "selftest/harness/report.h"
#include "selftest/harness/switches.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/theme_list.h"
#include "theme/engine/theme_loader.h"
#include "theme/studio/theme_preview.h"
#include "theme/theme_manager.h"

namespace tandra::selftest {
namespace {

constexpr int kIconSide = 256;
constexpr int kCheckFailed = 1;
constexpr QSize kThemePreviewSize{1280, 800};
constexpr int kPreviewNotWritten = 3;
constexpr int kThemeFileUnreadable = 18;
constexpr int kThemeNotLoaded = 19;

QString tokenValueText(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QColor) {
        return value.value<QColor>().name(QColor::HexArgb);
    }
    if (value.metaType().id() == QMetaType::Double) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    return value.toString();
}

// The first line where two token texts part, for the report.
QString firstDifference(const QByteArray& expected, const QByteArray& found) {
    const QList<QByteArray> wanted = expected.split('\n');
    const QList<QByteArray> got = found.split('\n');
    for (qsizetype i = 0; i < std::max(wanted.size(), got.size()); ++i) {
        const QByteArray a = i < wanted.size() ? wanted.at(i) : QByteArray("(nothing)");
        const QByteArray b = i < got.size() ? got.at(i) : QByteArray("(nothing)");
        if (a != b) {
            return QStringLiteral("%1 against %2").arg(QString::fromUtf8(a), QString::fromUtf8(b));
        }
    }
    return {};
}

int saveThemeIcon(const QString& path) {
    const QImage picture = themeIconPicture(ThemeManager::instance().current());
    if (!picture.save(path, "PNG")) {
        reportLine(QStringLiteral("theme-icon: couldn't write %1").arg(path));
        return kCheckFailed;
    }
    reportLine(QStringLiteral("theme-icon: %1 written for %2").arg(path, ThemeManager::instance().currentId()));
    return 0;
}

int checkBuiltInThemes(const QString& folder) {
    const QStringList failed = builtInThemeMismatches(folder);
    reportLine(failed.isEmpty() ? QStringLiteral("check-builtin-themes: ok")
                                : QStringLiteral("check-builtin-themes: FAIL ") + failed.join(QStringLiteral("; ")));
    return failed.isEmpty() ? 0 : kCheckFailed;
}

HookRow startupCheckRow(const QString& name, std::function<int(const QString&)> run) {
    HookRow row;
    row.name = name;
    row.value = ValueKind::Path;
    row.run = RunKind::Early;
    row.exitCodes = {0, kCheckFailed};
    row.runEarly = [run = std::move(run)](const Launch&, const QString& value) { return run(value); };
    return row;
}

// "--render-theme-preview FILE": the theme of that file drawn as its preview, saved at the
// picture path of "--snapshot".
int renderThemeFilePreview(const Launch& launch, const QString& file) {
    QFile read(file);
    if (!read.open(QIODevice::ReadOnly)) {
        return kThemeFileUnreadable;
    }
    const QByteArray text = read.readAll();
    const QString id = QJsonDocument::fromJson(text).object().value(QStringLiteral("id")).toString();
    const ThemeLoadResult loaded = ThemeManager::instance().load(id, text);
    if (!loaded.ok) {
        qWarning().noquote() << "render-theme-preview:" << loaded.errors.join(QStringLiteral("; "));
        return kThemeNotLoaded;
    }
    const QImage preview = renderThemePreview(loaded.theme, kThemePreviewSize);
    const bool saved = !preview.isNull() && preview.save(switchValue(launch.arguments, QStringLiteral("--snapshot")));
    qInfo().noquote() << "render-theme-preview:" << id << (saved ? "ok" : "FAIL")
                      << QStringLiteral("%1x%2").arg(preview.width()).arg(preview.height());
    return saved ? 0 : kPreviewNotWritten;
}

}  // namespace

void roundedPanel(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
                  const QColor& outline) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
    painter.fillPath(path, QBrush(fill));
    if (outline.isValid()) {
        painter.setPen(QPen(outline, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawPath(path);
    }
}

QByteArray themeTokenText(const Theme& theme) {
    QStringList names = theme.tokens.keys();
    names.sort(Qt::CaseSensitive);
    QByteArray text;
    for (const QString& name : names) {
        text += name.toUtf8();
        text += '=';
        text += tokenValueText(theme.tokens.value(name)).toUtf8();
        text += '\n';
    }
    return text;
}

QImage themeIconPicture(const Theme& theme) {
    QImage picture(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The window, a raised card on it, and on the card the accent and a line of quieter text.
    roundedPanel(painter, QRectF(8, 8, 240, 240), 52, theme.color(QStringLiteral("color.window")),
                 theme.color(QStringLiteral("color.border.strong")));
    roundedPanel(painter, QRectF(40, 56, 176, 144), 24, theme.color(QStringLiteral("color.surface.raised")),
                 theme.color(QStringLiteral("color.border")));
    roundedPanel(painter, QRectF(64, 88, 128, 28), 14, theme.color(QStringLiteral("color.accent")));
    roundedPanel(painter, QRectF(64, 136, 88, 16), 8, theme.color(QStringLiteral("color.text.secondary")));
    roundedPanel(painter, QRectF(172, 136, 20, 16), 8, theme.color(QStringLiteral("color.live")));
    painter.end();
    return picture;
}

QStringList builtInThemeMismatches(const QString& folder) {
    const QList<ThemeSummary> builtIns = builtInThemes();
    if (builtIns.isEmpty()) {
        return {QStringLiteral("the program holds no built-in themes")};
    }
    // Each side loads within its own set, so that a theme's base comes from the same side.
    QHash<QString, QString> shipped;
    QHash<QString, QString> given;
    QHash<QString, QString> givenFiles;
    for (const ThemeSummary& header : builtIns) {
        shipped.insert(header.id, header.path);
        const QString file = QDir(folder).filePath(QFileInfo(header.path).completeBaseName() + QStringLiteral(".json"));
        givenFiles.insert(header.id, file);
        ThemeSummary own;
        QString error;
        if (readThemeHeader(file, own, error)) {
            given.insert(own.id, file);
        }
    }
    const ThemeLoader shippedThemes(shipped);
    const ThemeLoader givenThemes(given);
    QStringList failed;
    for (const ThemeSummary& header : builtIns) {
        const QString file = givenFiles.value(header.id);
        const ThemeLoadResult inside = shippedThemes.load(header.id);
        if (!inside.ok) {
            failed << QStringLiteral("built-in %1 doesn't load: %2").arg(header.id, inside.errors.join(QStringLiteral(", ")));
            continue;
        }
        if (!inside.warnings.isEmpty()) {
            failed << QStringLiteral("built-in %1 loads with warnings: %2")
                          .arg(header.id, inside.warnings.join(QStringLiteral(", ")));
        }
        ThemeSummary own;
        QString error;
        if (!readThemeHeader(file, own, error)) {
            failed << QStringLiteral("%1: %2").arg(file, error);
            continue;
        }
        if (own.id != header.id) {
            failed << QStringLiteral("%1 names %2, not %3").arg(file, own.id, header.id);
            continue;
        }
        const ThemeLoadResult outside = givenThemes.load(own.id);
        if (!outside.ok) {
            failed << QStringLiteral("%1 doesn't load: %2").arg(file, outside.errors.join(QStringLiteral(", ")));
            continue;
        }
        if (own.name != header.name || own.appearance != header.appearance || own.extends != header.extends) {
            failed << QStringLiteral("%1's header differs from the built-in %2's").arg(file, header.id);
        }
        const QByteArray expected = themeTokenText(inside.theme);
        const QByteArray found = themeTokenText(outside.theme);
        if (expected != found) {
            failed << QStringLiteral("%1 resolves apart from the built-in %2: %3")
                          .arg(file, header.id, firstDifference(expected, found));
        }
    }
    return failed;
}

std::vector<HookRow> themeStartupChecks() {
    HookRow preview;
    preview.name = QStringLiteral("--render-theme-preview");
    preview.value = ValueKind::Path;
    preview.run = RunKind::Early;
    preview.exitCodes = {0, kPreviewNotWritten, kThemeFileUnreadable, kThemeNotLoaded};
    preview.runEarly = renderThemeFilePreview;
    return {startupCheckRow(QStringLiteral("--theme-icon"), saveThemeIcon),
            startupCheckRow(QStringLiteral("--check-builtin-themes"), checkBuiltInThemes), std::move(preview)};
}

}  // namespace tandra::selftest
