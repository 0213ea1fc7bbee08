// The edits several windows share and the commands layer actions add, against the real core on
// a collection in memory: what is sent, when nothing is, and under which undo label.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include "core/core_client.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::redLayer;
const QString red = testing_support::redSource;

class CoreClientEdits : public testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
    }

    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
};

TEST_F(CoreClientEdits, TheVerticalCanvasComesAtTheMainRateAndGoesOnce) {
    ASSERT_TRUE(client.transact(
        "Rate", QJsonArray{QJsonObject{{"cmd", "set_canvas_fps"},
                                       {"canvas", canvas},
                                       {"fps", QJsonObject{{"num", 30000}, {"den", 1001}}}}}));
    QSignalSpy sent(&client, &CoreClient::committed);
    ASSERT_TRUE(client.setVerticalCanvas(true));
    const QJsonObject vertical = client.readers().activeVerticalCanvas();
    ASSERT_FALSE(vertical.isEmpty());
    EXPECT_EQ(vertical.value("resolution").toArray(), (QJsonArray{1080, 1920}));
    EXPECT_EQ(vertical.value("fps").toObject(), (QJsonObject{{"num", 30000}, {"den", 1001}}));
    EXPECT_EQ(client.undoLabel(), "Vertical canvas on");
    EXPECT_TRUE(client.setVerticalCanvas(true));  // already there: nothing sent
    ASSERT_TRUE(client.setVerticalCanvas(false));
    ASSERT_TRUE(client.setVerticalCanvas(false));
    EXPECT_EQ(sent.count(), 2);
    EXPECT_TRUE(client.readers().activeVerticalCanvas().isEmpty());
    EXPECT_EQ(client.readers().verticalCanvas().value("id"), vertical.value("id"));  // kept
    ASSERT_TRUE(client.setVerticalCanvas(true));                                     // shown again
    EXPECT_EQ(client.readers().activeVerticalCanvas().value("id"), vertical.value("id"));
}

TEST_F(CoreClientEdits, TheVerticalProgramIsSentOnlyWhenItChanges) {
    EXPECT_FALSE(client.setVerticalProgram(ids.two));  // no vertical canvas
    ASSERT_TRUE(client.setVerticalCanvas(true));
    QSignalSpy sent(&client, &CoreClient::committed);
    EXPECT_TRUE(client.setVerticalProgram(QString()));  // it follows already
    EXPECT_EQ(sent.count(), 0);
    ASSERT_TRUE(client.setVerticalProgram(ids.two));
    EXPECT_EQ(client.readers().verticalPinnedScene(), ids.two);
    EXPECT_EQ(client.undoLabel(), "Pin vertical to Two");
    ASSERT_TRUE(client.setVerticalProgram(QString()));
    EXPECT_EQ(client.readers().verticalPinnedScene(), QString());
    EXPECT_EQ(client.undoLabel(), "Vertical follows the scene on air");
}

TEST_F(CoreClientEdits, AnEmptyPreviewTurnsStudioModeOff) {
    EXPECT_FALSE(client.studioMode());
    ASSERT_TRUE(client.setPreview(ids.two));
    ASSERT_EQ(client.readers().previewScene(), ids.two);
    EXPECT_TRUE(client.studioMode());
    QSignalSpy sent(&client, &CoreClient::committed);
    ASSERT_TRUE(client.setPreview(QString()));
    EXPECT_EQ(client.readers().previewScene(), QString());
    EXPECT_FALSE(client.studioMode());
    EXPECT_EQ(client.undoLabel(), "Studio mode off");
    EXPECT_TRUE(client.setPreview(QString()));  // already off: nothing sent
    EXPECT_EQ(sent.count(), 1);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(client.readers().previewScene(), ids.two);  // the preview comes back whole
}

TEST_F(CoreClientEdits, TransitionsAreSentUnderTheirNames) {
    QSignalSpy sent(&client, &CoreClient::committed);
    EXPECT_TRUE(client.setDefaultTransition(client.readers().defaultTransition()));
    EXPECT_EQ(sent.count(), 0);
    const QJsonObject fade{{"type", "fade"}, {"duration_ms", 450}};
    ASSERT_NE(client.readers().defaultTransition(), fade);
    ASSERT_TRUE(client.setDefaultTransition(fade));
    EXPECT_EQ(client.undoLabel(), "Transition: Fade");
    EXPECT_EQ(client.readers().defaultTransition().value("type"), "fade");

    ASSERT_TRUE(client.setSceneTransition(ids.two, fade));
    EXPECT_EQ(client.undoLabel(), "Two comes on air with Fade");
    EXPECT_EQ(client.readers().sceneTransitionIn(ids.two).value("type"), "fade");
    ASSERT_TRUE(client.setSceneTransition(ids.two, {}));
    EXPECT_EQ(client.undoLabel(), "Two uses the default transition");
    EXPECT_TRUE(client.readers().sceneTransitionIn(ids.two).isEmpty());

    ASSERT_TRUE(client.setPairTransition(ids.one, ids.two, fade));
    EXPECT_EQ(client.undoLabel(), "Two from One comes on air with Fade");
    EXPECT_EQ(client.readers().pairTransition(ids.one, ids.two).value("type"), "fade");
    ASSERT_TRUE(client.setPairTransition(ids.one, ids.two, {}));
    EXPECT_EQ(client.undoLabel(), "Two from One plays its usual transition");
}

