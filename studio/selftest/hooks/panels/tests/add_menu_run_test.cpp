// The Layers panel's Add layer menu walked in the real program under an X server as a user would
// reach it: listed, pictured, a path of entries followed down its submenus and the last one chosen.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>

#include "selftest/hooks/panels/add_menu_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(AddMenuRun, PathsAndPictureNamesAreReadAsGiven) {
    EXPECT_EQ(addMenuPath("Media/Playlist//From files…"), (QStringList{"Media", "Playlist", "From files…"}));
    EXPECT_TRUE(addMenuPath("--snapshot").isEmpty());
    EXPECT_TRUE(addMenuPath("").isEmpty());
    EXPECT_EQ(submenuPicturePath("shots/menu.png", "Camera"), "shots/menu-camera.png");
    EXPECT_EQ(submenuPicturePath("shots/menu.PNG", "Camera"), "shots/menu.PNG");
    EXPECT_EQ(afterPicturePath("shots/menu.png"), "shots/menu-after.png");
    EXPECT_EQ(afterPicturePath("a.png.jpg"), "a.png.jpg");
    QMenu menu;
    menu.addSection("Capture");
    menu.addAction("Display");
    menu.addSeparator();
    menu.addAction("Color");
    EXPECT_EQ(menuEntryListing(&menu), (QStringList{"[Capture]", "Display", "--", "Color"}));
}

// How many dividers the collection's scenes hold.
int dividersIn(const QString& collection) {
    CoreClient core;
    QString error;
    if (!core.open(collection, &error)) {
        ADD_FAILURE() << error.toStdString();
        return -1;
    }
    int dividers = 0;
    for (const QJsonValue& item : core.readers().mainItems(core.readers().editScene())) {
        dividers += item.toObject().value("content").toObject().value("kind").toString() == "divider" ? 1 : 0;
    }
    return dividers;
}

TEST(AddMenuRun, TheMenuIsWalkedAndItsLastEntryAdds) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(studio.edit("Card", [](const StateReaders&) {
        return QJsonArray{testing_support::colourSource(CoreClient::newId(), "Card", 0.2, 0.4, 0.8)};
    }));
    {
        SCOPED_TRACE("an entry that adds at once, then every source reported");
        const QString picture = studio.scratch("menu.png");
        const StudioEnded ended = studio.run({"--add-menu", "Divider", "--snapshot", picture});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(" | Color | ")) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("add-menu: source tandra.color Card audio no status \n"))
            << ended.output.toStdString();
        EXPECT_FALSE(QImage(picture).isNull());
        EXPECT_FALSE(QImage(studio.scratch("menu-after.png")).isNull());
        EXPECT_EQ(dividersIn(studio.collection()), 1);
    }
    {
        SCOPED_TRACE("a path ending on a submenu chooses nothing, and a name no entry has");
        const QString picture = studio.scratch("game.png");
        const StudioEnded ended = studio.run({"--add-menu", "Game", "--snapshot", picture});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("add-menu: Game -> Game capture isn't available on this system"))
            << ended.output.toStdString();
        EXPECT_FALSE(QImage(studio.scratch("game-game.png")).isNull());
        EXPECT_EQ(dividersIn(studio.collection()), 1);
    }
    {
        // The options that stage a live moment run beside the hooks of a normal session too.
        SCOPED_TRACE("without a picture, a name no entry has, studio mode and a recording on the way");
        const StudioEnded ended =
            studio.run({"--add-menu", "Nowhere", "--studio-toggle", "300,1000", "--record-during", "600,1600"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("add-menu: no item \"Nowhere\"\n")) << ended.output.toStdString();
        const qsizetype on = ended.output.indexOf("studio-toggle: studio mode on\n");
        const qsizetype starts = ended.output.indexOf("record-during: recording starts\n");
        const qsizetype off = ended.output.indexOf("studio-toggle: studio mode off\n");
        const qsizetype stops = ended.output.indexOf("record-during: recording stops\n");
        EXPECT_GE(on, 0) << ended.output.toStdString();
        EXPECT_GT(starts, on) << ended.output.toStdString();
        EXPECT_GT(off, starts) << ended.output.toStdString();
        EXPECT_GT(stops, off) << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
