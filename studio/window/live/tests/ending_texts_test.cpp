// What ending a stream and the destinations decide and say, as tables without a window: the
// delay's duration texts and the delay a stream starts with, the end plan's rows and decisions,
// the addresses a platform may use, and the members a destination record carries along.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include "testing/scratch_settings.h"
#include "window/live/destinations.h"
#include "window/live/end_plan.h"
#include "window/live/stream_delay_dialog.h"

namespace tandra {
namespace {

class EndingTexts : public testing::Test {
  protected:
    void SetUp() override { testing_support::keepSettingsIn(settings_.path()); }
    void TearDown() override { QSettings().clear(); }

    QTemporaryDir settings_;
};

TEST_F(EndingTexts, DurationsReadInSecondsAndMinutes) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{1, "1 s"}, {45, "45 s"}, {59, "59 s"}, {60, "1 min"}, {90, "1 min 30 s"},
                 {120, "2 min"}, {600, "10 min"}, {601, "10 min 1 s"}};
    for (const auto& c : cases) {
        EXPECT_EQ(StreamDelayDialog::durationText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
    }
}

TEST_F(EndingTexts, TheDelayAStreamStartsWithIsHeldToItsRange) {
    const struct {
        QVariant on;
        QVariant secs;
        int delay;
    } cases[] = {
        {{}, {}, 0},        {false, 45, 0},   {true, {}, 60},  {true, 45, 45},
        {true, 0, 1},       {true, -5, 1},    {true, 601, 600}, {true, "abc", 1},
    };
    for (const auto& c : cases) {
        QSettings settings;
        settings.clear();
        if (c.on.isValid()) {
            settings.setValue("stream/delay_on", c.on);
        }
        if (c.secs.isValid()) {
            settings.setValue("stream/delay_secs", c.secs);
        }
        EXPECT_EQ(streamDelaySecs(), c.delay) << c.on.toString().toStdString() << " "
                                              << c.secs.toString().toStdString();
    }
}

TEST_F(EndingTexts, TheEndPlanListsTheSendingDestinationsWithTheirDetail) {
    destinations::storeSavedPlatforms(QJsonArray{
        QJsonObject{{"id", "t"}, {"platform", "twitch"}, {"name", "My channel"}},
        QJsonObject{{"id", "o"}, {"platform", "custom"}, {"name", "Own"},
                    {"server", "rtmp://ingest.example.org/live"}},
        QJsonObject{{"id", "v"}, {"platform", "youtube"}, {"name", "YouTube"}, {"canvas", "vertical"}}});
    destinations::storeWhipServers(QJsonArray{
        QJsonObject{{"id", "w"}, {"name", "Edge"}, {"url", "https://edge.example.net/whip"}}});
    QSettings().setValue("destinations/on", QStringList{"platform:t", "platform:o", "platform:v",
                                                        "https://edge.example.net/whip"});
    const QJsonObject status{
        {"state", "live"},
        {"canvases",
         QJsonArray{QJsonObject{{"state", "live"}, {"destination_id", "t"}},
                    QJsonObject{{"state", "reconnecting"}, {"destination_id", "o"}},
                    QJsonObject{{"state", "live"}, {"destination_id", "v"}},
                    QJsonObject{{"state", "live"}, {"destination_id", "w"}},
                    QJsonObject{{"state", "refused"}, {"destination_id", "x"}}}}};
    QStringList rows;
    for (const endplan::Row& row : endplan::rows(status, QString())) {
        rows.append(QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(row.key, row.label, row.detail, row.raidPlatform)
                        .arg(row.vertical ? "vertical" : "main"));
    }
    EXPECT_EQ(rows, QStringList({"platform:t|My channel|twitch|twitch|main",
                                 "platform:o|Own|ingest.example.org|custom|main",
                                 "platform:v|YouTube||youtube|vertical",
                                 "https://edge.example.net/whip|Edge|edge.example.net||main"}));
    // A status without "canvases" is its one entry; an empty one has none.
    EXPECT_EQ(endplan::rows(QJsonObject{{"state", "live"}, {"destination_id", "t"}}, {}).size(), 1);
    EXPECT_TRUE(endplan::rows({}, {}).isEmpty());
}

TEST_F(EndingTexts, TheDecisionEndsAllOrTheTickedOnesWithTheRaidsOnlyTheyUse) {
    const QList<endplan::Row> plan{
        {"a", "A", {}, "twitch", false},
        {"b", "B", {}, "twitch", true},
        {"c", "C", {}, "kick", false},
    };
    const QStringList canRaid{"twitch", "kick"};
    const struct {
        QStringList ticked;
        bool all;
        QStringList keys;
        QStringList raids;
    } cases[] = {
        {{"a", "b", "c"}, true, {}, {"twitch", "kick"}},
        {{"c"}, false, {"c"}, {"kick"}},
        // B still streams on Twitch: no Twitch raid when only A ends.
        {{"a"}, false, {"a"}, {}},
        {{"a", "b"}, false, {"a", "b"}, {"twitch"}},
    };
    for (const auto& c : cases) {
        const endplan::Decision decision = endplan::decide(plan, c.ticked, canRaid);
        EXPECT_EQ(decision.all, c.all) << c.ticked.join(",").toStdString();
        EXPECT_EQ(decision.keys, c.keys) << c.ticked.join(",").toStdString();
        EXPECT_EQ(decision.raidPlatforms, c.raids) << c.ticked.join(",").toStdString();
    }
    // One row: always the whole stream.
    EXPECT_TRUE(endplan::decide({plan[0]}, {}, canRaid).all);
    // A platform this core can't raid on is never offered; the providers' order holds.
    EXPECT_EQ(endplan::raidPlatforms(plan, {"kick"}), QStringList({"kick"}));
    EXPECT_EQ(endplan::raidPlatforms(plan, {"kick", "youtube", "twitch"}),
              QStringList({"kick", "twitch"}));
}

TEST_F(EndingTexts, RecordsCarryTheirNetworkCardAndWhipServersGetIds) {
    destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
        {"id", "p"}, {"platform", "custom"}, {"name", "P"}, {"server", "rtmp://a.example/live"},
        {"network", QJsonObject{{"interface", "eth1"}}}}});
    const QJsonObject made = destinations::record("platform:p", {});
    EXPECT_EQ(made.value("network"), QJsonValue(QJsonObject{{"interface", "eth1"}}));
    EXPECT_EQ(made.value("kind"), "platform");
    // A WHIP server saved without an id gets one, stored back.
    QSettings().setValue("destinations/whip",
                         QJsonDocument(QJsonArray{QJsonObject{{"name", "W"}, {"url", "https://w.example/whip"}}})
                             .toJson(QJsonDocument::Compact));
    const QString id = destinations::whipServers()[0].toObject().value("id").toString();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(destinations::whipServers()[0].toObject().value("id").toString(), id);
    EXPECT_EQ(destinations::record("https://w.example/whip", {}).value("dest").toString(), id);
}

}  // namespace
}  // namespace tandra
