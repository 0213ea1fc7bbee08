// The appearance settings: how themes are listed and what the accent caption says, and the dialog
// over a scratch themes folder: opening applies nothing, a pick applies and reports, a failing
// theme leaves the look alone, a new file in the folder is listed, and the Theme Studio requests.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/accent/system_accent.h"
#include "theme/appearance/appearance_dialog.h"
#include "theme/appearance/appearance_texts.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using testing_support::eventually;

TEST(AppearanceTexts, AThemeIsListedWithItsLookAndWhoseItIs) {
    const struct {
        ThemeSummary theme;
        const char* text;
    } cases[] = {
        {{"studio-light", "Studio Light", "Tandra Studio", "light", {}, ":/t", true},
         "Studio Light    Light  ·  Built in"},
        {{"dusk", "Dusk", "Ana", "dark", {}, "/t/dusk.json", false}, "Dusk    Dark  ·  Your theme  ·  Ana"},
        {{"dawn", "Dawn", {}, "Light", {}, "/t/dawn.json", false}, "Dawn    Dark  ·  Your theme"},
        {{"odd", "Odd", {}, "", {}, "/t/odd.json", false}, "Odd    Dark  ·  Your theme"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appearance::themeItemText(c.theme), c.text);
}

TEST(AppearanceTexts, TheAccentCaptionSaysWhatTheSystemAccentDoesForTheTheme) {
    const QString system = "<span style=\"color:#3366cc\">●</span>&nbsp;#3366CC";
    const struct {
        QColor accent;
        bool follows;
        bool on;
        QColor themeAccent;
        QString caption;
    } cases[] = {
        {QColor(), true, true, QColor("#3366cc"),
         "Your computer doesn't set an accent color, so themes keep their own (champagne, in Studio's)."},
        {QColor("#3366cc"), false, true, QColor("#3366cc"),
         "Your accent is " + system +
             ". Night &amp; Day keeps its own accent: a theme takes yours when it's made to (Theme "
             "Studio › System accent)."},
        {QColor("#3366cc"), true, false, QColor("#3366cc"),
         "Your accent is " + system +
             ". Turn this on and Night &amp; Day uses it in place of champagne, following it as it changes."},
        // Alpha aside, the same colour.
        {QColor("#3366cc"), true, true, QColor(0x33, 0x66, 0xcc, 100),
         "Using your accent, " + system +
             ", from KDE &lt;kdeglobals&gt;. Its hover, pressed and text colors are made to match and "
             "stay readable."},
        {QColor("#3366cc"), true, true, QColor("#2255bb"),
         "Using your accent, " + system +
             ", from KDE &lt;kdeglobals&gt;, as <span style=\"color:#2255bb\">●</span>&nbsp;#2255BB so "
             "the text on it reads. Its hover and pressed colors are made to match."},
    };
    for (const auto& c : cases) {
        appearance::AccentState state;
        state.systemAccent = c.accent;
        state.source = "KDE <kdeglobals>";
        state.themeFollows = c.follows;
        state.switchOn = c.on;
        state.themeAccent = c.themeAccent;
        state.themeName = "Night & Day";
        EXPECT_EQ(appearance::accentCaption(state), c.caption);
    }
}

class AppearanceSettings : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        folder_ = ThemeManager::userThemesDir();
        ASSERT_TRUE(QDir().mkpath(folder_));
        putTheme("dusk", R"("name": "Dusk", "author": "Ana", "extends": "studio-dark")");
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    }
    void TearDown() override {
        ThemeManager& themes = ThemeManager::instance();
        QDir(folder_).removeRecursively();
        themes.setFollowSystemAccent(false);
        SystemAccent::instance()->setAccent(QColor(), {});
        themes.rescan();
        themes.apply("studio-dark");
        QSettings().clear();
        if (saved_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", saved_);
        }
    }
    void putTheme(const QString& id, const QByteArray& header, const QByteArray& tokens = {}) {
        QFile file(folder_ + "/" + id + ".json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "tandra-theme/1", "id": ")" + id.toUtf8() + R"(", )" + header +
                   R"(, "tokens": {)" + tokens + "}}");
    }
    static QListWidgetItem* itemOf(QListWidget* list, const QString& id) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toString() == id)
                return list->item(row);
        }
        return nullptr;
    }

    QTemporaryDir data_;
    QTemporaryDir settings_;
    QByteArray saved_;
    QString folder_;
};

TEST_F(AppearanceSettings, OpeningSelectsTheActiveThemeAndAppliesNothing) {
    const int applies = ThemeManager::instance().appliesDone();
    AppearanceDialog dialog;
    QListWidget* list = dialog.themeList();
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toString(), "studio-dark");
    EXPECT_TRUE(dialog.statusLabel()->text().isEmpty());
    EXPECT_EQ(ThemeManager::instance().appliesDone(), applies);
    // A built-in theme: its id as tooltip, not to be edited.
    EXPECT_EQ(list->currentItem()->toolTip(), "studio-dark");
    EXPECT_FALSE(dialog.editButton()->isEnabled());
    QListWidgetItem* dusk = itemOf(list, "dusk");
    ASSERT_NE(dusk, nullptr);
    EXPECT_EQ(dusk->toolTip(), folder_ + "/dusk.json");
    EXPECT_EQ(dusk->text(), "Dusk    Dark  ·  Your theme  ·  Ana");
    EXPECT_EQ(list->row(dusk), list->count() - 1);  // the engine's order: built-in themes first

    // Picking a user theme applies it and says so; the list comes back with it current and editable.
    list->setCurrentItem(dusk);
    EXPECT_EQ(ThemeManager::instance().currentId(), "dusk");
    EXPECT_EQ(dialog.statusLabel()->text(), "Using Dusk.");
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->data(Qt::UserRole).toString(), "dusk");
    EXPECT_TRUE(dialog.editButton()->isEnabled());

    // The item of the active theme made current again calls nothing.
    const int before = ThemeManager::instance().appliesDone();
    dialog.statusLabel()->clear();
    list->setCurrentItem(nullptr);
    list->setCurrentItem(itemOf(list, "dusk"));
    EXPECT_EQ(ThemeManager::instance().appliesDone(), before);
    EXPECT_TRUE(dialog.statusLabel()->text().isEmpty());
}

