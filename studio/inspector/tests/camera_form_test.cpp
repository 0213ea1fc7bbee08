// A camera's rows as tables over lists standing in for the core's devices, sounds, modes and
// rates: the device found again by its identity, placeholders that send nothing, the sizes and
// rates offered, and the batches a device and a sound send.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include "inspector/camera_form.h"
#include "inspector/source_form.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QJsonObject camera(const QJsonObject& values, bool withAudio = false) {
    QJsonObject source{
        {"id", "s1"}, {"type_id", "tandra.camera"}, {"props", QJsonObject{{"values", values}}}};
    if (withAudio) {
        source.insert("audio", QJsonObject{});
    }
    return source;
}

QJsonObject opaque(const QJsonObject& v) {
    return {{"t", "opaque"}, {"v", v}};
}

FormField rowOf(const QList<FormField>& form, const QString& key) {
    for (const FormField& field : form) {
        if (field.key == key) {
            return field;
        }
    }
    return {};
}

// The choices as "text=data" with the shown one marked by "*" and tooltips in brackets.
QString choicesText(const FormField& row, bool tooltips = false) {
    QStringList entries;
    for (const FormChoice& choice : row.choices) {
        QString entry =
            QStringLiteral("%1%2=%3").arg(choice.data == row.shown ? "*" : "", choice.label,
                                          choice.data.isNull() ? "null" : choice.data.toString());
        if (tooltips && !choice.tooltip.isEmpty()) {
            entry += " [" + choice.tooltip + "]";
        }
        entries << entry;
    }
    return entries.join(" | ");
}

QJsonObject device(const QString& id, const QString& name, const QJsonObject& identity = {},
                   const QString& kind = {}, int instance = 0) {
    return {{"id", id},     {"name", name},         {"identity", identity},
            {"kind", kind}, {"instance", instance}, {"about", ""}};
}

TEST(CameraForm, DevicesAreFoundAgainByTheirIdentity) {
    const QJsonArray devices{
        device("@device_pnp_new", "Cam", {{"serial", "A1"}, {"stable_id", "st-1"}}, "USB"),
        device("v4l:/dev/video2", "Card", {{"serial", "B2"}, {"stable_id", "st-2"}}, "PCIe"),
    };
    struct Case {
        const char* name;
        QJsonObject values;
        QJsonArray devices;
        QString choices;
    };
    const Case cases[] = {
        {"by serial, under a new id",
         {{"device", typedText("@device_pnp_old")},
          {"device_identity", opaque({{"serial", "A1"}})}},
         devices,
         "*Cam · USB=@device_pnp_new | Card · PCIe=v4l:/dev/video2"},
        {"by stable id",
         {{"device", typedText("gone")}, {"device_identity", opaque({{"stable_id", "st-2"}})}},
         devices,
         "Cam · USB=@device_pnp_new | *Card · PCIe=v4l:/dev/video2"},
        {"two devices matching is none",
         {{"device_identity", opaque({{"serial", "A1"}})}},
         QJsonArray{devices[0], device("@device_pnp_twin", "Cam", {{"serial", "A1"}}, "USB")},
         "Cam #1 · USB=@device_pnp_new | Cam #2 · USB=@device_pnp_twin | *Choose a device=null"},
        {"nothing connected and nothing stored", {}, {}, "*Choose a device=null"},
        {"a stored device without identity that is gone",
         {{"device", typedText("v4l:/dev/video9")}},
         devices,
         "Cam · USB=@device_pnp_new | Card · PCIe=v4l:/dev/video2 | "
         "*v4l:/dev/video9 (not connected)=null"},
        {"by its stored path, ignoring case",
         {{"device", typedText("x")}, {"device_path", typedText("NEW")}},
         devices,
         "*Cam · USB=@device_pnp_new | Card · PCIe=v4l:/dev/video2"},
        {"by a stored name",
         {{"device", typedText("Card")}},
         devices,
         "Cam · USB=@device_pnp_new | *Card · PCIe=v4l:/dev/video2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choicesText(rowOf(cameraForm(camera(c.values), {c.devices}), "device")),
                  c.choices)
            << c.name;
    }
}

TEST(CameraForm, DeviceLabelsAndTooltips) {
    const QList<CameraDevice> devices = cameraDevices(QJsonArray{
        device("n1", "Studio", {}, "NDI"),
        device("v1", "Loop", {}, "virtual camera", 1),
        device("v2", "Loop", {}, "virtual camera", 2),
        device("u1", "USB Webcam", {}, "USB"),
    });
    ASSERT_EQ(devices.size(), 4);
    EXPECT_EQ(devices[0].label, "Studio · NDI");
    EXPECT_EQ(devices[1].label, "Loop · instance 1 · virtual camera");
    EXPECT_EQ(devices[2].label, "Loop · instance 2 · virtual camera");
    EXPECT_EQ(devices[3].label, "USB Webcam");
    EXPECT_EQ(devices[3].tooltip, "A camera or capture card on USB.\nu1");
}

