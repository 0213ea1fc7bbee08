// Device sources' Device row: the choices, the stored device found among them, and the row over
// a fake device list.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "inspector/audio/audio_devices.h"
#include "inspector/field_row.h"
#include "inspector/framings_section.h"
#include "inspector/inspector_panel.h"
#include "inspector/sound_form.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

QJsonObject device(const char* id, const char* name, bool input, const QJsonObject& identity = {}) {
    return {
        {"id", id}, {"name", name}, {"input", input}, {"output", !input}, {"identity", identity}};
}

const QJsonArray kDevices{
    device("alsa:mic-1", "USB Mic", true, {{"serial", "A1"}, {"model", "USB Mic"}}),
    device("alsa:mic-2", "USB Mic", true, {{"serial", "B2"}, {"model", "USB Mic"}}),
    device("alsa:mic-1.monitor", "Monitor of USB Mic", true),
    device("alsa:speakers", "Speakers", false),
};

QString choicesText(const FormField& row) {
    QStringList lines;
    for (const FormChoice& choice : row.choices) {
        lines << choice.label + " = " + (choice.data.isNull() ? "null" : choice.data.toString());
    }
    return lines.join('\n') + "\nshown " + (row.shown.isNull() ? "null" : row.shown.toString());
}

QJsonObject input(const QJsonObject& values) {
    return {
        {"id", "s"}, {"type_id", "tandra.audio_input"}, {"props", QJsonObject{{"values", values}}}};
}

TEST(AudioDevices, MicrophonesAreHiddenWhenOnlyMonitorsAreListed) {
    EXPECT_FALSE(microphonesHidden(kDevices));
    EXPECT_FALSE(microphonesHidden({}));
    EXPECT_FALSE(microphonesHidden(QJsonArray{device("alsa:speakers", "Speakers", false)}));
    EXPECT_TRUE(microphonesHidden(QJsonArray{device("alsa:speakers", "Speakers", false),
                                             device("alsa:speakers.monitor", "Monitor", true)}));
    EXPECT_TRUE(microphonesHiddenNotice().contains("Open the fix guide</a>"));
}

TEST(AudioDevices, ChoicesHaveUniqueNamesAndNoMonitors) {
    const QList<DeviceChoice> inputs = deviceChoices(kDevices, true);
    ASSERT_EQ(inputs.size(), 2);
    EXPECT_EQ(inputs[0].name, "USB Mic #1");
    EXPECT_EQ(inputs[1].name, "USB Mic #2");
    EXPECT_EQ(deviceChoices(kDevices, false).size(), 1);
}

TEST(AudioDevices, TheStoredDeviceIsFoundByIdentityOrId) {
    const QList<DeviceChoice> inputs = deviceChoices(kDevices, true);
    struct Case {
        QJsonObject identity;
        const char* id;
        int found;
    };
    const Case cases[] = {
        {{}, "alsa:mic-2", 1},
        {{}, "alsa:mic-1.monitor", 0},
        {{}, "pulse:mic-2", 1},
        {{{"serial", "A1"}}, "whatever", 0},
        {{{"model", "USB Mic"}}, "alsa:mic-1", -1},  // two match: no guess
        {{}, "alsa:gone", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findAudioDevice(inputs, c.identity, c.id), c.found) << c.id;
    }
}

