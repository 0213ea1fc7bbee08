// The media controls over hooks that stand in for the preview's player: what each status shows,
// the time moved on while it plays on air, the requests each control sends, and a failed one.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDateTime>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/media_controls.h"
#include "inspector/sections/play_time.h"
#include "inspector/sections/renderer_media_hooks.h"
#include "inspector/tests/inspector_fixture.h"

namespace tandra {
namespace {

const QString clip = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0d7");

struct FakePlayer {
    QJsonObject status;
    QJsonObject answer;
    QList<QJsonObject> requests;
    MediaHooks hooks() {
        return {[this](const QString& id) { return id == clip ? status : QJsonObject(); },
                [this](const QString& id, const QJsonObject& request) {
                    EXPECT_EQ(id, clip);
                    requests.append(request);
                    return answer;
                }};
    }
};

TEST(PlayTime, WordsAPositionAsAClock) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0:00"},          {65000, "1:05"},        {3599999, "59:59"},
        {3600000, "1:00:00"}, {90061000, "25:01:01"}, {-5000, "0:00"},
        {999, "0:00"},        {600000, "10:00"},
    };
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(formatPlayTime(ms), QString::fromLatin1(text)) << ms;
    }
}

TEST(MediaControls, WithoutAPlayerEverythingWaitsForAir) {
    FakePlayer player;
    MediaControls controls(clip, player.hooks());
    EXPECT_FALSE(controls.playButton()->isEnabled());
    EXPECT_FALSE(controls.restartButton()->isEnabled());
    EXPECT_FALSE(controls.previousButton()->isEnabled());
    EXPECT_FALSE(controls.nextButton()->isEnabled());
    EXPECT_FALSE(controls.slider()->isEnabled());
    EXPECT_EQ(controls.toolTip(), "It plays once it's on air");
    EXPECT_EQ(controls.timeLabel()->text(), "0:00");
    EXPECT_TRUE(controls.playlistLabel()->isHidden());
    EXPECT_FALSE(controls.positionTimer()->isActive());
    MediaControls none(clip, MediaHooks{});
    EXPECT_EQ(none.toolTip(), "It plays once it's on air");
    none.playButton()->click();
}

TEST(MediaControls, AnUnknownLengthShowsThePositionAlone) {
    FakePlayer player;
    player.status = {{"state", "paused"}, {"position_ms", 4000}, {"duration_ms", QJsonValue()}};
    MediaControls controls(clip, player.hooks());
    EXPECT_FALSE(controls.slider()->isEnabled());
    EXPECT_TRUE(controls.playButton()->isEnabled());
    EXPECT_EQ(controls.timeLabel()->text(), "0:04");
    EXPECT_EQ(controls.toolTip(), "");
    player.status.insert("duration_ms", 0);
    controls.refresh();
    EXPECT_TRUE(controls.slider()->isEnabled());
    EXPECT_EQ(controls.slider()->maximum(), 0);
    EXPECT_EQ(controls.timeLabel()->text(), "0:04");
}

TEST(MediaControls, PlayingOnAirMovesOnFromTheLastStatusUpToTheEnd) {
    FakePlayer player;
    player.status = {{"state", "playing"},  {"on_air", true},
                     {"position_ms", 9000}, {"duration_ms", 10000},
                     {"speed", 1},          {"at_ms", QDateTime::currentMSecsSinceEpoch() - 5000}};
    MediaControls controls(clip, player.hooks());
    EXPECT_EQ(controls.timeLabel()->text(), "0:10 / 0:10");
    EXPECT_EQ(controls.slider()->value(), 10000);
    EXPECT_TRUE(controls.positionTimer()->isActive());
    EXPECT_EQ(controls.positionTimer()->interval(), 200);
    EXPECT_EQ(controls.playButton()->toolTip(), "Pause");
    player.status.insert("on_air", false);
    controls.refresh();
    EXPECT_FALSE(controls.positionTimer()->isActive());
    EXPECT_EQ(controls.timeLabel()->text(), "0:09 / 0:10");
    EXPECT_EQ(controls.playButton()->toolTip(), "Pause");
    player.status.insert("state", "paused");
    controls.refresh();
    EXPECT_EQ(controls.playButton()->toolTip(), "Play");
}

TEST(MediaControls, TheSpeedScalesTheTimeAndAFutureSampleDoesNotMove) {
    FakePlayer player;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    player.status = {{"state", "playing"},     {"on_air", true}, {"position_ms", 0},
                     {"duration_ms", 7200000}, {"speed", 2},     {"at_ms", now - 60000}};
    MediaControls controls(clip, player.hooks());
    // Two minutes at least: the clock only moves on while the test runs.
    EXPECT_GE(controls.slider()->value(), 120000);
    EXPECT_LT(controls.slider()->value(), 7200000);
    player.status.insert("at_ms", now + 600000);
    player.status.insert("position_ms", 3600000);
    controls.refresh();
    EXPECT_EQ(controls.timeLabel()->text(), "1:00:00 / 2:00:00");
    player.status.remove("speed");
    player.status.insert("at_ms", now - 1000);
    player.status.insert("position_ms", 0);
    controls.refresh();
    EXPECT_GE(controls.slider()->value(), 1000);
    EXPECT_LT(controls.slider()->value(), 2000 + 30000);
}

TEST(MediaControls, ALengthBeyondTheSliderIsCapped) {
    FakePlayer player;
    player.status = {
        {"state", "paused"}, {"position_ms", 3000000000.0}, {"duration_ms", 4000000000.0}};
    MediaControls controls(clip, player.hooks());
    EXPECT_EQ(controls.slider()->maximum(), 2147483647);
    EXPECT_EQ(controls.slider()->value(), 2147483647);
}

