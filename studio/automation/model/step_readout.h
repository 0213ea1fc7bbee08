#pragma once
// A step row read back as one step object, and the fields a row shows for each row kind. The row
// hands over what its widgets hold; the read-out writes the step the rule stores (block rows give
// their opening object or a marker: "_else_if", "_else", "_end_if", "_end_loop").

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantHash>

namespace tandra {

// What one step row holds, read off its widgets. A field the row does not have is absent.
struct StepRowValues {
    // The kind chooser's data ("show", "wall_swap", "raw"...).
    QString kind;
    // By field name: a choice's data and a line edit's text as QString, a decimal field's value as
    // double, a whole-number field's as int, a check box as bool, the condition and value
    // editors' objects as QJsonObject. "pluginValue" holds the keys the plug-in value editor gives
    // ({"switch": text} or {"value": typed value}), an empty object when it gives none.
    QVariantHash fields;
    // The loaded step's parts that no field shows, by the row's property names: "tandra.raw",
    // "tandra.pickKeep", "tandra.shotKeep", "tandra.pluginValue", "tandra.replayName" as
    // QJsonObject; "tandra.stopMessage", "tandra.pluginKey", "tandra.stillName" as QString.
    QVariantHash kept;
};

// Seconds as whole milliseconds, halves away from zero: the seconds fields hold 3 decimals.
qint32 msFromSeconds(double seconds);

// The step of a row; an empty object for a row kind the table does not know (the step tree
// drops it).
QJsonObject stepJson(const StepRowValues& row);

// The fields a row shows for a row kind, in order.
QStringList stepFields(const QString& rowKind);

}  // namespace tandra
