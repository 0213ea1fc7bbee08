// A camera layer's rows in the inspector over a client in memory: a stored device that is not
// connected stays as a placeholder that sends nothing, and the sound and turn-off rows each send
// one undo step.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>

#include "capture/capture_lists.h"
#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::valuesOf;

const QString cameraSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0d1");
const QString cameraLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0d1");
const QString goneDevice = QStringLiteral("v4l:/dev/tandra-test-no-such-camera");

bool openWithCamera(CoreClient& client) {
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, cameraLayer, cameraSource);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 2);
    layer.insert("item", item);
    return client.transact(
        "Camera",
        QJsonArray{
            QJsonObject{
                {"cmd", "create_source"},
                {"id", cameraSource},
                {"type_id", "tandra.camera"},
                {"name", "Camera"},
                {"props", QJsonObject{{"values", QJsonObject{{"device", typedText(goneDevice)}}}}}},
            layer});
}

TEST(CameraRows, AGoneDeviceStaysAndEachRowIsOneStep) {
    CoreClient client;
    ASSERT_TRUE(openWithCamera(client));
    InspectorPanel panel(client);
    panel.showItem(cameraLayer);
    QComboBox* device = panel.sourceRow("device")->choiceBox();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->currentText(), goneDevice + " (not connected)");
    QSignalSpy committed(&client, &CoreClient::committed);
    emit device->activated(device->currentIndex());
    EXPECT_EQ(committed.count(), 0);

    QComboBox* audio = panel.sourceRow("audio_device")->choiceBox();
    EXPECT_EQ(audio->currentData().toString(), "none");
    const int automatic = audio->findData("auto");
    audio->setCurrentIndex(automatic);
    emit audio->activated(automatic);
    EXPECT_EQ(storedText(valuesOf(client, cameraSource), "audio_device"), "auto");
    EXPECT_EQ(client.undoLabel(), "Audio");

    QCheckBox* off = panel.sourceRow("deactivate_when_hidden")->toggle();
    EXPECT_FALSE(off->isChecked());
    off->click();
    EXPECT_TRUE(storedBool(valuesOf(client, cameraSource), "deactivate_when_hidden", false));
    EXPECT_EQ(client.undoLabel(), "Turn off when not showing");
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(storedBool(valuesOf(client, cameraSource), "deactivate_when_hidden", false));
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(valuesOf(client, cameraSource).contains("audio_device"));
}

TEST(CameraRows, TheDevicesComeFromTheSharedListingAndANewOneShowsWhenListed) {
    auto devices = std::make_shared<QJsonArray>(QJsonArray{QJsonObject{
        {"id", "v4l:/dev/tandra-test-a"}, {"name", "Desk cam"}, {"kind", "USB"}, {"instance", 0},
        {"identity", QJsonObject{}}, {"about", ""}}});
    capture::CaptureLists& lists = capture::CaptureLists::instance();
    capture::ListSources fake;
    fake.displays = [] { return QJsonArray(); };
    fake.cameras = [devices] { return *devices; };
    lists.setSources(fake, true);
    CoreClient client;
    ASSERT_TRUE(openWithCamera(client));
    InspectorPanel panel(client);
    panel.showItem(cameraLayer);
    const auto listed = [&] {
        QStringList out;
        if (FieldRow* row = panel.sourceRow("device"); row != nullptr && row->choiceBox()) {
            for (int i = 0; i < row->choiceBox()->count(); ++i) {
                out << row->choiceBox()->itemData(i).toString();
            }
        }
        return out;
    };
    // Shown at once, from the sources, before the first listing is kept.
    EXPECT_TRUE(listed().contains("v4l:/dev/tandra-test-a"));
    ASSERT_TRUE(testing_support::eventually([&] { return lists.isLoaded(); }));
    // A card plugged in: the next listing brings it, and the form lists it.
    devices->append(QJsonObject{{"id", "v4l:/dev/tandra-test-b"}, {"name", "Capture card"},
                                {"kind", "PCIe"}, {"instance", 0}, {"identity", QJsonObject{}},
                                {"about", ""}});
    lists.refresh();
    EXPECT_TRUE(testing_support::eventually(
        [&] { return listed().contains("v4l:/dev/tandra-test-b"); }));
    lists.setSources({}, false);
}

TEST(CameraRows, ReconnectShowsWhenTheStatusAsksForItAndSaysWhatFailed) {
    CoreClient client;
    ASSERT_TRUE(openWithCamera(client));
    InspectorPanel panel(client);
    QString status = QStringLiteral("Capturing 1280 × 720");
    panel.setStatusTextHook([&](const QString&) { return status; });
    panel.show();
    panel.showItem(cameraLayer);
    QLabel* label = panel.liveStatus();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Capturing 1280 × 720");
    auto* reconnect = panel.findChild<QToolButton*>("CameraReconnect");
    ASSERT_NE(reconnect, nullptr);
    EXPECT_FALSE(reconnect->isVisibleTo(&panel));
    status = QStringLiteral("Another device with this name is connected. Reconnect to use it");
    panel.refreshLiveStatus();
    EXPECT_TRUE(reconnect->isVisibleTo(&panel));
    EXPECT_EQ(reconnect->toolTip(), "Use the matching device that's connected now");
    // No device of it is connected here: the core's answer shows in the status line.
    reconnect->click();
    ASSERT_NE(panel.liveStatus(), nullptr);
    EXPECT_FALSE(panel.liveStatus()->text().isEmpty());
    EXPECT_NE(panel.liveStatus()->text(), status);
}

TEST(CameraRows, TheLayoutSizeRowTakesTheSizeTheCardSends) {
    CoreClient client;
    ASSERT_TRUE(openWithCamera(client));
    InspectorPanel panel(client);
    QSize sending;  // what the card sends now; invalid: nothing
    panel.setPictureSizeProbe([&](const QString& sourceId, QSize* size) {
        EXPECT_EQ(sourceId, cameraSource);
        *size = sending;
        return sending.isValid();
    });
    panel.showItem(cameraLayer);
    auto* label = panel.findChild<QLabel*>("LayoutSizeLabel");
    auto* match = panel.findChild<QPushButton*>("MatchPicture");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(label->text(), "Not set yet");
    EXPECT_EQ(match->text(), "Match picture");
    EXPECT_FALSE(match->isEnabled());
    EXPECT_EQ(match->toolTip(), "The card isn't sending a picture right now");

    sending = QSize(1280, 720);
    panel.onLiveSizesChanged(cameraSource);
    EXPECT_TRUE(match->isEnabled());
    EXPECT_EQ(match->toolTip(), "Use the size the card sends now (1280 × 720). Crops keep their "
                                "pixel numbers, so they may need redoing.");
    match->click();
    EXPECT_EQ(storedText(valuesOf(client, cameraSource), "layout_size"), "1280x720");
    EXPECT_EQ(client.undoLabel(), "Layout size");
    ASSERT_TRUE(testing_support::eventually([&] {
        auto* shown = panel.findChild<QLabel*>("LayoutSizeLabel");
        return shown != nullptr && shown->text() == "1280 × 720";
    }));
    EXPECT_FALSE(panel.findChild<QPushButton*>("MatchPicture")->isEnabled())
        << "the card sends the stored size: nothing to take";
}

}  // namespace
}  // namespace tandra
