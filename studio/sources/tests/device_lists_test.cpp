// The device lists as choosers show them, as tables.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "sources/device_lists.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

CaptureDevice camera(const QString& name, int instance, const QString& kind = {},
                     const QString& about = {}) {
    CaptureDevice device;
    device.name = name;
    device.instance = instance;
    device.kind = kind;
    device.about = about;
    return device;
}

QStringList shown(const QList<CaptureDevice>& devices) {
    QStringList out;
    for (const CaptureDevice& device : devices) {
        out.append(device.displayText);
    }
    return out;
}

TEST(DeviceLists, CamerasOfOneNameAreToldApartByInstanceOrNumber) {
    QList<CaptureDevice> byInstance{camera("HD Webcam", 1), camera("HD Webcam", 2)};
    labelCaptureDevices(byInstance);
    EXPECT_EQ(byInstance[0].label, QStringLiteral("HD Webcam #1"));
    EXPECT_EQ(byInstance[1].label, QStringLiteral("HD Webcam #2"));
    EXPECT_EQ(shown(byInstance),
              (QStringList{"HD Webcam \u00B7 instance 1", "HD Webcam \u00B7 instance 2"}));
    for (int same : {0, 3}) {
        QList<CaptureDevice> alike{camera("HD Webcam", same), camera("HD Webcam", same)};
        labelCaptureDevices(alike);
        EXPECT_EQ(shown(alike), (QStringList{"HD Webcam #1", "HD Webcam #2"}));
    }
    QList<CaptureDevice> three{camera("Cam", 1), camera("Cam", 1), camera("Cam", 2)};
    labelCaptureDevices(three);
    EXPECT_EQ(shown(three), (QStringList{"Cam #1", "Cam #2", "Cam #3"}));
}

TEST(DeviceLists, TheKindFollowsTheNameUnlessTheNameSaysIt) {
    QList<CaptureDevice> devices{camera("Broadcast Virtual Camera", 0, "virtual camera"),
                                 camera("Studio Feed", 0, "virtual camera"),
                                 camera("NDI Cam", 0, "NDI"), camera("Deck", 0, "USB"),
                                 camera("Box", 0, "Thunderbolt", "Made by X"), camera("Bare", 0)};
    labelCaptureDevices(devices);
    EXPECT_EQ(shown(devices),
              (QStringList{"Broadcast Virtual Camera", "Studio Feed \u00B7 virtual camera",
                           "NDI Cam \u00B7 NDI", "Deck \u00B7 USB", "Box \u00B7 Thunderbolt", "Bare"}));
    EXPECT_EQ(devices[3].tooltip, QStringLiteral("A camera or capture card on USB."));
    EXPECT_EQ(devices[4].tooltip, QStringLiteral("Made by X"));
    EXPECT_EQ(devices[5].tooltip, QString());
    EXPECT_EQ(captureKindDescription("PCIe"), QStringLiteral("A capture card inside the computer (PCIe)."));
}

QJsonObject endpoint(const QString& id, const QString& name, bool input, bool output,
                     const QString& serial = {}) {
    return {{"id", id}, {"name", name}, {"input", input}, {"output", output},
            {"identity", QJsonObject{{"serial", serial}}}};
}

TEST(DeviceLists, AudioListsLeaveMonitorsOutAndNumberSharedNames) {
    const QJsonArray endpoints{endpoint("mic1", "Microphone", true, false),
                               endpoint("mic2", "Microphone", true, false),
                               endpoint("line", "Line In", true, false),
                               endpoint("both", "Headset", true, true, "h"),
                               endpoint("both.monitor", "Monitor of Headset", true, false, "m"),
                               endpoint("speakers", "Speakers", false, true)};
    QStringList inputs;
    for (const AudioDevice& device : audioInputDevices(endpoints)) {
        inputs.append(device.name);
    }
    EXPECT_EQ(inputs, (QStringList{"Microphone #1", "Microphone #2", "Line In", "Headset"}));
    const QList<AudioDevice> outputs = audioOutputDevices(endpoints, false);
    ASSERT_EQ(outputs.size(), 2);
    EXPECT_EQ(outputs[0].id, QStringLiteral("both"));
    const QList<AudioDevice> capturable = audioOutputDevices(endpoints, true);
    ASSERT_EQ(capturable.size(), 1);
    EXPECT_EQ(capturable[0].identity.value("serial").toString(), QStringLiteral("m"));
}

TEST(DeviceLists, HiddenMicrophonesAreToldOnlyWhereTheSystemHidesThem) {
    const QJsonArray monitorsOnly{endpoint("out.monitor", "Monitor", true, false)};
    EXPECT_TRUE(microphonesHidden(monitorsOnly, true));
    EXPECT_FALSE(microphonesHidden(monitorsOnly, false));
    EXPECT_FALSE(microphonesHidden(QJsonArray{endpoint("mic", "Mic", true, false)}, true));
    EXPECT_FALSE(microphonesHidden({}, true));
    EXPECT_TRUE(microphonesHiddenText().contains("fix guide"));
}

TEST(DeviceLists, GamesAreMarkedByTheCoreOrKnownByTheirExecutable) {
    const QJsonArray windows{
        QJsonObject{{"exe", "C:/Games/Racer.EXE"}, {"game", QJsonValue::Null}},
        QJsonObject{{"exe", "racer.exe"}},
        QJsonObject{{"exe", "D:\\Other\\Racer"}},
        QJsonObject{{"exe", "editor"}, {"game", QJsonValue::Null}},
        QJsonObject{{"exe", "shooter"}, {"game", "Shooter"}},
    };
    const auto [games, others] = splitGames(windows, QJsonArray{"racer.exe"});
    EXPECT_EQ(games.size(), 4);
    EXPECT_EQ(others, (QJsonArray{windows[3]}));
    const auto [marked, rest] = splitGames(windows, {});
    EXPECT_EQ(marked, (QJsonArray{windows[4]}));
    EXPECT_EQ(rest.size(), 4);
}

}  // namespace
}  // namespace tandra
