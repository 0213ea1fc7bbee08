// The aurora looks library over a configuration folder of the test's own.

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "looks/aurora_looks.h"
#include "looks/tests/config_folder.h"

namespace tandra {
namespace {

using looks::StoreResult;

class AuroraLooks : public testing_support::ConfigFolder {};

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

QStringList names(const QList<AuroraLook>& list) {
    QStringList out;
    for (const AuroraLook& look : list) {
        out.append(look.name);
    }
    return out;
}

TEST_F(AuroraLooks, ThreeBuiltInsWithTheirValues) {
    EXPECT_EQ(names(auroralooks::builtIns()),
              (QStringList{"Default", "Teal curtains", "Warm sunrise"}));
    EXPECT_TRUE(auroralooks::builtIns().first().values.isEmpty());
    const QJsonObject warm = auroralooks::builtIns().at(2).values;
    EXPECT_EQ(warm.value("ease").toObject(), json(R"({"t": "float", "v": 4})"));
    EXPECT_FALSE(auroralooks::builtIns().at(1).values.contains("ease"));
    EXPECT_EQ(auroralooks::keys().size(), 10);
    EXPECT_EQ(auroralooks::all().size(), 3);
}

TEST_F(AuroraLooks, DefaultResetsOnlyTheLookKeysTheSourceHas) {
    const QJsonObject current = json(R"({"drift": {"t": "float", "v": 0.2},
        "points": {"t": "float", "v": 8}, "follow": {"t": "text", "v": "x"}})");
    const QJsonArray commands =
        auroralooks::applyCommands("S", current, auroralooks::builtIns().first());
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(0).toObject(),
              json(R"({"cmd": "set_property", "node": "S", "key": "points", "value": null})"));
    EXPECT_EQ(commands.at(1).toObject().value("key").toString(), "drift");
}

TEST_F(AuroraLooks, NumbersCompareByValueAlone) {
    const AuroraLook look{"Mine", json(R"({"points": {"t": "float", "v": 12}})"), false};
    EXPECT_TRUE(auroralooks::matches(json(R"({"points": {"t": "float", "v": 12.0000004}})"), look));
    EXPECT_TRUE(auroralooks::matches(json(R"({"points": {"t": "int", "v": 12}})"), look));
    EXPECT_FALSE(auroralooks::matches(json(R"({"points": {"t": "int", "v": 13}})"), look));
}

TEST_F(AuroraLooks, SavesRenamesAndRemovesWithinTheirRules) {
    EXPECT_EQ(auroralooks::save({" teal CURTAINS ", {}, false}), StoreResult::Refused);
    EXPECT_EQ(auroralooks::save({"  ", {}, false}), StoreResult::Refused);
    ASSERT_EQ(auroralooks::save({"night", json(R"({"points": {"t": "float", "v": 3},
        "extra": {"t": "float", "v": 1}})"), false}), StoreResult::Stored);
    ASSERT_EQ(auroralooks::save({"Night", {}, false}), StoreResult::Stored);
    EXPECT_EQ(names(auroralooks::saved()), QStringList{"Night"});
    EXPECT_TRUE(auroralooks::savedExists(" NIGHT "));
    ASSERT_EQ(auroralooks::save({"Day", json(R"({"mix": {"t": "float", "v": 1}})"), false}),
              StoreResult::Stored);
    EXPECT_EQ(auroralooks::rename("Night", "NIGHT"), StoreResult::Stored);
    EXPECT_EQ(auroralooks::rename("NIGHT", "day"), StoreResult::Refused);
    EXPECT_EQ(auroralooks::rename("nobody", "x"), StoreResult::Refused);
    ASSERT_EQ(auroralooks::remove("day"), StoreResult::Stored);
    EXPECT_EQ(names(auroralooks::saved()), (QStringList{"NIGHT", "Day"}));
}

TEST_F(AuroraLooks, AHandEditedFileLosesWhatIsNoLook) {
    writeFile(auroralooks::filePath(),
              R"([{"name": "x", "values": {"points": {"t": "float", "v": 2}, "tint": {"t": "color"},
                  "drift": 3}}, {"name": "", "values": {}}, {"name": "bare"}])");
    const QList<AuroraLook> list = auroralooks::saved();
    ASSERT_EQ(names(list), (QStringList{"x", "bare"}));
    EXPECT_EQ(list.first().values.keys(), QStringList{"points"});
    writeFile(auroralooks::filePath(), R"({"name": "object"})");
    EXPECT_TRUE(auroralooks::saved().isEmpty());
    ASSERT_EQ(auroralooks::save({"fresh", {}, false}), StoreResult::Stored);
    EXPECT_EQ(readArray(auroralooks::filePath()).size(), 1);
}

TEST_F(AuroraLooks, ASaveThatCouldNotBeWrittenSaysSo) {
    blockFile(auroralooks::filePath());
    EXPECT_EQ(auroralooks::save({"mine", {}, false}), StoreResult::NotWritten);
}

}  // namespace
}  // namespace tandra
