// A source's own recording and NDI sender rows, as tables: which sources get them, what they show
// and what each edit stores.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>

#include <QCheckBox>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/output_sections_form.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QJsonObject source(const QString& type, bool sound, const QJsonObject& values = {},
                   const QString& presence = {}) {
    QJsonObject record{{"id", "s1"},
                       {"type_id", type},
                       {"name", "Cam"},
                       {"props", QJsonObject{{"values", values}}}};
    if (sound) {
        record.insert("audio", QJsonObject{});
    }
    if (!presence.isEmpty()) {
        record.insert("audio_presence", QJsonObject{{"kind", presence}});
    }
    return record;
}

QJsonObject typed(const char* t, const QJsonValue& v) {
    return {{"t", t}, {"v", v}};
}

QStringList keysOf(const QList<FormField>& rows) {
    QStringList out;
    for (const FormField& row : rows) {
        out << row.key;
    }
    return out;
}

QStringList choiceData(const FormField& row) {
    QStringList out;
    for (const FormChoice& choice : row.choices) {
        out << choice.data.toString();
    }
    return out;
}

TEST(OutputSections, WhoGetsARecordingAndAnNdiSender) {
    const struct {
        const char* type;
        bool sound;
        bool recording;
        QStringList modes;
    } rows[] = {
        {"tandra.camera", true, true, {"off", "video_audio", "video", "audio"}},
        {"tandra.camera", false, true, {"off", "video"}},
        {"plugin.thing", false, true, {"off", "video"}},
        {"tandra.chat", true, false, {"off", "audio"}},
        {"tandra.audio_input", true, false, {"off", "audio"}},
        {"tandra.image", false, false, {}},
        {"tandra.text", false, false, {}},
    };
    for (const auto& row : rows) {
        const QJsonObject record = source(row.type, row.sound);
        EXPECT_EQ(!recordingForm(record).isEmpty(), row.recording) << row.type;
        const QList<FormField> ndi = ndiOutputForm(record, true);
        if (row.modes.isEmpty()) {
            EXPECT_TRUE(ndi.isEmpty()) << row.type;
        } else {
            ASSERT_FALSE(ndi.isEmpty()) << row.type;
            EXPECT_EQ(choiceData(ndi.first()), row.modes) << row.type;
            EXPECT_EQ(keysOf(ndi).contains("ndi_send_sound"), row.sound) << row.type;
        }
    }
    // Without NDI here the section stays only for a source that still sends, to switch it off.
    EXPECT_TRUE(ndiOutputForm(source("tandra.camera", true), false).isEmpty());
    EXPECT_FALSE(
        ndiOutputForm(source("tandra.camera", true, {{"ndi_send", typed("enum", "video")}}), false)
            .isEmpty());
}

TEST(OutputSections, TheRowsFollowWhatIsStored) {
    const QList<FormField> off = recordingForm(source("tandra.camera", true));
    EXPECT_EQ(keysOf(off), (QStringList{"iso_record", "iso_audio", "iso_cap_canvas"}));
    EXPECT_TRUE(off.at(1).disabled);
    EXPECT_TRUE(off.at(2).disabled);
    const QList<FormField> on = recordingForm(
        source("tandra.camera", true,
               {{"iso_record", typed("bool", true)}, {"iso_audio", typed("bool", true)}}));
    EXPECT_FALSE(on.at(1).disabled);
    EXPECT_EQ(on.at(1).shown, true);
    EXPECT_FALSE(on.at(2).disabled);
    EXPECT_TRUE(recordingForm(source("tandra.camera", true, {{"iso_record", typed("bool", true)}},
                                     "detected_silent"))
                    .at(1)
                    .disabled);
    EXPECT_TRUE(recordingForm(source("tandra.camera", false, {{"iso_record", typed("bool", true)}}))
                    .at(1)
                    .disabled);

    // A mode the list doesn't offer shows as Off; the sound row follows a mode with sound.
    const QList<FormField> lost = ndiOutputForm(
        source("tandra.camera", false, {{"ndi_send", typed("enum", "video_audio")}}), true);
    EXPECT_EQ(lost.first().shown, "off");
    EXPECT_TRUE(lost.last().disabled);
    const QList<FormField> picture = ndiOutputForm(
        source("tandra.camera", true,
               {{"ndi_send", typed("enum", "video")}, {"ndi_send_name", typed("text", "Desk")}}),
        true);
    EXPECT_EQ(picture.at(0).shown, "video");
    EXPECT_TRUE(picture.at(1).disabled);
    EXPECT_FALSE(picture.at(2).disabled);
    EXPECT_EQ(picture.at(2).shown, "Desk");
}

TEST(OutputSections, DefaultsAreStoredAsNothing) {
    const QJsonObject named =
        source("tandra.camera", true, {{"ndi_send_name", typed("text", "Desk")}});
    const struct {
        const char* key;
        QJsonValue shown;
        bool send;
        const char* label;
        QJsonValue value;
    } rows[] = {
        {"iso_record", true, true, "Record source separately", typed("bool", true)},
        {"iso_cap_canvas", false, true, "Limit recording size", typed("bool", false)},
        {"iso_audio", true, true, "Source recording audio", typed("bool", true)},
        {"ndi_send", "off", true, "Send as NDI", QJsonValue()},
        {"ndi_send", "video", true, "Send as NDI", typed("enum", "video")},
        {"ndi_send_sound", "always", true, "NDI sound", QJsonValue()},
        {"ndi_send_sound", "on_air", true, "NDI sound", typed("enum", "on_air")},
        {"ndi_send_name", "  ", true, "NDI name", QJsonValue()},
        {"ndi_send_name", " Desk ", false, "", QJsonValue()},
        {"ndi_send_name", "Booth", true, "NDI name", typed("text", "Booth")},
    };
    for (const auto& row : rows) {
        const OutputEdit edit = outputEdit(named, row.key, row.shown);
        EXPECT_EQ(edit.send, row.send) << row.key;
        if (row.send) {
            EXPECT_EQ(edit.label, row.label);
            EXPECT_EQ(edit.value, row.value) << row.key;
        }
    }
}

TEST(OutputSections, RecordingASourceSeparatelyIsOneStepAndFreesItsOptions) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString media = CoreClient::newId();
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Media", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                        {"id", media},
                                        {"type_id", "tandra.media"},
                                        {"name", "Clip"},
                                        {"props", QJsonObject{{"values", QJsonObject{}}}}}}));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, media, 8, {0, 0}, 0.5));
    InspectorPanel panel(client);
    panel.showItem(layer);
    FieldRow* record = panel.sourceRow("iso_record");
    ASSERT_NE(record, nullptr);
    FieldRow* cap = panel.sourceRow("iso_cap_canvas");
    ASSERT_NE(cap, nullptr);
    EXPECT_FALSE(cap->toggle()->isEnabled());
    record->toggle()->click();
    EXPECT_EQ(client.undoLabel(), "Record source separately");
    EXPECT_TRUE(storedBool(testing_support::valuesOf(client, media), "iso_record", false));
    EXPECT_TRUE(panel.sourceRow("iso_cap_canvas")->toggle()->isEnabled());
    ASSERT_TRUE(client.undo());
    EXPECT_FALSE(panel.sourceRow("iso_record")->toggle()->isChecked());
}

}  // namespace
}  // namespace tandra
