// A pairing's tuning with its defaults, the record of a new pairing and the texts of its state.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>

#include "automation/model/avatar_records.h"

namespace tandra {
namespace {

QJsonArray pairings(const char* json) {
    return QJsonDocument::fromJson(json).array();
}

TEST(AvatarRecords, ARecordWithoutTuningReadsTheDefaults) {
    const AvatarTuning tuning = avatarTuning(QJsonObject{{"id", "p"}});
    EXPECT_EQ(tuning.gateDb, -57);
    EXPECT_EQ(tuning.rangeDb, 24);
    EXPECT_EQ(tuning.boost, 1.5);
    EXPECT_EQ(tuning.releaseMs, 60);
    EXPECT_EQ(tuning.energy, "natural");
    EXPECT_EQ(avatarTuning(QJsonObject{{"tuning", tuningObject(tuning)}}), tuning)
        << "all 13 members written are read back";
    const AvatarTuning some =
        avatarTuning(QJsonObject{{"tuning", QJsonObject{{"boost", 2}, {"anticipation_ms", -30}}}});
    EXPECT_EQ(some.boost, 2);
    EXPECT_EQ(some.anticipationMs, -30);
    EXPECT_EQ(some.gateDb, -57);
}

TEST(AvatarRecords, ANewPairingTakesTheNextPortAndAFreeMicrophone) {
    struct Case {
        const char* settings;
        const char* pairings;
        int port;
    };
    const Case cases[] = {
        {"{}", "[]", 39539},
        {"{}", R"([{"port":39539},{"port":39545}])", 39546},
        {R"({"vmc_port":40000})", R"([{"port":39545}])", 40000},
        {"{}", R"([{"port":65535}])", 65535},
        {"{}", R"([{"name":"no port"}])", 39539},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextPairingPort(QJsonDocument::fromJson(c.settings).object(),
                                  pairings(c.pairings)),
                  c.port)
            << c.pairings;
    }
    const QJsonObject settings = QJsonDocument::fromJson(
        R"({"sources":[{"id":"a","name":"Mic A"},{"id":"b","name":"Mic B"}]})").object();
    const QJsonObject added = newPairing(settings, pairings(R"([{"source":"a","port":39539}])"), "id1");
    EXPECT_EQ(added, (QJsonObject{{"id", "id1"},
                                  {"name", QString::fromUtf8("Mic B \u2192 avatar")},
                                  {"source", "b"},
                                  {"source_name", "Mic B"},
                                  {"host", "127.0.0.1"},
                                  {"port", 39540},
                                  {"enabled", true}}));
    const QJsonObject unpaired =
        newPairing(settings, pairings(R"([{"source":"a"},{"source":"b"}])"), "id2");
    EXPECT_EQ(unpaired.value("name").toString(), "Avatar 3");
    EXPECT_EQ(unpaired.value("source").toString(), "");
}

TEST(AvatarRecords, EachStateWordHasItsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"sending", "Sending the mouth"},
        {"unknown_host", "Can't find the avatar app's computer: no such host"},
        {"error", "Can't send: no such host"},
        {"invalid", "no such host"},
        {"Sending", "Off"},
        {"", "Off"},
    };
    for (const auto& [state, text] : cases) {
        EXPECT_EQ(avatarStateText(state, "no such host"), text) << state;
    }
}

}  // namespace
}  // namespace tandra
