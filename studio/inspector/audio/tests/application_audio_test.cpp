// An application-audio source in the inspector: its chooser and the batches its choices send.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QJsonArray>

#include "core/core_client.h"
#include "inspector/audio/application_audio.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "mixer/apps/application_audio_picker.h"

namespace tandra {
namespace {

const QJsonObject game{{"exe", "game.exe"}, {"name", "Game"}};

TEST(ApplicationAudio, ChoicesAreOneBatchEach) {
    const QJsonArray one = applicationCommands("s1", game);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.at(0).toObject().value("key"), "application");
    EXPECT_EQ(one.at(0).toObject().value("value"), (QJsonObject{{"t", "opaque"}, {"v", game}}));
    const QJsonArray rule = applicationRuleCommands("s1", "except", QJsonArray{game});
    ASSERT_EQ(rule.size(), 3);
    EXPECT_EQ(rule.at(0).toObject().value("value"), (QJsonObject{{"t", "text"}, {"v", "except"}}));
    EXPECT_EQ(rule.at(1).toObject().value("key"), "applications");
    EXPECT_EQ(rule.at(2).toObject().value("key"), "application");
    EXPECT_EQ(applicationRuleCommands("s1", "one", {}).size(), 2);
    EXPECT_TRUE(isApplicationAudioSource(
        {{"type_id", "tandra.audio_output"},
         {"props",
          QJsonObject{{"values", QJsonObject{{"application",
                                              QJsonObject{{"t", "opaque"}, {"v", game}}}}}}}}));
    EXPECT_FALSE(isApplicationAudioSource({{"type_id", "tandra.audio_output"}}));
}

TEST(ApplicationAudio, TheFormShowsTheChooserOfTheStoredApplication) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString app = CoreClient::newId();
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "App",
        QJsonArray{QJsonObject{
            {"cmd", "create_source"},
            {"id", app},
            {"type_id", "tandra.audio_output"},
            {"name", "Game sound"},
            {"props",
             QJsonObject{{"values", QJsonObject{{"application",
                                                 QJsonObject{{"t", "opaque"}, {"v", game}}}}}}}}}));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, app, 10, {0, 0}, 1));
    InspectorPanel panel(client);
    panel.showItem(layer);
    auto* picker = qobject_cast<ApplicationAudioPicker*>(panel.applicationPicker());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(panel.sourceRow("device"), nullptr);
}

}  // namespace
}  // namespace tandra