TEST(AudioDevices, TheDeviceRowKeepsAMissingDeviceAsNotConnected) {
    struct Case {
        QJsonObject values;
        const char* text;
    };
    const QString head =
        "Default microphone (follows your system) = default\n"
        "USB Mic #1 = alsa:mic-1\nUSB Mic #2 = alsa:mic-2\n";
    const Case cases[] = {
        {{}, "shown default"},
        {{{"device", typedText("alsa:mic-2")}}, "shown alsa:mic-2"},
        {{{"device", typedText("alsa:gone")},
          {"device_identity",
           QJsonObject{{"t", "opaque"}, {"v", QJsonObject{{"model", "Monitor of Desk Mic"}}}}}},
         "Desk Mic (not connected) = null\nshown null"},
        {{{"obs_settings",
           QJsonObject{{"t", "opaque"}, {"v", QJsonObject{{"device_id", "alsa:mic-1"}}}}}},
         "shown alsa:mic-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choicesText(audioDeviceRow(input(c.values), kDevices)), head + c.text);
    }
}

TEST(AudioDevices, TheInspectorChoosesADeviceFromTheCoresList) {
    QTemporaryDir folder;
    const QString list = folder.filePath("devices.json");
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(kDevices).toJson());
    file.close();
    qputenv("TANDRA_TEST_HOOKS", "1");
    qputenv("TANDRA_TEST_AUDIO_DEVICES", list.toUtf8());
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString mic = CoreClient::newId();
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Mic",
        QJsonArray{QJsonObject{
            {"cmd", "create_source"},
            {"id", mic},
            {"type_id", "tandra.audio_input"},
            {"name", "Mic"},
            {"props", QJsonObject{{"values", QJsonObject{{"device", typedText("alsa:gone")}}}}}}}));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, mic, 6, {0, 0}, 0.5));
    InspectorPanel panel(client);
    panel.showItem(layer);
    FieldRow* row = panel.sourceRow("device");
    ASSERT_NE(row, nullptr);
    QComboBox* combo = row->choiceBox();
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentText(), "alsa:gone (not connected)");
    QSignalSpy committed(&client, &CoreClient::committed);
    emit combo->activated(3);  // the missing device itself: nothing to send
    EXPECT_EQ(committed.count(), 0);
    const int rebuilds = panel.rebuildCount();
    emit combo->activated(2);
    EXPECT_EQ(storedText(testing_support::valuesOf(client, mic), "device"), "alsa:mic-2");
    EXPECT_EQ(client.undoLabel(), "Audio device");
    ASSERT_TRUE(testing_support::eventually([&] { return panel.rebuildCount() > rebuilds; }));
    ASSERT_NE(panel.sourceRow("device"), nullptr);
    EXPECT_EQ(panel.sourceRow("device")->choiceBox()->count(), 3);
    EXPECT_EQ(panel.sourceRow("device")->choiceBox()->currentText(), "USB Mic #2");
    qunsetenv("TANDRA_TEST_HOOKS");
    qunsetenv("TANDRA_TEST_AUDIO_DEVICES");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(SoundSection, MarksASourceAsNoAudioInOneStep) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString mic = CoreClient::newId();
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Mic", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                      {"id", mic},
                                      {"type_id", "tandra.audio_input"},
                                      {"name", "Mic"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}}},
                          QJsonObject{{"cmd", "add_audio"}, {"source", mic}}}));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, mic, 6, {0, 0}, 0.5));
    ASSERT_TRUE(client.readers().source(mic).value("audio").isObject())
        << QJsonDocument(client.readers().source(mic)).toJson().toStdString();
    InspectorPanel panel(client);
    panel.showItem(layer);
    ASSERT_NE(panel.noAudioRow(), nullptr);
    EXPECT_EQ(panel.placementRow("x"), nullptr);
    EXPECT_EQ(panel.framingsSection(), nullptr);
    EXPECT_NE(panel.layerRow("visible"), nullptr);
    EXPECT_EQ(panel.layerRow("opacity"), nullptr);
    QCheckBox* toggle = panel.noAudioRow()->toggle();
    EXPECT_FALSE(toggle->isChecked());
    toggle->click();
    EXPECT_EQ(client.undoLabel(), "Mark as no audio");
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(panel.soundCaption()->text(),
              "Kept off the mixer, the viewer sliders and the recording.");
    toggle->click();
    EXPECT_EQ(client.undoLabel(), "Allow audio");
    EXPECT_FALSE(toggle->isChecked());
}

TEST(SoundSection, CaptionsSayWhatTheCoreFound) {
    const auto node = [](const char* type, const QJsonObject& presence) {
        return QJsonObject{
            {"type_id", type}, {"audio", QJsonObject{}}, {"audio_presence", presence}};
    };
    EXPECT_EQ(
        soundCaption(node("tandra.media", {{"kind", "detected_silent"}, {"detail", "video only"}})),
        "No sound in this file (video only), so it stays off the mixer.");
    EXPECT_EQ(soundCaption(node("tandra.media", {{"kind", "present"}})), "This file has sound.");
    EXPECT_EQ(soundCaption(node("tandra.media", {})),
              QString::fromUtf8("Checking the file for sound…"));
    EXPECT_EQ(soundCaption(node("tandra.camera", {})), "");
    EXPECT_TRUE(noAudioRow(node("tandra.camera", {{"kind", "marked_silent"}})).shown.toBool());
}

}  // namespace
}  // namespace tandra
