// The mixer over a real sound server the test starts: a program's tone captured by a source
// moves that source's meter, and its fader turns down the level the engine reports.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>

#include "core/core_client.h"
#include "mixer/channel_meter.h"
#include "mixer/fader.h"
#include "mixer/mixer_panel.h"
#include "mixer/mixer_strip.h"
#include "mixer/tests/mixer_test_collection.h"
#include "testing/pipewire/pipewire_suite.h"
#include "testing/pipewire/playing_program.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using namespace mixer_testing;
using testing_support::eventually;

const QString gameId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f0a1");

// The left peak the engine reports for the source, none while silent or absent.
std::optional<double> enginePeak(const CoreClient& client, const QString& id) {
    for (const auto& value : client.audioLevels()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("source").toString() == id) {
            const QJsonValue peak = entry.value("peak_db").toArray().at(0);
            if (peak.isDouble()) {
                return peak.toDouble();
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

class MixerSoundTest : public tandra::testing::PipewireSuite {
  protected:
    void SetUp() override {
        PipewireSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
        const QJsonObject game = soundSource(
            gameId, "tandra.audio_output", "Game",
            QJsonObject{{"application",
                         QJsonObject{{"t", "opaque"},
                                     {"v", QJsonObject{{"executable", "tone-game"},
                                                       {"name", "Tone Game"}}}}}});
        ASSERT_TRUE(addOnAir(client, {game}));
    }

    QTemporaryDir folder;
    CoreClient client;
};

TEST_F(MixerSoundTest, AToneMovesTheMeterAndTheFaderMovesTheEnginesLevel) {
    MixerPanel panel(client);
    panel.show();
    MixerStrip* strip = panel.strip(gameId);
    ASSERT_NE(strip, nullptr);
    EXPECT_LT(strip->meter()->bar(0), -60.0f);

    // A steady quarter of full scale: about −12 dBFS.
    audio::PlayingProgram program(folder.path().toStdString(), "tone-game", 8192, true);
    ASSERT_TRUE(eventually([&] { return strip->meter()->bar(0) > -20.0f; }))
        << program.said() << "\n"
        << QJsonDocument(client.audioLevels()).toJson().toStdString();
    const std::optional<double> loud = enginePeak(client, gameId);
    ASSERT_TRUE(loud.has_value());

    // Down to −60 dB on the fader: the engine's level follows.
    strip->fader()->setValue(100);
    ASSERT_TRUE(eventually([&] {
        const std::optional<double> peak = enginePeak(client, gameId);
        return !peak || *peak < *loud - 40.0;
    })) << QJsonDocument(client.audioLevels()).toJson().toStdString();
    ASSERT_TRUE(eventually([&] { return strip->meter()->bar(0) < -50.0f; }));
}

}  // namespace
}  // namespace tandra
