#include "inspector/output_sections_form.h"

#include <QCoreApplication>

#include "inspector/typed_values.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

bool silent(const QJsonObject& source) {
    const QString kind = source.value("audio_presence").toObject().value("kind").toString();
    return kind == "marked_silent" || kind == "detected_silent";
}

FormField toggle(const QString& key, const QString& label, bool on, const QString& tip = {}) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Toggle;
    field.label = label;
    field.typedKind = QStringLiteral("bool");
    field.shown = on;
    field.tooltip = tip;
    return field;
}

FormField choice(const QString& key, const QString& label, const QList<FormChoice>& choices,
                 const QJsonValue& shown, const QString& tip = {}) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Choice;
    field.label = label;
    field.typedKind = QStringLiteral("enum");
    field.choices = choices;
    field.shown = choices.isEmpty() ? shown : choices.first().data;
    for (const FormChoice& option : choices) {
        if (option.data == shown) {
            field.shown = shown;
        }
    }
    field.tooltip = tip;
    return field;
}

}  // namespace

bool givesOwnPicture(const QString& typeId) {
    static const QStringList live{"tandra.spout",           "tandra.ndi",
                                  "tandra.media",           "tandra.camera",
                                  "tandra.display_capture", "tandra.window_capture",
                                  "tandra.game_capture",    "tandra.browser"};
    return live.contains(typeId) || typeId.startsWith("plugin.");
}

bool hasSoundPart(const QJsonObject& source) {
    return source.value("audio").isObject();
}

QList<FormField> recordingForm(const QJsonObject& source) {
    if (!givesOwnPicture(source.value("type_id").toString())) {
        return {};
    }
    const QJsonObject values = recordValues(source);
    const bool iso = storedBool(values, "iso_record", false);
    FormField record =
        toggle("iso_record", tr("Record this source separately"), iso,
               tr("Save a clean feed beside the program recording. Changes apply to the next "
                  "recording."));
    FormField audio =
        choice("iso_audio", tr("Audio"), {{tr("No audio"), false}, {tr("Source audio"), true}},
               storedBool(values, "iso_audio", false));
    audio.typedKind = QStringLiteral("bool");
    audio.disabled = !iso || !hasSoundPart(source) || silent(source);
    FormField cap = toggle("iso_cap_canvas", tr("Limit to canvas size"),
                           storedBool(values, "iso_cap_canvas", false));
    cap.disabled = !iso;
    return {record, audio, cap};
}

QList<FormField> ndiOutputForm(const QJsonObject& source, bool ndiAvailable) {
    const QJsonObject values = recordValues(source);
    const QString mode = storedText(values, "ndi_send");
    const bool picture = givesOwnPicture(source.value("type_id").toString());
    const bool sound = hasSoundPart(source);
    if (!(picture || sound) || !(ndiAvailable || (!mode.isEmpty() && mode != "off"))) {
        return {};
    }
    QList<FormChoice> modes{{tr("Off"), QStringLiteral("off")}};
    if (picture) {
        if (sound) {
            modes << FormChoice{tr("Picture and sound"), QStringLiteral("video_audio")};
        }
        modes << FormChoice{tr("Picture only"), QStringLiteral("video")};
    }
    if (sound) {
        modes << FormChoice{tr("Sound only"), QStringLiteral("audio")};
    }
    FormField send = choice(
        "ndi_send", tr("Send as NDI"), modes, mode.isEmpty() ? QStringLiteral("off") : mode,
        tr("Send this source on its own as an NDI sender, apart from the program: another PC "
           "(or app) can take just it."));
    QList<FormField> rows{send};
    if (sound) {
        FormField when = choice(
            "ndi_send_sound", tr("Sound"),
            {{tr("Always"), QStringLiteral("always")},
             {tr("Only while on air"), QStringLiteral("on_air")}},
            storedText(values, "ndi_send_sound") == "on_air" ? QStringLiteral("on_air")
                                                             : QStringLiteral("always"),
            tr("Always: its sound is sent whatever scene is on air, after its filters and before "
               "its volume slider and mute.\nOnly while on air: the same sound, sent only while a "
               "scene on air has it, fading in and out with your scene transitions. Its volume "
               "slider here doesn't change it; mute does. When the scene with it isn't on air, "
               "the sender stays connected and sends silence."));
        when.disabled = mode != "video_audio" && mode != "audio";
        rows << when;
    }
    FormField name;
    name.key = QStringLiteral("ndi_send_name");
    name.kind = FormField::Kind::Line;
    name.label = tr("Name");
    name.typedKind = QStringLiteral("text");
    name.shown = storedText(values, "ndi_send_name");
    name.tooltip = tr("The name other computers see it as (after this computer's name).");
    name.disabled = rows.first().shown.toString() == "off";
    rows << name;
    return rows;
}

OutputEdit outputEdit(const QJsonObject& source, const QString& key, const QJsonValue& shown) {
    if (key == "iso_record") {
        return {true, tr("Record source separately"), typedBool(shown.toBool())};
    }
    if (key == "iso_cap_canvas") {
        return {true, tr("Limit recording size"), typedBool(shown.toBool())};
    }
    if (key == "iso_audio") {
        return {true, tr("Source recording audio"), typedBool(shown.toBool())};
    }
    if (key == "ndi_send") {
        const QString mode = shown.toString();
        return {true, tr("Send as NDI"),
                mode == "off" ? QJsonValue() : QJsonValue(typedEnum(mode))};
    }
    if (key == "ndi_send_sound") {
        const QString when = shown.toString();
        return {true, tr("NDI sound"),
                when == "always" ? QJsonValue() : QJsonValue(typedEnum(when))};
    }
    if (key == "ndi_send_name") {
        const QString name = shown.toString().trimmed();
        if (name == storedText(recordValues(source), "ndi_send_name")) {
            return {};
        }
        return {true, tr("NDI name"), name.isEmpty() ? QJsonValue() : QJsonValue(typedText(name))};
    }
    return {};
}

}  // namespace tandra
