// Finding stored devices again: cameras by serial, stable id or path, audio endpoints by serial,
// container, location or id, and the name and id normalisations behind them.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "sources/device_identity.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

CaptureDevice camera(const QString& id, const QJsonObject& identity, const QString& name = {},
                     const QString& label = {}, const QString& display = {}) {
    CaptureDevice device;
    device.id = id;
    device.name = name;
    device.label = label;
    device.displayText = display;
    device.identity = identity;
    return device;
}

AudioDevice endpoint(const QString& id, const QJsonObject& identity = {}) {
    return AudioDevice{id, id, identity};
}

TEST(DeviceNames, Normalisations) {
    EXPECT_EQ(normalizeDeviceName("2- USB Audio"), "USB Audio");
    EXPECT_EQ(normalizeDeviceName("  Microphone (3- USB Audio Device) "),
              "Microphone (USB Audio Device)");
    EXPECT_EQ(normalizeDeviceName("Microphone (USB Audio)"), "Microphone (USB Audio)");
    EXPECT_EQ(stripIndexPrefix("12- x"), "x");
    EXPECT_EQ(stripIndexPrefix("12 - x"), "12 - x");
    EXPECT_EQ(stripIndexPrefix("-x"), "-x");
    EXPECT_EQ(normalizeContainerId("  {ABC-1} "), "abc-1");
    EXPECT_EQ(normalizeContainerId("abc-1"), "abc-1");
    EXPECT_EQ(endpointKey("host:mic-1.monitor"), "mic-1");
    EXPECT_EQ(endpointKey(":mic"), ":mic");
    EXPECT_EQ(endpointKey("mic.Monitor"), "mic.Monitor");
    EXPECT_EQ(stripMonitorSuffix("a.monitor"), "a");
}

TEST(CaptureDeviceLookUp, TwinCamerasAreToldApartByTheirInstance) {
    const QList<CaptureDevice> cameras{
        camera("/dev/video0", {{"serial", "S1"}, {"instance", "1"}}),
        camera("/dev/video2", {{"serial", "S1"}, {"instance", "2"}}),
    };
    EXPECT_EQ(findCaptureDevice(cameras, {{"serial", "S1"}, {"instance", "2"}}, "", ""), 1);
    EXPECT_EQ(findCaptureDevice(cameras, {{"serial", "S1"}}, "", ""), -1);
}

TEST(CaptureDeviceLookUp, NumbersOutweighTheModel) {
    const QList<CaptureDevice> cameras{
        camera("a", {{"serial", "S"}, {"vendor_id", 0x1234}, {"product_id", 7},
                     {"model", "Renamed"}}),
    };
    EXPECT_EQ(findCaptureDevice(
                  cameras,
                  {{"serial", "S"}, {"vendor_id", 0x1234}, {"product_id", 7}, {"model", "Old"}},
                  "", ""),
              0);
    EXPECT_EQ(findCaptureDevice(cameras, {{"serial", "S"}, {"vendor_id", 1}, {"product_id", 7}},
                                "", ""),
              -1);
    // Without the numbers the model counts, unless the device has none.
    EXPECT_EQ(findCaptureDevice(cameras, {{"serial", "S"}, {"model", "Old"}}, "", ""), -1);
    const QList<CaptureDevice> plain{camera("b", {{"serial", "S"}})};
    EXPECT_EQ(findCaptureDevice(plain, {{"serial", "S"}, {"model", "Old"}}, "", ""), 0);
}

TEST(CaptureDeviceLookUp, StableIdsAndIdentitiesWithoutEither) {
    const QList<CaptureDevice> cameras{
        camera("a", {{"stable_id", "X"}, {"serial", ""}}),
        camera("b", {{"stable_id", "Y"}}),
    };
    EXPECT_EQ(findCaptureDevice(cameras, {{"stable_id", "Y"}, {"model", "other"}}, "", ""), 1);
    EXPECT_EQ(findCaptureDevice(cameras, {{"model", "M"}}, "a", ""), -1);
}

TEST(CaptureDeviceLookUp, WithoutAnIdentityThePathThenTheNames) {
    const QList<CaptureDevice> cameras{
        camera(R"(\\?\USB#VID_1234&PID_1)", {}, "Cam", "Cam #1", "Cam #1 · USB"),
        camera(R"(\\?\usb#vid_9999)", {}, "Cam", "Cam #2", "Cam #2 · USB"),
    };
    EXPECT_EQ(findCaptureDevice(cameras, {}, "whatever", R"(\\?\usb#vid_1234)"), 0);
    EXPECT_EQ(findCaptureDevice(cameras, {}, "Cam #2", ""), 1);
    EXPECT_EQ(findCaptureDevice(cameras, {}, "Cam #1 · USB", ""), 0);
    EXPECT_EQ(findCaptureDevice(cameras, {}, R"(\\?\usb#vid_9999)", ""), 1);
    EXPECT_EQ(findCaptureDevice(cameras, {}, "Cam", ""), -1);
    // With a path, the names are not tried.
    EXPECT_EQ(findCaptureDevice(cameras, {}, "Cam #2", "nothing"), -1);
    EXPECT_EQ(findCaptureDevice({}, {}, "Cam", ""), -1);
}

