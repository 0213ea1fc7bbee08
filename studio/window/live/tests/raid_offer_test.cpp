// The raid offer before a stream ends, over a scripted raid control: a raid that already went out
// takes the offer away and names its channel; no word in time offers the raid as usual; the raid
// control's answers reach the front end through one call (an array answer as "list").

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "window/live/raid_dialog.h"

namespace tandra {
namespace {

class RaidOfferTest : public testing::Test {
  protected:
    void SetUp() override { testing_support::keepSettingsIn(settings_.path()); }
    void TearDown() override {
        setRaidCallForTests({});
        QSettings().clear();
    }

    QTemporaryDir settings_;
};

TEST_F(RaidOfferTest, ARaidThatWentOutTakesTheOfferAway) {
    QJsonObject asked;
    setRaidCallForTests([&asked](const QString& op, const QJsonObject& request) {
        EXPECT_EQ(op, "recent");
        asked = request;
        return QJsonObject{{"recent", QJsonObject{{"display_name", "Friend"}, {"login", "friend"},
                                                  {"source", "twitch"}, {"seconds_ago", 40}}}};
    });
    QString raided;
    EXPECT_TRUE(raidOfferPlatforms({"twitch", "orbisk"}, &raided, 2000).isEmpty());
    EXPECT_EQ(raided, "Friend");
    EXPECT_EQ(alreadyRaidedText(raided), "You already raided Friend.");
    EXPECT_EQ(asked, QJsonObject({{"platforms", QJsonArray{"twitch", "orbisk"}}, {"timeout_ms", 2000}}));

    // Without a display name the login stands in; without either, nobody was raided.
    setRaidCallForTests([](const QString&, const QJsonObject&) {
        return QJsonObject{{"recent", QJsonObject{{"login", "friend"}}}};
    });
    EXPECT_EQ(alreadyRaided({"twitch"}, 2000), "friend");
    setRaidCallForTests([](const QString&, const QJsonObject&) { return QJsonObject{{"recent", QJsonObject{}}}; });
    raided.clear();
    EXPECT_EQ(raidOfferPlatforms({"twitch"}, &raided, 2000), QStringList({"twitch"}));
    EXPECT_TRUE(raided.isEmpty());
}

TEST_F(RaidOfferTest, NoWordInTimeOffersTheRaid) {
    // The raid control doesn't answer until the test lets it, long after the wait.
    auto gate = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto open = std::make_shared<std::atomic<bool>>(false);
    auto answered = std::make_shared<std::atomic<bool>>(false);
    setRaidCallForTests([gate, open, answered](const QString&, const QJsonObject&) {
        std::unique_lock lock(gate->first);
        gate->second.wait(lock, [&] { return open->load(); });
        answered->store(true);
        return QJsonObject{{"recent", QJsonObject{{"login", "late"}}}};
    });
    QString raided;
    EXPECT_EQ(raidOfferPlatforms({"kick"}, &raided, 50), QStringList({"kick"}));
    EXPECT_TRUE(raided.isEmpty()) << "a late answer is dropped";
    {
        std::lock_guard lock(gate->first);
        open->store(true);
    }
    gate->second.notify_all();
    // The late answer lands in what the waiting side left behind, and nothing else happens.
    EXPECT_TRUE(testing_support::eventually([&] { return answered->load(); }));
}

TEST_F(RaidOfferTest, NoAskingAndNoPlatformsAskNothing) {
    int calls = 0;
    setRaidCallForTests([&calls](const QString&, const QJsonObject&) {
        ++calls;
        return QJsonObject{};
    });
    EXPECT_TRUE(raidOfferPlatforms({}, nullptr, 2000).isEmpty());
    QSettings().setValue("raid/askOnEnd", false);
    EXPECT_TRUE(raidOfferPlatforms({"twitch"}, nullptr, 2000).isEmpty());
    EXPECT_EQ(calls, 0);
}

TEST_F(RaidOfferTest, TheProvidersAreTheRaidControlsList) {
    setRaidCallForTests([](const QString& op, const QJsonObject&) {
        EXPECT_EQ(op, "providers");
        return QJsonObject{{"list", QJsonArray{QJsonObject{{"id", "twitch"}}, QJsonObject{{"id", "kick"}},
                                               QJsonObject{{"id", "twitch"}}}}};
    });
    EXPECT_EQ(raidCapablePlatforms(), QStringList({"twitch", "kick"}));
}

}  // namespace
}  // namespace tandra
