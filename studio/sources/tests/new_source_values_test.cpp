// A new source's commands over the real core: its type's defaults under the caller's values,
// its first sound, and a capture or dynamic picture fitted where it is placed.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLocale>

#include "core/core_client.h"
#include "mixer/newsource/new_source_audio.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

class NewSourceValues : public testing::Test {
protected:
    void SetUp() override { scenes = testing_support::openTwoScenes(client); }

    QJsonObject created(const QJsonArray& commands) const { return commands.at(0).toObject(); }
    QJsonObject valuesOf(const QJsonArray& commands) const {
        return created(commands).value("props").toObject().value("values").toObject();
    }

    CoreClient client;
    testing_support::TwoScenes scenes;
};

TEST_F(NewSourceValues, AColourFillsTheCanvasAndAsksNoSound) {
    const QJsonArray commands = newSourceValues(client, "tandra.color", "Fill", {}, false, {});
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(created(commands).value("audio"), QJsonValue(QJsonValue::Null));
    const QJsonArray size = valuesOf(commands).value("size").toObject().value("v").toArray();
    EXPECT_DOUBLE_EQ(size.at(0).toDouble(), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(size.at(1).toDouble(), 1.0);
    EXPECT_EQ(commands.at(1).toObject().value("cmd").toString(), QStringLiteral("add_item"));
    EXPECT_TRUE(client.transact("Add Fill", commands));
}

TEST_F(NewSourceValues, TheCallersValuesWinAndSoundIsNotedForTheMixer) {
    const QJsonArray text = newSourceValues(client, "tandra.text", "Hi",
                                            {{"text", typedText("Hello")}}, true, {});
    EXPECT_EQ(valuesOf(text).value("text").toObject().value("v").toString(), QStringLiteral("Hello"));
    EXPECT_EQ(valuesOf(text).value("font_family").toObject().value("v").toString(), QStringLiteral("Inter"));
    const QJsonObject sound = created(text).value("audio").toObject();
    EXPECT_EQ(sound.value("monitor").toString(), QStringLiteral("off"));
    EXPECT_EQ(sound.value("tracks").toInt(), 1);
    EXPECT_FALSE(sound.value("visibility").toString().isEmpty());
    EXPECT_TRUE(newSourceAudio().pendingOrder().contains(created(text).value("id").toString()));
    const QJsonArray camera = newSourceValues(client, "tandra.camera", "Cam", {}, false, {});
    EXPECT_EQ(valuesOf(camera).value("audio_device").toObject().value("v").toString(), QStringLiteral("auto"));
    EXPECT_TRUE(created(camera).value("audio").isObject());
    EXPECT_FALSE(newSourceAudio().pendingOrder().contains(created(camera).value("id").toString()));
}

TEST_F(NewSourceValues, ACaptureIsFittedToTheCanvasWhereverItGoes) {
    const QJsonArray here = newSourceValues(client, "tandra.window_capture", "Game", {}, false, {});
    const QJsonObject bounds = here.at(1).toObject().value("item").toObject().value("placement")
                                   .toObject().value("transform").toObject().value("bounds").toObject();
    EXPECT_EQ(bounds.value("kind").toString(), QStringLiteral("fit"));
    EXPECT_DOUBLE_EQ(bounds.value("size").toArray().at(0).toDouble(), 16.0 / 9.0);
    const QJsonArray both =
        newSourceValues(client, "tandra.window_capture", "Game", {}, false, {scenes.one, scenes.two});
    EXPECT_EQ(both.at(1).toObject().value("place").toString(), QStringLiteral("fit"));
    EXPECT_EQ(both.at(1).toObject().value("item").toObject().value("placement").toObject()
                  .value("transform").toObject().value("bounds"), QJsonValue(QJsonValue::Null));
    const QJsonArray clock = newSourceValues(
        client, "tandra.dynamic", "Clock",
        {{"library", typedOpaque(QJsonObject{{"changes_by", "time"}})}}, false, {});
    const QJsonArray box = clock.at(1).toObject().value("item").toObject().value("placement")
                               .toObject().value("transform").toObject().value("bounds").toObject()
                               .value("size").toArray();
    EXPECT_DOUBLE_EQ(box.at(1).toDouble(), 0.16);
}

TEST_F(NewSourceValues, AnAuroraFollowsTheFirstCameraByName) {
    const QString zed = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000b0a1");
    const QString alpha = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000b0a2");
    EXPECT_FALSE(newSourceDefaults(client, "tandra.aurora").contains("follow"));
    ASSERT_TRUE(client.transact(
        "Cams", QJsonArray{QJsonObject{{"cmd", "create_source"}, {"id", zed}, {"type_id", "tandra.camera"}, {"name", "Zed"}},
                           QJsonObject{{"cmd", "create_source"}, {"id", alpha}, {"type_id", "tandra.camera"}, {"name", "alpha"}}}));
    // In a language's order, not in code points: "alpha" before "Zed".
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(newSourceDefaults(client, "tandra.aurora").value("follow").toObject().value("v").toString(), alpha);
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace tandra
