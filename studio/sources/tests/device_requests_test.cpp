// The core's device and input lists as the front end asks for them: the audio endpoints a test
// file stands in for, and an input overlay layout's size asked again only when the file changed.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/device_requests.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

void writeStampedFile(const QString& path, const QByteArray& text, const QDateTime& stamp) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
}

TEST(DeviceRequests, ATestFileStandsInForTheAudioEndpointsOnlyWithTheHooksOn) {
    QTemporaryDir folder;
    const QString listed = folder.filePath("devices.json");
    const QJsonArray one{QJsonObject{{"id", "test-mic"}, {"name", "Test mic"}, {"input", true},
                                     {"output", false}}};
    writeStampedFile(listed, QJsonDocument(one).toJson(), QDateTime::currentDateTime());
    const QJsonArray system = QJsonDocument::fromJson(takeCoreString(core_audio_devices())).array();
    struct {
        bool hooks;
        QString file;
        QJsonArray expected;
    } const cases[] = {
        {true, listed, one},
        {true, folder.filePath("missing.json"), system},
        {false, listed, system},
        {true, QString(), system},
    };
    for (const auto& c : cases) {
        if (c.hooks) {
            qputenv("TANDRA_TEST_HOOKS", "1");
        } else {
            qunsetenv("TANDRA_TEST_HOOKS");
        }
        qputenv("TANDRA_TEST_AUDIO_DEVICES", c.file.toUtf8());
        EXPECT_EQ(audioDeviceList(), c.expected) << c.hooks << " " << c.file.toStdString();
    }
    qputenv("TANDRA_TEST_HOOKS", "1");
    qputenv("TANDRA_TEST_AUDIO_DEVICES", listed.toUtf8());
    const QList<AudioDevice> inputs = audioInputList();
    ASSERT_EQ(inputs.value(0).id, "test-mic");
    EXPECT_FALSE(microphonesHiddenNow());
    qunsetenv("TANDRA_TEST_HOOKS");
    qunsetenv("TANDRA_TEST_AUDIO_DEVICES");
}

TEST(DeviceRequests, ALayoutsSizeFollowsTheFileAndIsInvalidForNoLayout) {
    QTemporaryDir folder;
    const QString layout = folder.filePath("pad.json");
    const QDateTime start = QDateTime::currentDateTime().addSecs(-100);
    struct {
        QByteArray text;
        QSize size;
    } const steps[] = {
        {R"({"elements": [], "overlay_width": 640, "overlay_height": 360})", QSize(640, 360)},
        {R"({"elements": [], "overlay_width": 800, "overlay_height": 200})", QSize(800, 200)},
        {"not a layout", QSize()},
        {R"({"elements": [], "overlay_width": 320, "overlay_height": 240})", QSize(320, 240)},
    };
    int step = 0;
    for (const auto& s : steps) {
        writeStampedFile(layout, s.text, start.addSecs(++step));
        EXPECT_EQ(inputOverlayLayoutSize(layout), s.size) << s.text.toStdString();
        // Asked again, unchanged: the same answer.
        EXPECT_EQ(inputOverlayLayoutSize(layout), s.size) << s.text.toStdString();
    }
    EXPECT_FALSE(inputOverlayLayoutSize(folder.filePath("gone.json")).isValid());
    EXPECT_FALSE(inputOverlayLayoutSize(QString()).isValid());
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(DeviceRequests, AFlatpakLaunchCommandSaysWhyThereIsNone) {
    const FlatpakLaunch launch = flatpakLaunchCommand("org.example.Game", "game --fullscreen");
    EXPECT_TRUE(launch.command.isEmpty());
    EXPECT_FALSE(launch.error.isEmpty());
    EXPECT_TRUE(launch.overrideCommand.isEmpty());
    EXPECT_FALSE(launch.needsOverride);
}

}  // namespace
}  // namespace tandra
