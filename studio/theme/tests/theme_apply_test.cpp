// Applying a theme by id: a user theme's tokens over a built-in theme, the whole program restyled
// from the studio's style sheet, palette and font, the choice saved; a theme that won't load is
// told and the look in effect stays; the same look again restyles nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/colour/colour.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

class ThemeApplying : public testing::Test {
protected:
    void SetUp() override {
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        savedCacheHome_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        folder_ = ThemeManager::userThemesDir();
        ASSERT_TRUE(folder_.startsWith(data_.path()));
        ASSERT_TRUE(QDir().mkpath(folder_));
    }
    void TearDown() override {
        ThemeManager& themes = ThemeManager::instance();
        themes.clearDraft(QStringLiteral("dusk"));
        themes.rescan();
        themes.apply(QStringLiteral("studio-dark"));
        QSettings().clear();
        restore("XDG_DATA_HOME", savedDataHome_);
        restore("XDG_CACHE_HOME", savedCacheHome_);
    }
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }

    // A theme file in the user's folder; without "extends" of its own it rests on studio-dark.
    void putTheme(const QString& id, const QByteArray& rest, const QString& file = {}) {
        QFile out(folder_ + "/" + (file.isEmpty() ? id + ".json" : file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(out).path()));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray base = rest.contains("\"extends\"") ? QByteArray() : QByteArray(R"(, "extends": "studio-dark")");
        out.write(R"({"format": "tandra-theme/1", "id": ")" + id.toUtf8() + "\"" + base + rest + "}");
    }

    QTemporaryDir data_;
    QTemporaryDir cache_;
    QTemporaryDir settings_;
    QString folder_;
    QByteArray savedDataHome_;
    QByteArray savedCacheHome_;
};

