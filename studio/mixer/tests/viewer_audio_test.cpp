// The viewer-audio answers over a real core: the commands for chosen routes, the viewer-mix plan
// with its clamped rungs, and the Cutter+ status, which never fails silently.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "mixer/tests/mixer_test_collection.h"
#include "mixer/viewer_audio.h"

namespace tandra {
namespace {

using namespace mixer_testing;

TEST(ViewerAudio, ARouteThatChangesSomethingGivesItsCommands) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    const QJsonObject same{{"source", micId},
                           {"viewers", "slider"},
                           {"in_vod", true},
                           {"stem", audioOf(client, micId).value("stem").toBool(true)}};
    EXPECT_TRUE(viewerAudioCommands(client, {same}).isEmpty());
    QJsonObject hidden = same;
    hidden.insert("viewers", "no_slider");
    const QJsonArray commands = viewerAudioCommands(client, {hidden});
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands.at(0).toObject().value("cmd").toString(), "set_audio");
    ASSERT_TRUE(client.transact("Hide", commands));
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString(), "hidden_keep_vod");
}

TEST(ViewerAudio, WithoutACoreNothingIsAnswered) {
    CoreClient client;
    EXPECT_TRUE(viewerAudioCommands(client, {QJsonObject{{"source", micId}}}).isEmpty());
    EXPECT_TRUE(viewerMixPlan(client, true, 2, 0).isEmpty());
}

TEST(ViewerAudio, TheViewerMixPlanOffersTheClampedRungs) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    ASSERT_TRUE(viewerMixPlanned());
    auto rungs = [&](int asked) {
        return viewerMixPlan(client, true, asked, 0).value("rungs").toArray().size();
    };
    const std::pair<int, int> counted[] = {{0, 2}, {1, 1}, {-3, 2}};
    for (const auto& [asked, planned] : counted) {
        EXPECT_EQ(rungs(asked), planned) << asked;
    }
    // Above 4 counts as 4; a 1080-line canvas has three rungs to offer (1080, 720, 480 lines).
    EXPECT_EQ(rungs(5), rungs(4));
    EXPECT_EQ(rungs(4), 3);
    EXPECT_EQ(viewerMixPlan(client, false, 2, 500).value("bitrate").toObject().value("kbps"), 1000);
    EXPECT_EQ(viewerMixPlan(client, false, 2, 0).value("bitrate").toObject().value("mode"),
              "automatic");
    EXPECT_EQ(viewerMixPlan(client, false, 2, 0).value("slider_limit").toInt(), 8);
}

TEST(ViewerAudio, CutterPlusIsFalseWithAReasonWhenNoAccountAnswers) {
    // No account is opened in this process, and a core without the entry says so too.
    const QJsonObject status = cutterPlusStatus();
    EXPECT_EQ(status.value("cutter_plus"), QJsonValue(false));
    EXPECT_FALSE(status.value("error").toString().isEmpty());
}

}  // namespace
}  // namespace tandra
