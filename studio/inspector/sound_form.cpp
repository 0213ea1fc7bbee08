#include "inspector/sound_form.h"

#include <QCoreApplication>

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

QString presence(const QJsonObject& node) {
    return node.value("audio_presence")
        .toObject()
        .value("kind")
        .toString(QStringLiteral("unknown"));
}

}  // namespace

bool hasSoundSettings(const QJsonObject& node) {
    return node.value("audio").isObject();
}

FormField noAudioRow(const QJsonObject& node) {
    FormField field;
    field.key = QStringLiteral("no_audio");
    field.kind = FormField::Kind::Toggle;
    field.label = tr("Mark as no audio");
    field.typedKind = QStringLiteral("bool");
    field.shown = presence(node) == "marked_silent";
    return field;
}

QString soundCaption(const QJsonObject& node) {
    const QString kind = presence(node);
    if (kind == "detected_silent") {
        return tr("No sound in this file (%1), so it stays off the mixer.")
            .arg(node.value("audio_presence").toObject().value("detail").toString());
    }
    if (kind == "present") {
        return tr("This file has sound.");
    }
    if (kind == "marked_silent") {
        return tr("Kept off the mixer, the viewer sliders and the recording.");
    }
    if (node.value("type_id").toString() == "tandra.media") {
        return tr("Checking the file for sound…");
    }
    return {};
}

QJsonArray noAudioCommands(const QString& sourceId, bool noAudio) {
    return {
        QJsonObject{{"cmd", "set_source_no_audio"}, {"source", sourceId}, {"no_audio", noAudio}}};
}

QString noAudioLabel(bool noAudio) {
    return noAudio ? tr("Mark as no audio") : tr("Allow audio");
}

}  // namespace tandra