TEST(CameraForm, SoundChoicesAndTheirBatches) {
    const QJsonArray audio{
        QJsonObject{{"id", "in:1"}, {"name", "Mic"}, {"input", true}},
        QJsonObject{{"id", "in:1.monitor"}, {"name", "Mic monitor"}, {"input", true}},
    };
    struct Case {
        QJsonObject values;
        QString choices;
    };
    const Case cases[] = {
        {{}, "Automatic: this device's own audio=auto | *None=none | Mic=in:1"},
        {{{"audio_device", typedText("auto")}},
         "*Automatic: this device's own audio=auto | None=none | Mic=in:1"},
        {{{"audio_device", typedText("in:1")}},
         "Automatic: this device's own audio=auto | None=none | *Mic=in:1"},
        {{{"audio_device", typedText("in:7")}, {"audio_identity", opaque({{"name", "Deck"}})}},
         "Automatic: this device's own audio=auto | None=none | Mic=in:1 | "
         "*Deck (not connected)=null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choicesText(rowOf(cameraForm(camera(c.values), {{}, audio}), "audio_device")),
                  c.choices);
    }
    const auto setAudio = [](const QString& v) {
        return QJsonObject{{"cmd", "set_property"},
                           {"node", "s1"},
                           {"key", "audio_device"},
                           {"value", typedText(v)}};
    };
    const QJsonObject add{{"cmd", "add_audio"}, {"source", "s1"}};
    // Through the form's own rows: a source without its sound part gets one first, unless the
    // choice is none.
    const FormField without = rowOf(cameraForm(camera({}), {}), "audio_device");
    const FormField with = rowOf(cameraForm(camera({}, true), {}), "audio_device");
    EXPECT_EQ(sourceEdit("s1", {}, without, "none").commands, QJsonArray{setAudio("none")});
    EXPECT_EQ(sourceEdit("s1", {}, without, "in:1").commands, (QJsonArray{add, setAudio("in:1")}));
    EXPECT_EQ(sourceEdit("s1", {}, with, "auto").commands, QJsonArray{setAudio("auto")});
    EXPECT_EQ(sourceEdit("s1", {}, with, "auto").label, "Audio");
}

TEST(CameraForm, ADeviceStoresItsPathPart) {
    const auto set = [](const QString& key, const QString& v) {
        return QJsonObject{
            {"cmd", "set_property"}, {"node", "s1"}, {"key", key}, {"value", typedText(v)}};
    };
    const FormField row = rowOf(cameraForm(camera({}), {}), "device");
    SourceEdit edit = sourceEdit("s1", {}, row, "@device_pnp_\\\\?\\usb#vid_1");
    EXPECT_EQ(edit.commands, (QJsonArray{set("device", "@device_pnp_\\\\?\\usb#vid_1"),
                                         set("device_path", "\\\\?\\usb#vid_1")}));
    EXPECT_EQ(edit.label, "Capture device");
    edit = sourceEdit("s1", {}, row, "v4l:/dev/video0");
    EXPECT_EQ(edit.commands,
              (QJsonArray{set("device", "v4l:/dev/video0"), set("device_path", "")}));
}

TEST(CameraForm, SizesAndRatesOffered) {
    const QJsonArray modes{
        QJsonObject{{"width", 1920}, {"height", 1080}, {"format", "NV12"}},
        QJsonObject{{"width", 1920}, {"height", 1080}, {"format", "MJPG"}},
        QJsonObject{{"width", 1280}, {"height", 720}, {"format", "MJPG"}},
    };
    const QJsonArray rates{
        QJsonObject{{"fps", 29.97002997}, {"native", true}},
        QJsonObject{{"fps", 30.0}, {"native", true}},
        QJsonObject{{"fps", 30}, {"native", true}},
        QJsonObject{{"fps", 7.5}, {"native", false}, {"from", 15}},
        QJsonObject{{"fps", 0}, {"native", true}},
    };
    const QList<FormField> form = cameraForm(
        camera({{"capture_resolution", typedText("3840x2160")}, {"capture_fps", typedText("30")}}),
        {{}, {}, modes, rates});
    EXPECT_EQ(choicesText(rowOf(form, "capture_resolution"), true),
              "Auto=auto [The largest picture the device sends at the canvas frame rate] | "
              "1920 × 1080=1920x1080 [NV12, MJPG] | 1280 × 720=1280x720 [MJPG] | "
              "*3840 × 2160 (not offered now)=3840x2160");
    EXPECT_EQ(choicesText(rowOf(form, "capture_fps"), true),
              "Auto=auto [The fastest the device sends at this size] | "
              "29.97 fps=29.97 [The device sends 29.97 fps itself] | "
              "*30 fps=30 [The device sends 30 fps itself] | "
              "7.5 fps=7.5 [The device doesn't send 7.5 fps itself at this size: Tandra takes its "
              "15 fps and keeps 7.5 frames a second of it, evenly spaced]");
    EXPECT_FALSE(rowOf(form, "capture_fps").disabled);
    const QList<FormField> none = cameraForm(camera({{"capture_fps", typedText("60")}}), {});
    EXPECT_EQ(choicesText(rowOf(none, "capture_resolution")), "*Auto=auto");
    EXPECT_EQ(choicesText(rowOf(none, "capture_fps")), "Auto=auto | *60 fps (not offered now)=60");
    EXPECT_TRUE(rowOf(none, "capture_resolution").disabled);
    EXPECT_EQ(rowOf(none, "capture_fps").tooltip,
              "The device didn't list what it can send, so it opens in its own default");
    const SourceEdit size =
        sourceEdit("s1", {}, rowOf(form, "capture_resolution"), QJsonValue("1280x720"));
    EXPECT_EQ(size.label, "Capture resolution");
    EXPECT_EQ(size.commands[0].toObject().value("value"), typedText("1280x720"));
    const SourceEdit off = sourceEdit("s1", {}, rowOf(form, "deactivate_when_hidden"), true);
    EXPECT_EQ(off.label, "Turn off when not showing");
    EXPECT_EQ(off.commands[0].toObject().value("value"), typedBool(true));
}

TEST(CameraForm, RateTexts) {
    EXPECT_EQ(rateText(30), "30");
    EXPECT_EQ(rateText(29.97002997), "29.97");
    EXPECT_EQ(rateText(7.5), "7.5");
    EXPECT_EQ(rateText(59.94), "59.94");
    EXPECT_EQ(rateText(100), "100");
}

}  // namespace
}  // namespace tandra