TEST(AudioDeviceLookUp, ARenamedEndpointIsFoundByItsContainer) {
    const QJsonObject stored{{"container", "{ABC-1}"}, {"name", "Microphone (USB Audio)"},
                             {"id", "old-id"}};
    const QList<AudioDevice> endpoints{
        endpoint("other", {{"container", "xyz"}, {"name", "Microphone (USB Audio)"}}),
        endpoint("new-id", {{"container", "abc-1"}, {"name", "Microphone (2- USB Audio)"},
                            {"id", "new-id"}}),
    };
    EXPECT_EQ(findAudioDevice(endpoints, stored, "old-id"), 1);
}

TEST(AudioDeviceLookUp, AWasapiIdWinsWhenItIsTheOnlyOne) {
    const QJsonObject stored{{"id", "wasapi:{1}"}, {"serial", "nothing matches this"}};
    EXPECT_EQ(findAudioDevice({endpoint("x"), endpoint("y", {{"id", "wasapi:{1}"}})}, stored, ""),
              1);
    // Two with that id: the other rules decide, and the serial matches none.
    EXPECT_EQ(findAudioDevice({endpoint("x", {{"id", "wasapi:{1}"}}),
                               endpoint("y", {{"id", "wasapi:{1}"}})},
                              stored, ""),
              -1);
    const QJsonObject byId{{"id", "wasapi:{1}"}};
    EXPECT_EQ(findAudioDevice({endpoint("x", {{"id", "wasapi:{1}"}, {"serial", "a"}}),
                               endpoint("y", {{"id", "wasapi:{2}"}})},
                              byId, ""),
              0);
}

TEST(AudioDeviceLookUp, WithoutAnIdentityTheIdOrItsKey) {
    EXPECT_EQ(findAudioDevice({endpoint("other:mic-1"), endpoint("host:mic-1")}, {},
                              "host:mic-1.monitor"),
              -1);
    EXPECT_EQ(findAudioDevice({endpoint("x"), endpoint("host:mic-1")}, {}, "host:mic-1.monitor"),
              1);
    EXPECT_EQ(findAudioDevice({endpoint("other:mic-1")}, {}, "host:mic-1.monitor"), 0);
    EXPECT_EQ(findAudioDevice({}, {}, "host:mic-1"), -1);
}

TEST(AudioIdentity, EachRuleInItsTurn) {
    const struct {
        QJsonObject stored, candidate;
        bool matches;
    } rows[] = {
        {{{"serial", "S"}, {"instance", "1"}}, {{"serial", "S"}, {"instance", "1"}}, true},
        {{{"serial", "S"}, {"instance", "1"}}, {{"serial", "S"}, {"instance", "2"}}, false},
        {{{"serial", "S"}, {"vendor_id", 1}}, {{"serial", "S"}, {"vendor_id", "1"}}, false},
        {{{"stable_id", "A"}, {"instance", "1"}}, {{"stable_id", "A"}}, true},
        {{{"location", "usb-1"}, {"model", "M"}}, {{"location", "usb-1"}, {"model", "M"}}, true},
        {{{"location", "usb-1"}, {"model", "M"}}, {{"location", "usb-1"}}, false},
        {{{"location", "usb-1"}, {"name", "N"}}, {{"location", "usb-1"}, {"name", "N"}}, true},
        {{{"location", "usb-1"}, {"vendor_id", 1}, {"product_id", 2}, {"model", "M"}},
         {{"location", "usb-1"}, {"vendor_id", 1}, {"product_id", 2}},
         true},
        {{{"id", "a"}}, {{"id", "a"}}, true},
        {{{"id", "a"}}, {{"id", "b"}}, false},
        {{{"class", "x"}}, {{"class", "x"}}, false},
        // The container rule needs the candidate's container too.
        {{{"container", "c"}, {"id", "a"}}, {{"id", "a"}}, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(identityMatches(row.stored, row.candidate), row.matches)
            << QJsonDocument(row.stored).toJson(QJsonDocument::Compact).toStdString();
    }
}

}  // namespace
}  // namespace tandra
