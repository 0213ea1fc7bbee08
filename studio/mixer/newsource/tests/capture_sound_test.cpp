// A capture's own sound switched from the inspector: one batch under the switch's text, and only
// switching it on makes the committed batch ask where the sound goes.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include "core/core_client.h"
#include "mixer/newsource/capture_sound.h"
#include "mixer/newsource/new_source_audio.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

const QString windowId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c501");
const AskContext asking{
    .orbiskOn = true, .askEnabled = true, .setupOpen = false, .askingAllowed = true};

class CaptureSound : public ::testing::Test {
  protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
        ASSERT_TRUE(client.transact(
            "Window", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                             {"id", windowId},
                                             {"type_id", "tandra.window_capture"},
                                             {"name", "Game window"},
                                             {"props", QJsonObject{{"values", QJsonObject{}}}}}}));
    }
    bool hasSound() const { return client.readers().source(windowId).value("audio").isObject(); }

    CoreClient client;
};

TEST_F(CaptureSound, SwitchingItOnAsksAboutTheSourceOnce) {
    ASSERT_FALSE(hasSound());
    QSignalSpy committed(&client, &CoreClient::committed);
    ASSERT_TRUE(setCaptureSound(client, windowId, true, "Capture the window's sound"));
    EXPECT_TRUE(hasSound());
    EXPECT_EQ(client.undoLabel(), "Capture the window's sound");
    ASSERT_EQ(committed.size(), 1);
    const QJsonArray commands = committed.at(0).at(0).toJsonArray();
    EXPECT_EQ(commands, (QJsonArray{QJsonObject{
                            {"cmd", "set_capture_sound"}, {"source", windowId}, {"on", true}}}));
    EXPECT_EQ(newSourceAudio().take(commands, asking), QStringList{windowId});
    // Already on: nothing is sent.
    EXPECT_FALSE(setCaptureSound(client, windowId, true, "Capture the window's sound"));
    EXPECT_EQ(committed.size(), 1);
}

TEST_F(CaptureSound, SwitchingItOffNotesNothing) {
    ASSERT_TRUE(setCaptureSound(client, windowId, true, "Capture the window's sound"));
    const int pending = newSourceAudio().pendingOrder().size();
    QSignalSpy committed(&client, &CoreClient::committed);
    ASSERT_TRUE(setCaptureSound(client, windowId, false, "Capture the window's sound"));
    EXPECT_FALSE(hasSound());
    EXPECT_EQ(newSourceAudio().pendingOrder().size(), pending);
    ASSERT_EQ(committed.size(), 1);
    EXPECT_TRUE(newSourceAudio().take(committed.at(0).at(0).toJsonArray(), asking).isEmpty());
}

TEST_F(CaptureSound, AnUnknownOrEmptySourceSendsNothing) {
    EXPECT_FALSE(setCaptureSound(client, QString(), true, "Sound"));
    EXPECT_FALSE(setCaptureSound(client, "0192f3a0-7a5e-7000-8000-00000000c5ff", true, "Sound"));
    EXPECT_TRUE(client.undoLabel() != "Sound");
}

}  // namespace
}  // namespace tandra
