// The mixer dock's menus and its keeping of place over a real core: the view menu's "Show"
// section, the More menu's count of the scenes that hold a source, the scroll position kept over
// a rebuild, and a resting panel that polls nothing.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidgetAction>

#include "core/core_client.h"
#include "mixer/fader.h"
#include "mixer/fit_label.h"
#include "mixer/mixer_panel.h"
#include "mixer/mixer_strip.h"
#include "mixer/tests/mixer_test_collection.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using namespace mixer_testing;
using testing_support::eventually;

class MixerPanelMenus : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        testing_support::openTwoScenes(client);
    }

    QTemporaryDir folder;
    CoreClient client;
};

QAction* entryStartingWith(QMenu* menu, const QString& start) {
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(start)) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(MixerPanelMenus, TheViewMenuHeadsItsShowChoicesAndExplainsThem) {
    MixerPanel panel(client);
    QToolButton* layout = nullptr;
    for (auto* button : panel.findChildren<QToolButton*>()) {
        if (button->property("menuButton").toBool()) {
            layout = button;
        }
    }
    ASSERT_NE(layout, nullptr);
    QMenu* menu = layout->menu();
    ASSERT_NE(menu, nullptr);
    bool headed = false;
    for (QAction* action : menu->actions()) {
        if (auto* heading = qobject_cast<QWidgetAction*>(action)) {
            auto* label = heading->defaultWidget()->findChild<QLabel*>("SectionLabel");
            headed = label != nullptr && label->text() == "SHOW";
        }
    }
    EXPECT_TRUE(headed);
    QAction* scene = entryStartingWith(menu, "This scene's audio");
    QAction* all = entryStartingWith(menu, "All audio");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(scene->isChecked());
    EXPECT_TRUE(scene->toolTip().endsWith("This is the default."));
    EXPECT_EQ(all->toolTip(),
              "Every source with sound, in every scene, whichever scene is on air.");
    EXPECT_TRUE(menu->toolTipsVisible());
}

TEST_F(MixerPanelMenus, TheMoreMenuCountsTheScenesThatHoldTheSource) {
    MixerPanel panel(client);
    panel.show();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    MixerStrip* strip = panel.strip(micId);
    ASSERT_NE(strip, nullptr);
    QAction* count = entryStartingWith(strip->moreMenu(), "In ");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "In 1 of 2 scenes");
    EXPECT_FALSE(count->isEnabled());
    EXPECT_EQ(strip->nameLabel()->toolTip(), "Mic\nIn 1 of 2 scenes");
    // A third scene without the source: the same entry counts it.
    ASSERT_TRUE(client.transact(
        "Scene", QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                        {"id", "0192f3a0-7a5e-7000-8000-00000000a003"},
                                        {"name", "Three"}}}));
    ASSERT_TRUE(eventually([&] {
        MixerStrip* now = panel.strip(micId);
        QAction* entry = now ? entryStartingWith(now->moreMenu(), "In ") : nullptr;
        return entry != nullptr && entry->text() == "In 1 of 3 scenes";
    }));
}

TEST_F(MixerPanelMenus, AddToScenesFollowsTheCountAndAsksTheWindowForTheSource) {
    MixerPanel panel(client);
    panel.show();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    MixerStrip* strip = panel.strip(micId);
    ASSERT_NE(strip, nullptr);
    const QList<QAction*> actions = strip->moreMenu()->actions();
    const qsizetype count = actions.indexOf(entryStartingWith(strip->moreMenu(), "In "));
    ASSERT_GE(count, 0);
    ASSERT_LT(count + 2, actions.size());
    QAction* add = actions.at(count + 1);
    EXPECT_EQ(add->text(), "Add to scenes…");
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(add->icon().isNull());
    EXPECT_TRUE(actions.at(count + 2)->isSeparator());
    QSignalSpy asked(&panel, &MixerPanel::openAddToScenes);
    add->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).at(0).toString(), micId);
}

TEST_F(MixerPanelMenus, NewColoursRepaintTheFadersWithoutARebuild) {
    MixerPanel panel(client);
    panel.show();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    MixerStrip* strip = panel.strip(micId);
    ASSERT_NE(strip, nullptr);
    int rebuilds = 0;
    panel.setRebuildCounter([&rebuilds] { ++rebuilds; });
    ThemeManager& theme = ThemeManager::instance();
    const QString token = QStringLiteral("color.accent.strong");
    const QColor kept = theme.color(token);
    theme.setColours({{token, QColor("#3366cc")}});
    EXPECT_EQ(panel.strip(micId), strip) << "the same channel, not built again";
    EXPECT_EQ(rebuilds, 0);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        EXPECT_EQ(strip->fader()->palette().color(group, QPalette::Highlight), QColor("#3366cc"));
    }
    theme.setColours({{token, kept}});
    EXPECT_EQ(strip->fader()->palette().color(QPalette::Highlight), kept);
    // A whole new theme builds the channels again.
    emit theme.themeChanged();
    EXPECT_TRUE(eventually([&] { return rebuilds > 0; }));
}

TEST_F(MixerPanelMenus, ALongNameIsElidedInAStripAndWholeInItsTooltip) {
    QSettings().setValue("mixer/view", "vertical");
    const QString name = "Microphone on the desk by the window, the one with the pop filter";
    MixerPanel panel(client);
    panel.show();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", name)}));
    MixerStrip* strip = panel.strip(micId);
    ASSERT_NE(strip, nullptr);
    auto* label = qobject_cast<FitLabel*>(strip->nameLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->texts(), QStringList{name});
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_TRUE(label->toolTip().startsWith(name + "\n"));
}

TEST_F(MixerPanelMenus, ARebuildLeavesTheScrollPositionWhereItWas) {
    QSettings().setValue("mixer/view", "rows");
    QList<QJsonObject> creations;
    for (int i = 0; i < 14; ++i) {
        creations.append(soundSource(QStringLiteral("0192f3a0-7a5e-7000-8000-0000000f%1")
                                         .arg(i + 0x100, 4, 16, QLatin1Char('0')),
                                     "tandra.audio_input", QStringLiteral("Mic %1").arg(i)));
    }
    // A collection of its own: the two scenes' layers take the first layer numbers.
    CoreClient own;
    QString error;
    ASSERT_TRUE(own.open(QString(), &error)) << error.toStdString();
    ASSERT_TRUE(addOnAir(own, creations));
    MixerPanel panel(own);
    panel.resize(420, 220);
    panel.show();
    ASSERT_TRUE(testing_support::exposed(&panel));
    QScrollBar* bar = panel.findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_TRUE(eventually([&] { return bar->maximum() > 60; }));
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const int kept = bar->value();
    ASSERT_GT(kept, 0);
    // A new name changes what the channels show: they are built again.
    const QString renamed = creations.at(3).value("id").toString();
    ASSERT_TRUE(own.transact(
        "Rename", QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", renamed}, {"name", "Guest"}}}));
    ASSERT_TRUE(eventually([&] {
        MixerStrip* strip = panel.strip(renamed);
        return strip != nullptr && strip->nameLabel()->text() == "Guest";
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), kept);
}

TEST_F(MixerPanelMenus, ARestingPanelPollsNothing) {
    MixerPanel panel(client);
    panel.show();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    int asked = 0;
    bool resting = true;
    panel.setRestingCheck([&] {
        ++asked;
        return resting;
    });
    QLabel* status = panel.strip(micId)->statusLabel();
    status->setText("stale");
    panel.pollLevels();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(status->text(), "stale");
    EXPECT_NE(panel.levelTimer(), nullptr);
}

}  // namespace
}  // namespace tandra