TEST(MediaControls, APlaylistStepsOnlyWhereThereIsAnItem) {
    FakePlayer player;
    player.status = {{"state", "paused"}, {"items", 3}, {"item", 0}, {"item_name", "intro"}};
    MediaControls controls(clip, player.hooks());
    EXPECT_FALSE(controls.previousButton()->isEnabled());
    EXPECT_TRUE(controls.nextButton()->isEnabled());
    EXPECT_FALSE(controls.playlistLabel()->isHidden());
    EXPECT_EQ(controls.playlistLabel()->text(), "1 of 3: intro");
    player.status.insert("item", 2);
    controls.refresh();
    EXPECT_TRUE(controls.previousButton()->isEnabled());
    EXPECT_FALSE(controls.nextButton()->isEnabled());
    player.status.insert("item", 1);
    player.status.insert("item_name", "clip");
    controls.refresh();
    EXPECT_EQ(controls.playlistLabel()->text(), "2 of 3: clip");
    player.status.insert("item", 2);
    player.status.insert("looping", true);
    controls.refresh();
    EXPECT_TRUE(controls.previousButton()->isEnabled());
    EXPECT_TRUE(controls.nextButton()->isEnabled());
    player.status.insert("items", 1);
    player.status.insert("item", 0);
    controls.refresh();
    EXPECT_FALSE(controls.previousButton()->isEnabled());
    EXPECT_FALSE(controls.nextButton()->isEnabled());
    EXPECT_TRUE(controls.playlistLabel()->isHidden());
}

TEST(MediaControls, EachButtonSendsItsRequest) {
    FakePlayer player;
    player.status = {{"state", "paused"}, {"items", 3}, {"item", 1}};
    MediaControls controls(clip, player.hooks());
    controls.playButton()->click();
    controls.restartButton()->click();
    controls.previousButton()->click();
    controls.nextButton()->click();
    EXPECT_EQ(player.requests, (QList<QJsonObject>{{{"action", "toggle"}},
                                                   {{"action", "restart"}},
                                                   {{"action", "previous"}},
                                                   {{"action", "next"}}}));
}

TEST(MediaControls, AHeldHandleSeeksAsItMovesAndStaysPut) {
    FakePlayer player;
    player.status = {{"state", "paused"}, {"position_ms", 1000}, {"duration_ms", 60000}};
    MediaControls controls(clip, player.hooks());
    QSlider* slider = controls.slider();
    slider->setSliderDown(true);
    slider->setSliderPosition(20000);
    slider->setSliderPosition(30000);
    EXPECT_EQ(controls.timeLabel()->text(), "0:30 / 1:00");
    controls.refresh();
    controls.updatePosition();
    EXPECT_EQ(slider->value(), 30000);
    EXPECT_EQ(controls.timeLabel()->text(), "0:30 / 1:00");
    slider->setSliderDown(false);
    EXPECT_EQ(
        player.requests,
        (QList<QJsonObject>{{{"seek_ms", 20000}}, {{"seek_ms", 30000}}, {{"seek_ms", 30000}}}));
    controls.updatePosition();
    EXPECT_EQ(slider->value(), 1000);
    slider->setValue(5000);
    EXPECT_EQ(player.requests.size(), 3);
}

TEST(MediaControls, AFailedRequestSaysWhyUntilTheNextRefresh) {
    FakePlayer player;
    player.status = {{"state", "paused"}};
    player.answer = {{"error", "that media source has no file chosen"}};
    MediaControls controls(clip, player.hooks());
    controls.playButton()->click();
    EXPECT_EQ(controls.toolTip(), "that media source has no file chosen");
    controls.refresh();
    EXPECT_EQ(controls.toolTip(), "");
}

TEST(MediaControls, WithoutARendererTheHooksSayWhy) {
    const MediaHooks hooks = rendererMediaHooks([] { return nullptr; }, nullptr);
    EXPECT_EQ(hooks.status(clip), QJsonObject());
    EXPECT_EQ(hooks.action(clip, {{"action", "toggle"}}),
              (QJsonObject{{"error", "Media controls need the GPU preview"}}));
    MediaControls controls(clip, hooks);
    EXPECT_FALSE(controls.playButton()->isEnabled());
    controls.sendAction({{"action", "toggle"}});
    EXPECT_EQ(controls.toolTip(), "Media controls need the GPU preview");
}

TEST(MediaControls, TheInspectorShowsThemForAMediaLayerAndPassesOnItsNotices) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(client.transact("Clip", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                                               {"id", clip},
                                                               {"type_id", "tandra.media"},
                                                               {"name", "Clip"}}}));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, clip, 5, {0, 0}, 1));
    FakePlayer player;
    player.status = {{"state", "paused"}, {"position_ms", 2000}, {"duration_ms", 60000}};
    InspectorPanel panel(client);
    panel.sections().setMediaHooks(player.hooks());
    panel.showItem(layer);
    MediaControls* controls = panel.sections().media();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->timeLabel()->text(), "0:02 / 1:00");
    player.status.insert("position_ms", 7000);
    panel.sections().mediaChanged(QStringLiteral("another"));
    EXPECT_EQ(controls->timeLabel()->text(), "0:02 / 1:00");
    panel.sections().mediaChanged(clip);
    EXPECT_EQ(controls->timeLabel()->text(), "0:07 / 1:00");
}

}  // namespace
}  // namespace tandra
