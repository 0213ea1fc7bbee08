#pragma once
// The settings form of a source, by its type, as pure descriptions; and the typed value each row
// sends for what it shows.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include "inspector/camera_lists.h"
#include "inspector/form_field.h"

namespace tandra {

// The rows of the source's own settings; frameHeight converts stored sizes (fractions of the
// frame's height) to the pixels shown. Types without rows of their own list their stored plain
// values (flags, numbers, texts, paths, colours) by key.
// A device source's Device row lists `devices` (the core's audio endpoints); a capture's target
// row lists them as its displays or windows, a text's or timer's Font row as its font families.
// A camera's rows list `camera`.
QList<FormField> sourceForm(const QJsonObject& source, double frameHeight,
                            const QJsonArray& devices = {}, const CameraLists& camera = {});

// The rows of plain stored values (flags, numbers, texts, paths, colours), by key.
QList<FormField> storedValueRows(const QJsonObject& values);

// The typed value that stores what a row shows (a number divided back by the row's scale).
QJsonValue typedValueFor(const FormField& field, const QJsonValue& shown);

// The batch one row's edit of a source sends: its commands, undo label and coalescing key (empty
// for none; continuous rows merge under "<key>:<source id>"). An outline width of 0 and a fully
// see-through background are sent as JSON null, which removes them; a first outline also stores
// a black outline colour.
struct SourceEdit {
    QJsonArray commands;
    QString label;
    QString coalesce;
};
SourceEdit sourceEdit(const QString& sourceId, const QJsonObject& values, const FormField& field,
                      const QJsonValue& shown);

}  // namespace tandra
