// The stored audio settings reach the real core when a collection opens and when they are pushed
// again, read back through the core's own audio and monitor answers; the settings store lives in
// a scratch folder.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

class AudioSettings : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(scratch.path());
        QSettings().clear();
    }
    void TearDown() override { QSettings().clear(); }

    static QJsonArray monitorBuses(const CoreClient& client) {
        return parseObject(takeCoreString(core_monitor_status(client.handle())))
            .value("buses")
            .toArray();
    }
    static QJsonObject audioStatus(const CoreClient& client) {
        return parseObject(takeCoreString(core_audio_status(client.handle())));
    }

    QTemporaryDir scratch;
};

TEST_F(AudioSettings, AFreshProfilePlaysBusOneOnTheDefaultOutputAndNothingElse) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    const QJsonArray buses = monitorBuses(client);
    ASSERT_EQ(buses.size(), 4);
    EXPECT_EQ(buses.at(0)["device"], QJsonValue(""));
    for (int bus = 1; bus < 4; ++bus) {
        EXPECT_TRUE(buses.at(bus)["device"].isNull()) << bus + 1;
        EXPECT_DOUBLE_EQ(buses.at(bus)["volume"].toDouble(), 1.0) << bus + 1;
    }
    const QJsonObject status = audioStatus(client);
    EXPECT_EQ(status["headphones_on_air"], QJsonValue(false));
    EXPECT_EQ(status["monitor_buses"][0]["cues_on"], QJsonValue(false));
}

TEST_F(AudioSettings, TheStoredChoicesReachTheCoreOnOpenAndOnEveryPush) {
    {
        QSettings settings;
        settings.setValue("audio/headphones_on_air", true);
        settings.setValue("chat/sounds/on", true);
        settings.setValue("audio/monitor_device", "bus-one-card");
        settings.setValue("audio/monitor_bus_1/volume", 0.25);
        settings.setValue("audio/monitor_bus_2/enabled", true);
        settings.setValue("audio/monitor_bus_2/device", "bus-two-card");
        settings.setValue("audio/monitor_bus_2/volume", 1.7);
        settings.setValue("audio/monitor_bus_3/enabled", true);
        settings.setValue("audio/monitor_bus_3/volume", "loud");
        // A device chosen for a bus the user turned off plays nowhere.
        settings.setValue("audio/monitor_bus_4/device", "bus-four-card");
        settings.setValue("audio/monitor_bus_4/volume", -0.2);
    }
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();

    const struct {
        QJsonValue device;
        double volume;
    } expected[] = {
        {QJsonValue("bus-one-card"), 0.25},
        {QJsonValue("bus-two-card"), 1.0},
        {QJsonValue(""), 0.0},
        {QJsonValue(QJsonValue::Null), 0.0},
    };
    const QJsonArray buses = monitorBuses(client);
    ASSERT_EQ(buses.size(), 4);
    for (int bus = 0; bus < 4; ++bus) {
        EXPECT_EQ(buses.at(bus)["device"], expected[bus].device) << "bus " << bus + 1;
        EXPECT_DOUBLE_EQ(buses.at(bus)["volume"].toDouble(), expected[bus].volume)
            << "bus " << bus + 1;
    }
    QJsonObject status = audioStatus(client);
    EXPECT_EQ(status["headphones_on_air"], QJsonValue(true));
    EXPECT_EQ(status["monitor_buses"][0]["cues_on"], QJsonValue(true));

    // Turned off in the store, pushed again: the core follows, a bus turned off loses its device.
    {
        QSettings settings;
        settings.setValue("audio/headphones_on_air", false);
        settings.setValue("chat/sounds/on", false);
        settings.setValue("audio/monitor_bus_2/enabled", false);
    }
    client.applyAudioSettings();
    status = audioStatus(client);
    EXPECT_EQ(status["headphones_on_air"], QJsonValue(false));
    EXPECT_EQ(status["monitor_buses"][0]["cues_on"], QJsonValue(false));
    EXPECT_TRUE(monitorBuses(client).at(1)["device"].isNull());
}

TEST_F(AudioSettings, TheBusReaderKnowsOnlyBusesOneToFour) {
    for (const int bus : {0, 5, -1}) {
        EXPECT_TRUE(CoreClient::monitorBus(bus).isEmpty()) << bus;
    }
    EXPECT_EQ(CoreClient::monitorBus(1)["enabled"], QJsonValue(true));
    EXPECT_EQ(CoreClient::monitorBus(2)["enabled"], QJsonValue(false));
    // Without a core nothing is pushed and nothing fails.
    CoreClient closed;
    closed.applyAudioSettings();
}

TEST_F(AudioSettings, HeadphonesOnAirIsStoredPassedOnAndAnnouncedOnlyWhenItChanges) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    QSignalSpy changed(&client, &CoreClient::headphonesOnAirChanged);
    const struct {
        bool on;
        int announced;
    } steps[] = {{false, 0}, {true, 1}, {true, 1}, {false, 2}};
    for (const auto& step : steps) {
        client.setHeadphonesOnAir(step.on);
        EXPECT_EQ(CoreClient::headphonesOnAir(), step.on);
        EXPECT_EQ(audioStatus(client)["headphones_on_air"], QJsonValue(step.on));
        EXPECT_EQ(changed.count(), step.announced) << step.on;
    }
    EXPECT_EQ(changed.at(0).at(0).toBool(), true);
    // Without a core the choice is still kept.
    CoreClient closed;
    closed.setHeadphonesOnAir(true);
    EXPECT_TRUE(CoreClient::headphonesOnAir());
}

}  // namespace
}  // namespace tandra
