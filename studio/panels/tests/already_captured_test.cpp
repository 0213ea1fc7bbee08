// Adding a capture of something a source already captures: the "Already captured" question and
// what each of its answers sends, over a client in memory.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include "core/core_client.h"
#include "panels/add_request.h"
#include "panels/add_source_menu.h"
#include "panels/layers_panel.h"
#include "panels/typed_values.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::whenModal;

QJsonObject capture(const QString& id, const QString& type, const QString& name, const QString& key,
                    const QString& value) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", type},
            {"name", name},
            {"props", QJsonObject{{"values", QJsonObject{{key, typedText(value)}}}}}};
}

// What the question showed and which of its buttons it had.
struct Asked {
    QString text;
    QStringList buttons;
};

// Answers the next question with the button of that object name (empty: Cancel).
void answer(const QString& button, Asked* asked) {
    whenModal([button, asked](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        asked->text = box->text();
        for (QAbstractButton* shown : box->buttons()) {
            asked->buttons.append(shown->objectName());
        }
        if (button.isEmpty()) {
            box->button(QMessageBox::Cancel)->click();
            return;
        }
        for (QAbstractButton* shown : box->buttons()) {
            if (shown->objectName() == button) {
                shown->click();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    });
}

struct Fixture {
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    LayersPanel panel{client};
    QString firstCam = CoreClient::newId();
    QString secondCam = CoreClient::newId();
    QString desk = CoreClient::newId();
    QString mic = CoreClient::newId();

    Fixture() {
        client.transact("Captures",
                        {capture(secondCam, "tandra.camera", "Side cam", "device", "/dev/video9"),
                         capture(firstCam, "tandra.camera", "Desk cam", "device", "/dev/video9"),
                         capture(desk, "tandra.display_capture", "Desk", "display", ":0.0"),
                         capture(mic, "tandra.audio_input", "Voice", "device", "usb-mic")});
    }
    int sourceCount() const {
        return static_cast<int>(client.readers().collection().value("sources").toArray().size());
    }
};

// Two sources open the camera: the question names the first by name and counts the other; using
// it adds a layer of that source and makes no new one.
TEST(AlreadyCaptured, UsingTheExistingCameraAddsALayerOfIt) {
    Fixture f;
    const int before = f.sourceCount();
    QSignalSpy committed(&f.client, &CoreClient::committed);
    Asked asked;
    answer("DupCapUseExisting", &asked);
    ASSERT_TRUE(f.panel.addSource(cameraRequest(f.client.readers(), "/dev/video9", "Desk cam")));
    EXPECT_EQ(asked.text,
              "“Desk cam” already captures this camera or capture card. (So does 1 "
              "other source.)");
    EXPECT_TRUE(asked.buttons.contains("DupCapMirror"));
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(f.client.undoLabel(), "Add Desk cam");
    EXPECT_EQ(f.sourceCount(), before);
    const QJsonArray commands = committed.at(0).at(0).toJsonArray();
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands.at(0).toObject().value("cmd"), "add_item");
    EXPECT_EQ(commands.at(0).toObject().value("item").toObject().value("content").toObject().value(
                  "source"),
              f.firstCam);
}

// Mirroring a display capture named Desk: a mirror source pointing at it, numbered when the
// name is taken.
TEST(AlreadyCaptured, MirroringADisplayCapture) {
    Fixture f;
    const QJsonObject display{
        {"id", ":0.0"}, {"name", "Screen"}, {"width", 1920}, {"height", 1080}};
    for (const char* name : {"Desk mirror", "Desk mirror 2"}) {
        SCOPED_TRACE(name);
        QSignalSpy committed(&f.client, &CoreClient::committed);
        Asked asked;
        answer("DupCapMirror", &asked);
        ASSERT_TRUE(f.panel.addSource(displayRequest(f.client.readers(), display)));
        EXPECT_EQ(asked.text, "“Desk” already captures this display.");
        ASSERT_EQ(committed.count(), 1);
        EXPECT_EQ(f.client.undoLabel(), "Add mirror of Desk");
        const QJsonObject create = committed.at(0).at(0).toJsonArray().at(0).toObject();
        EXPECT_EQ(create.value("cmd"), "create_source");
        EXPECT_EQ(create.value("type_id"), "tandra.mirror");
        EXPECT_EQ(create.value("name"), name);
        EXPECT_EQ(create.value("props").toObject().value("values").toObject().value("source"),
                  (QJsonObject{{"t", "node_ref"}, {"v", f.desk}}));
    }
}

// A second capture anyway sends the request as it was.
TEST(AlreadyCaptured, ASeparateCaptureAnyway) {
    Fixture f;
    const int before = f.sourceCount();
    Asked asked;
    answer("DupCapSeparate", &asked);
    const AddRequest request = cameraRequest(f.client.readers(), "/dev/video9", "Desk cam");
    QSignalSpy committed(&f.client, &CoreClient::committed);
    ASSERT_TRUE(f.panel.addSource(request));
    EXPECT_EQ(f.client.undoLabel(), "Add Desk cam");
    EXPECT_EQ(f.sourceCount(), before + 1);
    ASSERT_EQ(committed.count(), 1);
    const QJsonObject create = committed.at(0).at(0).toJsonArray().at(0).toObject();
    EXPECT_EQ(create.value("type_id"), "tandra.camera");
    EXPECT_EQ(create.value("name"), request.name);
    EXPECT_EQ(request.name, "Desk cam 2");
}

// A microphone can't be mirrored; dismissing the question sends nothing.
TEST(AlreadyCaptured, AMicrophoneOffersNoMirrorAndCancelSendsNothing) {
    Fixture f;
    QSignalSpy committed(&f.client, &CoreClient::committed);
    Asked asked;
    answer(QString(), &asked);
    EXPECT_FALSE(f.panel.addSource(microphoneRequest(f.client.readers(), "usb-mic", "Studio mic")));
    EXPECT_EQ(asked.text, "“Voice” already captures this microphone.");
    EXPECT_FALSE(asked.buttons.contains("DupCapMirror"));
    EXPECT_TRUE(asked.buttons.contains("DupCapUseExisting"));
    EXPECT_EQ(committed.count(), 0);
}

// Nothing captures a new device yet: no question, the source is added.
TEST(AlreadyCaptured, ANewDeviceIsAddedWithoutAQuestion) {
    Fixture f;
    QSignalSpy committed(&f.client, &CoreClient::committed);
    ASSERT_TRUE(f.panel.addSource(cameraRequest(f.client.readers(), "/dev/video2", "Other cam")));
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(f.client.undoLabel(), "Add Other cam");
}

// The add menu opened to replace a layer's source: dismissing the question drops the pending
// replacement, so the next add is a new layer; with a replacement pending, the existing camera
// replaces the layer's source instead of adding a layer.
TEST(AlreadyCaptured, ThePendingReplacementAndTheQuestion) {
    Fixture f;
    f.panel.showAddMenu(testing_support::redLayer);
    f.panel.addMenu()->hide();
    Asked asked;
    answer(QString(), &asked);
    EXPECT_FALSE(f.panel.addSource(cameraRequest(f.client.readers(), "/dev/video9", "Desk cam")));
    ASSERT_TRUE(f.panel.addSource(plainRequest(f.client.readers(), "text")));
    EXPECT_EQ(f.client.undoLabel(), "Add text");
    EXPECT_EQ(f.client.readers().editItems(f.ids.one).size(), 2);

    f.panel.showAddMenu(testing_support::redLayer);
    f.panel.addMenu()->hide();
    Asked again;
    answer("DupCapUseExisting", &again);
    ASSERT_TRUE(f.panel.addSource(cameraRequest(f.client.readers(), "/dev/video9", "Desk cam")));
    EXPECT_EQ(f.client.undoLabel(), "Replace Red with Desk cam");
    EXPECT_EQ(f.client.readers().editItems(f.ids.one).size(), 2);
}

}  // namespace
}  // namespace tandra
