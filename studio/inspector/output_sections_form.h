#pragma once
// A source's own outputs beside the program: its separate ("iso") recording and its own NDI
// sender, as pure descriptions, and the value each edit stores (null back to the default).

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "inspector/form_field.h"

namespace tandra {

// The source gives a picture of its own (a live source other than a chat, or a plug-in).
bool givesOwnPicture(const QString& typeId);
bool hasSoundPart(const QJsonObject& source);

// "iso_record", "iso_audio" (a choice of false and true), "iso_cap_canvas"; none for a source
// without a picture of its own.
QList<FormField> recordingForm(const QJsonObject& source);
// "ndi_send", "ndi_send_sound" (sources with sound), "ndi_send_name"; none when NDI can't be used
// here and the source doesn't send.
QList<FormField> ndiOutputForm(const QJsonObject& source, bool ndiAvailable);

struct OutputEdit {
    bool send = false;
    QString label;
    QJsonValue value;
};
OutputEdit outputEdit(const QJsonObject& source, const QString& key, const QJsonValue& shown);

}  // namespace tandra
