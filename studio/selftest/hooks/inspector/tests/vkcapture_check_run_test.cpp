// The game capture check: its listing, choice and picture tests on made-up lists and pictures,
// and the real program under an X server. There game capture reads the X server's windows and no
// program shares its picture with the studio directly, so the program is never listed as hooked
// and the check ends with its time-out after adding its game capture.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "preview/geometry/scene_geometry.h"
#include "selftest/hooks/inspector/vkcapture_check.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QImage uniform(const QColor& colour) {
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// A black picture with `count` of the pixels the bright test samples (multiples of 3) white.
QImage brightSamples(int count) {
    QImage picture = uniform(Qt::black);
    for (int i = 0; i < count; ++i) {
        picture.setPixelColor((i % 50) * 3, (i / 50) * 3, Qt::white);
    }
    // Pixels between the samples don't count.
    picture.setPixelColor(1, 1, Qt::white);
    picture.setPixelColor(4, 2, Qt::white);
    return picture;
}

TEST(VkcaptureCheckParts, TheNamesTheListAndTheChoiceAreTheProgramsOwn) {
    EXPECT_EQ(vkcaptureListLabel("tandra-fake-game"), QString::fromUtf8("tandra-fake-game  \u00B7  launched for capture"));
    EXPECT_EQ(vkcaptureWindowValue("vkcube"), "vkcube:vkcapture:vkcube");
    struct ListCase {
        QJsonArray games;
        bool listed;
    };
    const QJsonObject hooked{{"exe", "tandra-fake-game"}, {"hooked", true}};
    const ListCase cases[] = {
        {QJsonArray{hooked}, true},
        {QJsonArray{QJsonObject{{"exe", "Hades"}, {"hooked", false}}, hooked}, true},
        {QJsonArray{QJsonObject{{"exe", "tandra-fake-game"}, {"hooked", false}}}, false},
        {QJsonArray{QJsonObject{{"exe", "tandra-fake-game"}}}, false},  // no "hooked": not hooked
        {QJsonArray{QJsonObject{{"exe", "Tandra-Fake-Game"}, {"hooked", true}}}, false},
        {QJsonArray{QJsonObject{{"exe", "other"}, {"hooked", true}}}, false},
        {QJsonArray{}, false},
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(vkcaptureListed(c.games, "tandra-fake-game"), c.listed) << QJsonDocument(c.games).toJson().toStdString();
    }
    EXPECT_EQ(vkcaptureReport(true, {"listed by tandra_screen_games", "the program shows #20c040"}),
              "vkcapture-check: ok listed by tandra_screen_games; the program shows #20c040");
    EXPECT_EQ(vkcaptureReport(false, {"after 60 s: listed=0 chosen=0"}),
              "vkcapture-check: FAIL after 60 s: listed=0 chosen=0");
}

TEST(VkcaptureCheckParts, ThePictureShowsTheColourWithin3OrBrightContent) {
    for (const char* value : {"", "any"}) {
        EXPECT_EQ(vkcaptureExpectedColour(value), QColor(0x20, 0xc0, 0x40)) << value;
    }
    EXPECT_EQ(vkcaptureExpectedColour("red"), QColor(255, 0, 0));
    EXPECT_EQ(vkcaptureExpectedColour("#123456"), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(vkcaptureExpectedColour("not a colour").red(), 0);

    const QColor green(0x20, 0xc0, 0x40);
    struct PictureCase {
        QImage picture;
        bool any;
        bool shows;
        const char* what;
    };
    const PictureCase cases[] = {
        {uniform(green), false, true, "the colour"},
        {uniform(QColor(0x20 + 3, 0xc0 - 3, 0x40 + 3)), false, true, "3 off in each"},
        {uniform(QColor(0x20, 0xc0 + 4, 0x40)), false, false, "4 off in green"},
        {uniform(QColor(0x20, 0xc0, 0x40 - 4)), false, false, "4 off in blue"},
        {uniform(Qt::black), true, false, "black, any"},
        {brightSamples(50), true, false, "50 bright samples"},
        {brightSamples(51), true, true, "51 bright samples"},
        {uniform(QColor(17, 17, 17)), true, true, "grey 17 everywhere"},
        {uniform(QColor(16, 16, 16)), true, false, "grey 16 everywhere"},
        {uniform(Qt::red), true, true, "any bright colour"},
        {QImage(), false, false, "no picture"},
    };
    for (const PictureCase& c : cases) {
        EXPECT_EQ(vkcapturePictureShows(c.picture, green, c.any), c.shows) << c.what;
    }
}

// The wait for the program to be listed as hooked (shortened from its minute): the run ends with
// 11 and the time-out's note, its game capture added to the collection.
TEST(VkcaptureCheckRuns, WithoutAHookedProgramTheCheckTimesOutAfterAddingItsGameCapture) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // The renderer the program picture is read from: the graphics card's preview (llvmpipe here).
    QProcessEnvironment env = studio.environment();
    env.remove("TANDRA_PREVIEW");
    env.insert("TANDRA_VKCAPTURE_WAIT_S", "5");
    const StudioEnded ended = studio.run({"--vkcapture-check", "--vkcapture-exe", "tandra-fake-game",
                                          "--vkcapture-save", studio.scratch("game.png")},
                                         env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 11) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("vkcapture-check: FAIL after 5 s: listed=0 chosen=0\n"))
        << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("unknown switch")) << ended.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(studio.scratch("game.png")));
    {
        CoreClient core;
        QString error;
        ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
        QJsonObject game;
        for (const QJsonValue& source : core.readers().collection().value("sources").toArray()) {
            if (source.toObject().value("type_id").toString() == "tandra.game_capture") {
                game = source.toObject();
            }
        }
        EXPECT_EQ(game.value("name").toString(), "Game");
        EXPECT_EQ(valueText(game, "capture_mode"), "any_fullscreen");
    }
}

// Without a renderer it ends at its set-up; a collection nobody named is never given a game
// capture.
TEST(VkcaptureCheckRuns, WithoutARendererOrANamedCollectionItEndsAtOnce) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    // The software preview has no renderer to read the program from: 11 at once, without a line.
    const StudioEnded software = studio.run({"--vkcapture-check"});
    ASSERT_TRUE(software.finished) << software.output.toStdString();
    EXPECT_EQ(software.code, 11) << software.output.toStdString();
    EXPECT_FALSE(software.output.contains("vkcapture-check:")) << software.output.toStdString();

    const StudioEnded bare = studio.run({"--vkcapture-check"}, false);
    ASSERT_TRUE(bare.finished) << bare.output.toStdString();
    EXPECT_EQ(bare.code, 2) << bare.output.toStdString();
    EXPECT_TRUE(bare.output.contains("vkcapture-check: needs a collection named on the command line"))
        << bare.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