TEST_F(AppearanceSettings, AThemeThatFailsLeavesTheLookAndSaysWhy) {
    putTheme("orphan", R"("name": "Orphan", "extends": "nowhere")");
    ThemeManager::instance().rescan();
    AppearanceDialog dialog;
    QListWidgetItem* orphan = itemOf(dialog.themeList(), "orphan");
    ASSERT_NE(orphan, nullptr);
    dialog.themeList()->setCurrentItem(orphan);
    EXPECT_EQ(ThemeManager::instance().currentId(), "studio-dark");
    EXPECT_TRUE(dialog.statusLabel()->text().contains("nowhere"));
    EXPECT_EQ(dialog.themeList()->currentItem(), orphan);
}

TEST_F(AppearanceSettings, AFileAddedToTheFolderIsListedWithTheActiveThemeStillCurrent) {
    AppearanceDialog dialog;
    putTheme("aurora", R"("name": "Aurora", "appearance": "light", "extends": "studio-light")");
    ThemeManager::instance().rescan();
    EXPECT_NE(itemOf(dialog.themeList(), "aurora"), nullptr);
    ASSERT_NE(dialog.themeList()->currentItem(), nullptr);
    EXPECT_EQ(dialog.themeList()->currentItem()->data(Qt::UserRole).toString(), "studio-dark");
}

TEST_F(AppearanceSettings, TheStatusLineTellsWarningsAndErrorsAsTheEngineGivesThem) {
    AppearanceDialog dialog;
    ThemeManager& themes = ThemeManager::instance();
    emit themes.themeWarnings({"a font couldn't be loaded", "a colour was adjusted"});
    EXPECT_EQ(dialog.statusLabel()->text(),
              "Applied with warnings:\na font couldn't be loaded\na colour was adjusted");
    emit themes.themeError("Couldn't apply theme \"x\"");
    EXPECT_EQ(dialog.statusLabel()->text(), "Couldn't apply theme \"x\"");
    EXPECT_TRUE(dialog.statusLabel()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

TEST_F(AppearanceSettings, AListWithoutTheActiveThemeLeavesNothingCurrent) {
    ASSERT_TRUE(ThemeManager::instance().apply("dusk"));
    AppearanceDialog dialog;
    ASSERT_TRUE(dialog.editButton()->isEnabled());
    ASSERT_TRUE(QFile::remove(folder_ + "/dusk.json"));
    ThemeManager::instance().rescan();
    // The theme in effect stays while its file is gone; the list no longer has it.
    ASSERT_EQ(ThemeManager::instance().currentId(), "dusk");
    EXPECT_EQ(itemOf(dialog.themeList(), "dusk"), nullptr);
    EXPECT_EQ(dialog.themeList()->currentItem(), nullptr);
    EXPECT_TRUE(dialog.editButton()->isEnabled());
}

TEST_F(AppearanceSettings, TheThemeStudioButtonsAskForANewThemeOrTheActiveOne) {
    ASSERT_TRUE(ThemeManager::instance().apply("dusk"));
    AppearanceDialog dialog;
    QSignalSpy asked(&dialog, &AppearanceDialog::themeStudioRequested);
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "New theme in Theme Studio…")
            button->click();
    }
    dialog.editButton()->click();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).at(0).toString(), "");
    EXPECT_EQ(asked.at(1).at(0).toString(), "dusk");
}

TEST_F(AppearanceSettings, TheSystemAccentSwitchFollowsTheEngineAndRewritesTheCaption) {
    SystemAccent::instance()->setAccent(QColor("#3366cc"), "the desktop portal");
    putTheme("own", R"("name": "Own", "extends": "studio-dark", "followSystemAccent": false)");
    ThemeManager::instance().rescan();
    ASSERT_TRUE(ThemeManager::instance().apply("own"));
    AppearanceDialog dialog;
    EXPECT_TRUE(dialog.accentCaption()->text().contains("Own keeps its own accent"));
    dialog.systemAccentBox()->setChecked(true);
    EXPECT_TRUE(ThemeManager::instance().followSystemAccent());
    EXPECT_TRUE(QSettings().value("appearance/systemAccent").toBool());
    EXPECT_TRUE(dialog.accentCaption()->text().contains("Own keeps its own accent"));

    // A theme that follows it takes the accent, and the caption says from where.
    dialog.themeList()->setCurrentItem(itemOf(dialog.themeList(), "studio-dark"));
    EXPECT_TRUE(dialog.accentCaption()->text().startsWith("Using your accent, "));
    EXPECT_TRUE(dialog.accentCaption()->text().contains("from the desktop portal"));
    dialog.systemAccentBox()->setChecked(false);
    EXPECT_TRUE(dialog.accentCaption()->text().contains("Turn this on and Studio Dark uses it"));
}

}  // namespace
}  // namespace tandra
