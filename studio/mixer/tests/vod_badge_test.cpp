// The VOD badge's texts for each route, and its flip of a channel through the core.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

#include "core/core_client.h"
#include "mixer/tests/mixer_test_collection.h"
#include "mixer/vod_badge.h"

namespace tandra {
namespace {

using namespace mixer_testing;

TEST(VodBadgeText, NotSentReadsNotSentAndTakesNoClick) {
    const VodBadgeText badge = vodBadgeText("not_sent", true, {});
    EXPECT_EQ(badge.kind, 2);
    EXPECT_EQ(badge.text, "Not sent");
    EXPECT_FALSE(badge.clickable);
    EXPECT_EQ(vodKindName(badge.kind), "local");
}

TEST(VodBadgeText, ASendWithoutANameSaysSend) {
    const VodBadgeText badge = vodBadgeText("send", true, {});
    EXPECT_EQ(badge.text, "In VOD");
    EXPECT_TRUE(badge.tooltip.startsWith(QStringLiteral("In the “send” send, Viewers + VOD")));
    EXPECT_TRUE(badge.tooltip.endsWith("Click to leave the whole send out of the VOD."));
}

TEST(VodBadgeText, EachRouteHasItsDescriptionAndHint) {
    EXPECT_EQ(vodBadgeText("no_slider", false, {}).tooltip,
              "No slider, not in VOD: viewers hear it without a slider; it is left out of the "
              "VOD.\nClick to keep it in the VOD.");
    const VodBadgeText live = vodBadgeText("own_slider", false, {});
    EXPECT_EQ(live.kind, 1);
    EXPECT_EQ(live.text, "Live only");
    EXPECT_EQ(vodKindName(live.kind), "live");
    EXPECT_TRUE(vodBadgeText("slider", true, {}).tooltip.endsWith(
        "Click for Live only: viewers still hear it now, the VOD leaves it out."));
    EXPECT_EQ(vodKindName(7), "vod");
}

TEST(VodBadge, AClickFlipsTheChannelOutOfTheVodAsOneUndoableStep) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    const std::unique_ptr<QToolButton> badge(
        makeVodBadge(&client, micId, "own_slider", true, {}));
    EXPECT_EQ(badge->objectName(), "VodBadge");
    EXPECT_EQ(badge->property("vod").toString(), "vod");
    badge->click();
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString(), "public_drop_vod");
    EXPECT_EQ(client.undoLabel(), "Live only (not in VOD)");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(audioOf(client, micId).value("visibility").toString("public"), "public");
}

TEST(VodBadge, AChannelsSetUpRowTellsItsCurrentChoice) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic")}));
    const QJsonObject row = client.newSourcePlan(micId);
    EXPECT_EQ(row.value("name").toString(), "Mic");
    EXPECT_EQ(row.value("current").toObject().value("viewers").toString(), "slider");
    EXPECT_TRUE(client.newSourcePlan("0192f3a0-7a5e-7000-8000-00000000ffff").isEmpty());
}

TEST(VodBadge, ANotSentBadgeSendsNothing) {
    CoreClient client;
    const std::unique_ptr<QToolButton> badge(makeVodBadge(&client, micId, "not_sent", false, {}));
    EXPECT_EQ(badge->focusPolicy(), Qt::NoFocus);
    badge->click();
    EXPECT_TRUE(client.undoLabel().isEmpty());
}

}  // namespace
}  // namespace tandra
