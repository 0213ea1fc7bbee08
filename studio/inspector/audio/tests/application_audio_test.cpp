// An application-audio source in the inspector: its chooser and the batches its choices send.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>

#include "core/core_client.h"
#include "inspector/audio/application_audio.h"
#include "inspector/field_row.h"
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

    // Under the chooser: whether the app's own volume reaches viewers, one step each way.
    FieldRow* ignore = panel.sourceRow("ignore_app_volume");
    ASSERT_NE(ignore, nullptr);
    ASSERT_NE(ignore->toggle(), nullptr);
    EXPECT_FALSE(ignore->toggle()->isChecked());
    EXPECT_EQ(ignore->toggle()->text(), "Ignore the app's Windows volume");
    ignore->toggle()->click();
    const auto stored = [&] {
        return client.readers().source(app).value("props").toObject().value("values").toObject()
            .value("ignore_app_volume").toObject().value("v");
    };
    EXPECT_EQ(stored(), QJsonValue(true));
    EXPECT_EQ(client.undoLabel(), "Ignore the app's Windows volume");
    panel.sourceRow("ignore_app_volume")->toggle()->click();
    EXPECT_EQ(stored(), QJsonValue(false));
    EXPECT_EQ(client.undoLabel(), "Follow the app's Windows volume");
    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(panel.sourceRow("ignore_app_volume")->toggle()->isChecked());
}

TEST(ApplicationAudio, TheVolumeSwitchIsOffUntilStored) {
    EXPECT_FALSE(ignoreAppVolumeRow({}).shown.toBool());
    const QJsonObject on{
        {"props", QJsonObject{{"values", QJsonObject{{"ignore_app_volume",
                                                      QJsonObject{{"t", "bool"}, {"v", true}}}}}}}};
    const FormField row = ignoreAppVolumeRow(on);
    EXPECT_TRUE(row.shown.toBool());
    EXPECT_EQ(row.kind, FormField::Kind::Toggle);
    EXPECT_TRUE(row.tooltip.startsWith("Viewers hear this app at its full level"));
}

}  // namespace
}  // namespace tandra
