// The silent-stream verdict: waiting application captures alone make the stream silent; any
// sound that plays, a microphone that is fine, or a media source on air does not.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "mixer/silent_sound.h"

namespace tandra::silentsound {
namespace {

QJsonObject source(const QString& id, const QString& type, const QString& name,
                   const QJsonObject& values = {}, bool muted = false) {
    return {{"id", id},
            {"type_id", type},
            {"name", name},
            {"audio", QJsonObject{{"muted", muted}}},
            {"props", QJsonObject{{"values", values}}}};
}

QJsonObject follows(const QString& app) {
    return {{"application", QJsonObject{{"t", "opaque"}, {"v", QJsonObject{{"name", app}}}}}};
}

QJsonObject state(const QString& id, const QString& value, const QString& error = {}) {
    return {{"source", id}, {"state", value}, {"error", error}};
}

Verdict verdictOf(const QJsonArray& sources, const QJsonArray& states) {
    QSet<QString> reachable;
    for (const auto& value : sources) {
        reachable.insert(value.toObject().value("id").toString());
    }
    return judge(collect(sources, reachable, states));
}

const QJsonObject kGame = source("g", "tandra.audio_output", "Game", follows("Tone Game"));

TEST(SilentSound, OneWaitingCaptureAloneIsSilentAndNamedWithItsApplication) {
    const Verdict verdict = verdictOf({kGame}, {state("g", "waiting", "waiting for an app")});
    ASSERT_TRUE(verdict.silent);
    EXPECT_EQ(message(verdict),
              "Nothing's playing in your stream's sound: Game is waiting for Tone Game to start.");
}

TEST(SilentSound, AMicrophoneThatIsFineOrNotYetReportedPlays) {
    const QJsonObject mic = source("m", "tandra.audio_input", "Mic");
    EXPECT_FALSE(verdictOf({kGame, mic}, {state("g", "waiting"), state("m", "ok")}).silent);
    EXPECT_FALSE(verdictOf({kGame, mic}, {state("g", "waiting")}).silent);
    EXPECT_TRUE(verdictOf({kGame, mic}, {state("g", "waiting"), state("m", "unavailable")}).silent);
    const QJsonObject mutedMic = source("m", "tandra.audio_input", "Mic", {}, true);
    EXPECT_TRUE(verdictOf({kGame, mutedMic}, {state("g", "waiting"), state("m", "ok")}).silent);
}

TEST(SilentSound, OtherSourcesOnAirPlayWhateverTheirState) {
    const QJsonObject clip = source("c", "tandra.media", "Clip");
    EXPECT_FALSE(verdictOf({kGame, clip}, {state("g", "waiting"), state("c", "unavailable")}).silent);
    QJsonObject split = source("s", "tandra.split_row", "Split");
    EXPECT_TRUE(verdictOf({kGame, split}, {state("g", "waiting")}).silent);
}

TEST(SilentSound, SeveralWaitingCapturesAreNamedTogether) {
    const QJsonObject rule =
        source("r", "tandra.audio_output", "Game",
               {{"application_mode", QJsonObject{{"t", "text"}, {"v", "except"}}}});
    const QJsonObject music = source("u", "tandra.audio_output", "Music", follows("Other"));
    const Verdict verdict = verdictOf(
        {rule, music},
        {state("r", "waiting", "waiting for an app"), state("u", "waiting", "Waiting for Spotify")});
    EXPECT_EQ(message(verdict),
              "Nothing's playing in your stream's sound: Game is waiting for an app and Music is "
              "waiting for Spotify to start.");
}

TEST(SilentSound, SourcesNotOnAirOrWithoutSoundDoNotCount) {
    QJsonObject silentSource = kGame;
    silentSource["audio"] = QJsonValue::Null;
    EXPECT_FALSE(verdictOf({silentSource}, {state("g", "waiting")}).silent);
    EXPECT_TRUE(judge(collect({kGame}, {}, {state("g", "waiting")})).waiting.isEmpty());
}

TEST(SilentSound, TheWarningComesOnceAfterTenSecondsOfSilence) {
    SilenceHold hold;
    EXPECT_FALSE(hold.update(true, 1000));
    EXPECT_FALSE(hold.update(true, 10999));
    EXPECT_TRUE(hold.update(true, 11000));
    EXPECT_FALSE(hold.update(true, 30000));
    EXPECT_FALSE(hold.update(false, 31000));
    EXPECT_FALSE(hold.update(true, 32000));
    EXPECT_TRUE(hold.update(true, 42001));
}

}  // namespace
}  // namespace tandra::silentsound