TEST_F(CoreClientEdits, TheCameraSendsAChosenSceneOrWhatIsOnAir) {
    ASSERT_TRUE(client.setVcamScene(ids.two));
    EXPECT_EQ(client.readers().vcamScene(), ids.two);
    EXPECT_EQ(client.undoLabel(), "Camera sends Two");
    QSignalSpy sent(&client, &CoreClient::committed);
    EXPECT_TRUE(client.setVcamScene(ids.two));
    EXPECT_EQ(sent.count(), 0);
    ASSERT_TRUE(client.setVcamScene(QString()));
    EXPECT_EQ(client.readers().vcamScene(), QString());
    EXPECT_EQ(client.undoLabel(), "Camera sends what's on air");
}

// Two layers showing one source release it once; the batch is one the core takes.
TEST_F(CoreClientEdits, RemovedLayersReleaseTheirSourcesOnce) {
    const QString second = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0a1");
    QJsonObject add = testing_support::fullLayer(ids.two, canvas, second, red);
    QJsonObject item = add.value("item").toObject();
    item.insert("scene_item_id", 2);
    add.insert("item", item);
    ASSERT_TRUE(client.transact("Add", QJsonArray{add}));
    const QJsonArray commands = client.removeItemCommands({redLayer, second});
    ASSERT_EQ(commands.size(), 3);
    EXPECT_EQ(commands.at(0).toObject(), (QJsonObject{{"cmd", "remove_item"}, {"item", redLayer}}));
    EXPECT_EQ(commands.at(1).toObject(), (QJsonObject{{"cmd", "remove_item"}, {"item", second}}));
    EXPECT_EQ(commands.at(2).toObject(),
              (QJsonObject{{"cmd", "release_sources"}, {"sources", QJsonArray{red}}}));
    EXPECT_TRUE(
        client.releaseCommand({"0192f3a0-7a5e-7000-8000-0000000000ff"}, QString()).isEmpty());
    // A whole scene releases what its layers show.
    EXPECT_EQ(client.releaseCommand({}, ids.two).value("sources").toArray().size(), 2);
    ASSERT_TRUE(client.transact("Remove", commands));
    EXPECT_TRUE(client.readers().existingItems({redLayer, second}).isEmpty());
}

TEST_F(CoreClientEdits, AVerticalLayoutIsMadeOnlyWhileTheVerticalCanvasIsEdited) {
    client.setEditingVertical(true);
    EXPECT_TRUE(client.ensureLayoutCommand(ids.one).isEmpty());  // no vertical canvas
    ASSERT_TRUE(client.setVerticalCanvas(true));
    ASSERT_TRUE(client.setVerticalCanvas(false));
    EXPECT_TRUE(client.ensureLayoutCommand(ids.one).isEmpty());  // hidden, flag set
    ASSERT_TRUE(client.setVerticalCanvas(true));
    const QJsonArray layout = client.ensureLayoutCommand(ids.one);
    ASSERT_EQ(layout.size(), 1);
    ASSERT_TRUE(client.transact("Layout", layout));
    const QString vertical = client.readers().activeVerticalCanvas().value("id").toString();
    EXPECT_TRUE(client.readers().hasLayout(ids.one, vertical));
    EXPECT_TRUE(client.ensureLayoutCommand(ids.one).isEmpty());  // it has one now
}

TEST_F(CoreClientEdits, AnActionOnASelectedLayerTakesTheWholeSelection) {
    const QString gone = QStringLiteral("0192f3a0-7a5e-7000-8000-0000000000ff");
    using testing_support::blueLayer;
    client.setLayerSelection({redLayer, gone, blueLayer});
    EXPECT_EQ(client.targetsFor(blueLayer), (QStringList{redLayer, blueLayer}));
    client.setLayerSelection({redLayer});
    EXPECT_EQ(client.targetsFor(blueLayer), (QStringList{blueLayer}));
    EXPECT_TRUE(client.targetsFor(QString()).isEmpty());
}

TEST(CoreClientReconnect, NeedsACoreAndKnowsTheOfferWhenItEndsTheError) {
    CoreClient closed;
    EXPECT_EQ(closed.reconnectSource(red), "Studio isn't ready yet");
    const struct {
        const char* error;
        bool offers;
    } cases[] = {{"", false},
                 {"The camera was unplugged. Reconnect to use it", true},
                 {"The camera was unplugged. Reconnect to use it  ", true},
                 {"Reconnect to use it, or pick another camera", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(CoreClient::offersReconnect(c.error), c.offers) << c.error;
    }
}

}  // namespace
}  // namespace tandra
