// Applying a theme by id: a user theme's tokens over the built-in theme, references resolved,
// the choice saved; a theme that won't load is told and the look in effect stays.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/theme_loader.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

class ThemeApplying : public testing::Test {
protected:
    void SetUp() override {
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        folder_ = ThemeManager::userThemesDir();
        ASSERT_TRUE(folder_.startsWith(data_.path()));
        ASSERT_TRUE(QDir().mkpath(folder_));
    }
    void TearDown() override {
        ThemeManager& themes = ThemeManager::instance();
        themes.rescan();
        themes.apply(QStringLiteral("studio-dark"));
        QSettings().clear();
        if (savedDataHome_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", savedDataHome_);
        }
    }

    void putTheme(const QString& id, const QByteArray& rest) {
        QFile file(folder_ + "/" + id + ".json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "tandra-theme/1", "id": ")" + id.toUtf8() + "\"" + rest + "}");
    }

    QTemporaryDir data_;
    QTemporaryDir settings_;
    QString folder_;
    QByteArray savedDataHome_;
};

TEST_F(ThemeApplying, AUserThemeBecomesTheLookOfTheWholeProgram) {
    putTheme("base", R"(, "tokens": {"color.panel": "#336699", "radius.panel": 12.5})");
    putTheme("dusk", R"json(, "extends": "base", "name": "Dusk", "tokens": {
        "color.accent": "{color.panel} @ 50%", "color.window": "rgb(10, 20, 30)",
        "color.text": "#abc", "font.family": " Inter "})json");
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    ASSERT_TRUE(themes.apply("studio-dark"));
    QSignalSpy changed(&themes, &ThemeManager::themeChanged);
    QSignalSpy told(&themes, &ThemeManager::themeError);

    ASSERT_TRUE(themes.apply("dusk"));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(themes.currentId(), QStringLiteral("dusk"));
    EXPECT_EQ(themes.color("color.panel"), QColor("#336699")) << "from the base";
    EXPECT_EQ(themes.color("color.accent"), QColor(0x33, 0x66, 0x99, 128));
    EXPECT_EQ(themes.color("color.window"), QColor(10, 20, 30));
    EXPECT_EQ(themes.color("color.text"), QColor("#aabbcc"));
    EXPECT_EQ(themes.number("radius.panel"), 13);
    EXPECT_EQ(themes.color("color.live"), ThemeManager::builtInTheme().colours.value("color.live"))
        << "what no theme of the chain sets comes from the built-in theme";
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(10, 20, 30));
    EXPECT_TRUE(qApp->styleSheet().contains("#336699"));
    EXPECT_EQ(QSettings().value("appearance/theme").toString(), QStringLiteral("dusk"));

    // The same theme again, unchanged: nothing restyles.
    ASSERT_TRUE(themes.apply("dusk"));
    EXPECT_EQ(changed.size(), 1);
    // Back to the built-in theme.
    ASSERT_TRUE(themes.apply("studio-dark"));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(themes.color("color.panel"), QColor("#1f2026"));
    EXPECT_EQ(QSettings().value("appearance/theme").toString(), QStringLiteral("studio-dark"));
}

TEST_F(ThemeApplying, AThemeThatWontLoadIsToldAndTheLookStays) {
    putTheme("dusk", R"(, "tokens": {"color.panel": "#336699"})");
    putTheme("gone-base", R"(, "extends": "nowhere")");
    putTheme("loop-a", R"(, "extends": "loop-b")");
    putTheme("loop-b", R"(, "extends": "loop-a")");
    putTheme("not-colour", R"(, "tokens": {"color.panel": "blue-ish"})");
    putTheme("flag", R"(, "tokens": {"radius.panel": true})");
    putTheme("alpha-number", R"(, "tokens": {"color.panel": "{radius.panel} @ 50%"})");
    putTheme("too-opaque", R"(, "tokens": {"color.panel": "{color.text} @ 150%"})");
    putTheme("circular", R"(, "tokens": {"color.panel": "{color.text}", "color.text": "{color.panel}"})");
    putTheme("undefined", R"(, "tokens": {"color.panel": "{color.nothing}"})");
    for (int i = 1; i <= 9; ++i) {
        putTheme(QStringLiteral("deep-%1").arg(i),
                 i < 9 ? QStringLiteral(R"(, "extends": "deep-%1")").arg(i + 1).toUtf8() : QByteArray());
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
        {"not-colour",
         "\"color.panel\": \"blue-ish\" isn't a color (use #RRGGBB, #RRGGBBAA, rgb() or rgba())"},
        {"flag", "\"radius.panel\": must be a string or a number"},
        {"alpha-number", "\"color.panel\": \"@ alpha\" only works on colors"},
        {"too-opaque", "\"color.panel\": alpha must be 0..1 or 0%..100%"},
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
        EXPECT_EQ(themes.color("color.panel"), QColor("#336699"));
    }
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(QSettings().value("appearance/theme").toString(), QStringLiteral("dusk"));

    // Eight themes in a chain load.
    QFile::remove(folder_ + "/deep-9.json");
    putTheme("deep-8", "");
    themes.rescan();
    EXPECT_TRUE(themes.apply("deep-1"));
}

TEST(ThemeColours, TheColourTextsAThemeMayWrite) {
    const struct {
        const char* text;
        bool ok;
        QColor colour;
    } cases[] = {
        {"#abc", true, QColor(0xaa, 0xbb, 0xcc)},
        {"  #ABCDEF80 ", true, QColor(0xab, 0xcd, 0xef, 0x80)},
        {"rgb(255, 0, 0)", true, QColor(255, 0, 0)},
        {"rgba(0,0,0,0.5)", true, QColor(0, 0, 0, 128)},
        {"rgb(10.9, 0, 0, 0)", true, QColor(10, 0, 0, 0)},
        {"rgba(1,2,3)", true, QColor(1, 2, 3)},
        {"#abcd", false, {}},
        {"abcdef", false, {}},
        {"rgb(256, 0, 0)", false, {}},
        {"rgba(0,0,0,1.5)", false, {}},
        {"rgb(-1,0,0)", false, {}},
        {"RGB(1,2,3)", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QColor out(Qt::green);
        EXPECT_EQ(parseColor(c.text, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.colour : QColor(Qt::green));
    }
}

}  // namespace
}  // namespace tandra