TEST_F(ThemeApplying, AUserThemeBecomesTheLookOfTheWholeProgram) {
    putTheme("base", R"(, "tokens": {"color.surface": "#336699", "radius.panel": 12.5, "font.size.body": 15})");
    putTheme("dusk", R"json(, "extends": "base", "name": "Dusk", "tokens": {
        "color.accent": "{color.surface} @ 50%", "color.window": "rgb(10, 20, 30)",
        "color.text": "#abc"})json");
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    ASSERT_TRUE(themes.apply("studio-dark"));
    const QColor darkGuide = themes.color("color.preview.guide");
    QSignalSpy changed(&themes, &ThemeManager::themeChanged);
    QSignalSpy told(&themes, &ThemeManager::themeError);

    ASSERT_TRUE(themes.apply("dusk"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(themes.lastChangeColorsOnly()) << "a size changed too";
    EXPECT_EQ(themes.currentId(), QStringLiteral("dusk"));
    EXPECT_EQ(themes.color("color.surface"), QColor("#336699")) << "from the base";
    EXPECT_EQ(themes.color("color.accent"), QColor(0x33, 0x66, 0x99, 128));
    EXPECT_EQ(themes.color("color.window"), QColor(10, 20, 30));
    EXPECT_EQ(themes.color("color.text"), QColor("#aabbcc"));
    EXPECT_EQ(themes.number("radius.panel"), 13);
    EXPECT_EQ(themes.color("color.preview.guide"), darkGuide) << "what the chain leaves out comes from studio-dark";
    EXPECT_GE(colour::contrastRatio(themes.color("color.live"), QColor("#336699")), 3.0)
        << "the on-air dot is fitted again for the base's panels";
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_EQ(QApplication::palette().color(QPalette::AlternateBase), QColor("#336699"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::Text),
              themes.color("color.text.disabled"));
    EXPECT_EQ(QApplication::font().pixelSize(), 15);
    const QString sheet = qApp->styleSheet();
    EXPECT_TRUE(sheet.contains("#Panel { background: rgba(51, 102, 153, 255); }")) << "the panels' rule";
    EXPECT_FALSE(sheet.contains("{{"));
    EXPECT_EQ(QSettings().value("appearance/theme").toString(), QStringLiteral("dusk"));

    // The same theme again, unchanged: nothing restyles and nothing is saved.
    QSettings().setValue("appearance/theme", "elsewhere");
    const int applies = themes.appliesDone();
    ASSERT_TRUE(themes.apply("dusk"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(themes.appliesDone(), applies);
    EXPECT_EQ(QSettings().value("appearance/theme").toString(), QStringLiteral("elsewhere"));
    // Back to the built-in theme.
    ASSERT_TRUE(themes.apply("studio-dark"));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(themes.color("color.surface"), QColor("#121316"));
    EXPECT_EQ(QSettings().value("appearance/theme").toString(), QStringLiteral("studio-dark"));
}

TEST_F(ThemeApplying, ANameOnlyChangeRestylesNothingAndAColourOnlyChangeSaysSo) {
    putTheme("dusk", R"(, "name": "Dusk")");
    putTheme("dusk-renamed", R"(, "name": "Dusk again")");
    putTheme("warm", R"(, "tokens": {"color.accent": "#FF8800"})");
    putTheme("large", R"(, "tokens": {"font.size.body": 17})");
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    ASSERT_TRUE(themes.apply("dusk"));
    const QString sheet = qApp->styleSheet();
    QSignalSpy changed(&themes, &ThemeManager::themeChanged);
    const int applies = themes.appliesDone();

    ASSERT_TRUE(themes.apply("dusk-renamed"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(themes.lastChangeColorsOnly());
    EXPECT_EQ(themes.appliesDone(), applies) << "the same look is not put on again";
    EXPECT_EQ(qApp->styleSheet(), sheet);
    EXPECT_EQ(QSettings().value("appearance/theme").toString(), QStringLiteral("dusk-renamed"));

    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    ASSERT_TRUE(themes.apply("warm"));
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(QRegularExpression(R"(^\[perf\] theme apply "warm" whole app: \d+ ms \(load \d+, stylesheet \d+, )"
                                   R"(restyle \d+, palette\+font \d+, panels \d+ colors only, extensions \d+\) over \d+ widgets$)")
                    .match(logged.first())
                    .hasMatch())
        << logged.first().toStdString();
    EXPECT_EQ(changed.size(), 2);
    EXPECT_TRUE(themes.lastChangeColorsOnly());
    EXPECT_EQ(themes.appliesDone(), applies + 1);
    EXPECT_NE(qApp->styleSheet(), sheet);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor("#FF8800"));

    ASSERT_TRUE(themes.apply("large"));
    EXPECT_FALSE(themes.lastChangeColorsOnly());
    EXPECT_EQ(QApplication::font().pixelSize(), 17);
}

TEST_F(ThemeApplying, WarningsAreToldOnceBeforeTheWindowsRestyle) {
    putTheme("dusk", R"(, "tokens": {"color.txt": "#123456", "metric.window.min-width": 500})");
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    QStringList order;
    QStringList warnings;
    const auto a = QObject::connect(&themes, &ThemeManager::themeWarnings, &themes, [&](const QStringList& told) {
        order << "warnings";
        warnings = told;
    });
    const auto b = QObject::connect(&themes, &ThemeManager::themeChanged, &themes, [&] { order << "changed"; });
    ASSERT_TRUE(themes.apply("dusk"));
    QObject::disconnect(a);
    QObject::disconnect(b);
    EXPECT_EQ(order, (QStringList{"warnings", "changed"}));
    EXPECT_EQ(warnings, (QStringList{
                            "unknown token \"color.txt\" (not used by the app; check the spelling)",
                            "\"metric.window.min-width\": 500 is outside 640..2560, so 640 is used",
                        }));
}

TEST_F(ThemeApplying, TheSavedThemeComesBackAtStartUpAndAGoneOneGivesWayToStudioDark) {
    putTheme("dusk", R"(, "tokens": {"color.surface": "#336699"})");
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    ASSERT_TRUE(themes.apply("studio-dark"));
    QSignalSpy told(&themes, &ThemeManager::themeError);

    // A new launch: the choice is in the settings, the list not yet read.
    QSettings().setValue("appearance/theme", "dusk");
    themes.applySaved();
    EXPECT_EQ(themes.currentId(), QStringLiteral("dusk"));
    EXPECT_EQ(themes.color("color.surface"), QColor("#336699"));
    EXPECT_TRUE(told.isEmpty());

    QFile::remove(folder_ + "/dusk.json");
    themes.applySaved();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][0].toString(), QStringLiteral("Couldn't apply theme \"dusk\":\nno theme with id \"dusk\""));
    EXPECT_EQ(themes.currentId(), QStringLiteral("studio-dark"));
    EXPECT_EQ(QSettings().value("appearance/theme").toString(), QStringLiteral("studio-dark"));
}

TEST_F(ThemeApplying, ADraftStandsInForItsFileUntilItIsCleared) {
    putTheme("dusk", R"(, "tokens": {"color.surface": "#336699"})");
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    ASSERT_TRUE(themes.applyDraft(
        "dusk", R"({"format": "tandra-theme/1", "id": "dusk", "extends": "studio-dark",
                   "tokens": {"color.surface": "#224466"}})"));
    EXPECT_EQ(themes.color("color.surface"), QColor("#224466"));
    EXPECT_EQ(themes.load("dusk").theme.color("color.surface"), QColor("#224466"));
    EXPECT_EQ(themes.load("dusk", R"({"format": "tandra-theme/1", "id": "dusk", "extends": "studio-light"})")
                  .theme.color("color.surface"),
              QColor("#F3F3F5"))
        << "a draft given to one load only";
    themes.clearDraft("dusk");
    ASSERT_TRUE(themes.apply("dusk"));
    EXPECT_EQ(themes.color("color.surface"), QColor("#336699"));
}

TEST_F(ThemeApplying, AThemeThatWontLoadIsToldAndTheLookStays) {
    putTheme("dusk", R"(, "tokens": {"color.surface": "#336699"})");
    putTheme("gone-base", R"(, "extends": "nowhere")");
    putTheme("loop-a", R"(, "extends": "loop-b")");
    putTheme("loop-b", R"(, "extends": "loop-a")");
    putTheme("rootless", R"(, "extends": "", "tokens": {"color.surface": "#336699"})");
    putTheme("not-colour", R"(, "tokens": {"color.surface": "blue-ish"})");
    putTheme("flag", R"(, "tokens": {"radius.panel": true})");
    putTheme("alpha-number", R"(, "tokens": {"color.surface": "{radius.panel} @ 50%"})");
    putTheme("too-opaque", R"(, "tokens": {"color.surface": "{color.text} @ 150%"})");
    putTheme("circular", R"(, "tokens": {"color.surface": "{color.text}", "color.text": "{color.surface}"})");
    putTheme("undefined", R"(, "tokens": {"color.surface": "{color.nothing}"})");
    for (int i = 1; i <= 8; ++i) {
        putTheme(QStringLiteral("deep-%1").arg(i),
                 QStringLiteral(R"(, "extends": "%1")")
                     .arg(i < 8 ? QStringLiteral("deep-%1").arg(i + 1) : QStringLiteral("studio-dark"))
                     .toUtf8());
    }
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    // Listed, then broken on disk before it is applied.
    putTheme("later-broken", "");
    themes.rescan();
    {
        QFile file(folder_ + "/later-broken.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{");
    }
    ASSERT_TRUE(themes.apply("dusk"));

    const struct {
        const char* id;
        QString error;
    } cases[] = {
        {"nope", "no theme with id \"nope\""},
        {"gone-base", "this theme is based on \"nowhere\", which isn't installed"},
        {"loop-a", "\"extends\" loops back to \"loop-a\""},
        {"deep-1", "\"extends\" chain is deeper than 8 themes"},
        {"rootless", "\"color.window\" is not defined"},
        {"not-colour",
         "\"color.surface\": \"blue-ish\" isn't a color (use #RRGGBB, #RRGGBBAA, rgb() or rgba())"},
        {"flag", "\"radius.panel\": must be a string or a number"},
        {"alpha-number", "\"color.surface\": \"@ alpha\" only works on colors"},
        {"too-opaque", "\"color.surface\": alpha must be 0..1 or 0%..100%"},
        {"circular", "\"color.text\": references nest too deeply (a loop?)"},
        {"undefined", "\"color.nothing\" is not defined"},
        {"later-broken", folder_ + "/later-broken.json: not valid JSON"},
    };
    QSignalSpy changed(&themes, &ThemeManager::themeChanged);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QSignalSpy told(&themes, &ThemeManager::themeError);
        EXPECT_FALSE(themes.apply(c.id));
        ASSERT_EQ(told.size(), 1);
        const QString message = told[0][0].toString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Couldn't apply theme \"%1\":\n%2").arg(c.id, c.error)))
            << message.toStdString();
        EXPECT_EQ(themes.currentId(), QStringLiteral("dusk"));
        EXPECT_EQ(themes.color("color.surface"), QColor("#336699"));
    }
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(QSettings().value("appearance/theme").toString(), QStringLiteral("dusk"));

    // Seven themes of the user's over studio-dark: eight in the chain, which loads.
    QFile::remove(folder_ + "/deep-8.json");
    putTheme("deep-7", "");
    themes.rescan();
    EXPECT_TRUE(themes.apply("deep-1"));
}

TEST_F(ThemeApplying, TheListHoldsTheBuiltInThemesThenTheUsersAndAnnouncesDroppedBundles) {
    putTheme("dawn", "", "a.json");
    putTheme("dawn", "", "b.json");
    putTheme("studio-light", "", "c.json");
    putTheme("folded", "", "folder/theme.json");
    putTheme("hidden", "", ".git/theme.json");
    ASSERT_TRUE(QDir().mkpath(folder_ + "/empty-folder"));
    {
        QFile bundle(folder_ + "/shared.tandratheme");
        ASSERT_TRUE(bundle.open(QIODevice::WriteOnly));
        bundle.write("PK");
    }
    ThemeManager& themes = ThemeManager::instance();
    QSignalSpy told(&themes, &ThemeManager::themeError);
    QSignalSpy dropped(&themes, &ThemeManager::bundleDropped);
    themes.rescan();
    QStringList ids;
    for (const ThemeSummary& theme : themes.themes()) {
        ids << theme.id + (theme.builtIn ? "*" : "");
    }
    EXPECT_EQ(ids, (QStringList{"studio-dark*", "studio-light*", "dawn", "folded"}));
    QStringList messages;
    for (const QList<QVariant>& each : told) {
        messages << each[0].toString();
    }
    EXPECT_EQ(messages, (QStringList{
                            folder_ + "/b.json: id \"dawn\" is already used by another theme",
                            folder_ + "/c.json: id \"studio-light\" is already used by another theme",
                        }));
    EXPECT_TRUE(dropped.isEmpty()) << "after the event that found it";
    QCoreApplication::processEvents();
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0][0].toString(), folder_ + "/shared.tandratheme");
    themes.rescan();
    QCoreApplication::processEvents();
    EXPECT_EQ(dropped.size(), 1) << "a bundle is announced once";
}

// The first scan runs before any window listens: a bundle found then waits for the first listener,
// and is told to it once.
TEST_F(ThemeApplying, ABundleFoundBeforeAnyoneListensIsToldToTheFirstListener) {
    ThemeManager& themes = ThemeManager::instance();
    {
        QFile bundle(folder_ + "/early.tandratheme");
        ASSERT_TRUE(bundle.open(QIODevice::WriteOnly));
        bundle.write("PK");
    }
    themes.rescan();
    QCoreApplication::processEvents();
    QSignalSpy dropped(&themes, &ThemeManager::bundleDropped);
    EXPECT_TRUE(dropped.isEmpty()) << "told on the next event, not inside the connection";
    QCoreApplication::processEvents();
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0][0].toString(), folder_ + "/early.tandratheme");
    QSignalSpy second(&themes, &ThemeManager::bundleDropped);
    themes.rescan();
    QCoreApplication::processEvents();
    EXPECT_EQ(dropped.size(), 1);
    EXPECT_TRUE(second.isEmpty());
}

TEST_F(ThemeApplying, TheStyleSheetsIconsAreDrawnOnceEachInTheThemesColourAndStroke) {
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    Theme theme = themes.load("studio-dark").theme;
    theme.tokens.insert("icon.stroke", 1.5);
    theme.tokens.insert("color.text.secondary", QColor(0x8a, 0x8f, 0x98, 0x80));
    QString error;
    const QString sheet = themes.styleSheetFor(theme, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString chevron = ThemeManager::iconCacheDir() + "/chevron-down-808a8f98-s1.5.svg";
    ASSERT_TRUE(chevron.startsWith(cache_.path()));
    EXPECT_EQ(sheet.count("url(" + chevron + ")"), 5);
    QFile file(chevron);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("stroke=\"#8a8f98\"")) << "the colour without its alpha";
    EXPECT_TRUE(svg.contains("stroke-width=\"2.1\"")) << "1.4 times the icons' stroke";
    EXPECT_FALSE(svg.contains("currentColor"));
    EXPECT_EQ(QDir(ThemeManager::iconCacheDir()).entryList(QDir::Files).size(), 5)
        << "the check mark and the chevrons up and down, at rest and off";

    // Another stroke gives other files; the same colours and stroke again write nothing new.
    theme.tokens.insert("icon.stroke", 2.0);
    themes.styleSheetFor(theme, error);
    EXPECT_TRUE(QFileInfo::exists(ThemeManager::iconCacheDir() + "/chevron-down-808a8f98-s2.svg"));
    EXPECT_EQ(QDir(ThemeManager::iconCacheDir()).entryList(QDir::Files).size(), 10);

    // A file that a cut-off write left empty counts as none: a later process (here the next one
    // after a clearing) draws it again, and nothing of the write is left beside it.
    themes.clearDraft("studio-dark");
    ASSERT_TRUE(QDir().mkpath(ThemeManager::iconCacheDir()));
    QFile empty(chevron);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    theme.tokens.insert("icon.stroke", 1.5);
    ASSERT_FALSE(themes.styleSheetFor(theme, error).isEmpty());
    EXPECT_GT(QFileInfo(chevron).size(), 0);
    EXPECT_EQ(QDir(ThemeManager::iconCacheDir()).entryList(QDir::Files).size(), 5);

    theme.tokens.remove("color.accent.text");
    EXPECT_TRUE(themes.styleSheetFor(theme, error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("stylesheet icon \"check\" with color \"color.accent.text\" can't be rendered"));
}

// The style sheet draws over Fusion: an apply while a sheet is in effect keeps the Fusion under it
// instead of putting in a new one, which would restyle every widget once more.
TEST_F(ThemeApplying, AnotherApplyKeepsTheStyleUnderTheSheet) {
    putTheme("dusk", R"(, "tokens": {"color.accent": "#3366ff"})");
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    ASSERT_TRUE(themes.apply("studio-dark"));
    ASSERT_FALSE(qApp->styleSheet().isEmpty());
    const auto fusionUnder = [] {
        QStyle* style = QApplication::style();
        for (QStyle* under : style->findChildren<QStyle*>(Qt::FindDirectChildrenOnly)) {
            if (under->name().compare("fusion", Qt::CaseInsensitive) == 0) {
                return under;
            }
        }
        return style->name().compare("fusion", Qt::CaseInsensitive) == 0 ? style : nullptr;
    };
    const QPointer<QStyle> before = fusionUnder();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(themes.apply("dusk"));
    EXPECT_TRUE(themes.lastChangeColorsOnly());
    EXPECT_TRUE(before) << "the Fusion style was replaced";
    EXPECT_EQ(fusionUnder(), before.data());
}

}  // namespace
}  // namespace tandra
