#include "inspector/filter_form.h"

#include <QCoreApplication>

#include "inspector/source_form.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::FiltersSection", text);
}

FormField knob(const QJsonObject& values, const QString& key, const QString& label, double minimum,
               double maximum, double fallback, int decimals = 0, const QString& suffix = {}) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Number;
    field.label = label;
    field.typedKind = QStringLiteral("float");
    field.minimum = minimum;
    field.maximum = maximum;
    field.decimals = decimals;
    field.suffix = suffix;
    field.shown = storedFloat(values, key, fallback);
    field.undoLabel = label;
    field.continuous = true;
    return field;
}

FormField colour(const QJsonObject& values, const QString& key, const QString& label,
                 const QColor& fallback) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Color;
    field.label = label;
    field.typedKind = QStringLiteral("color");
    field.shown = typedColor(storedColor(values, key, fallback));
    field.undoLabel = label;
    field.continuous = true;
    return field;
}

}  // namespace

QList<FormField> filterForm(const QJsonObject& filter) {
    const QString type = filter.value("type_id").toString();
    const QJsonObject values = recordValues(filter);
    if (type == "tandra.filter.blur") {
        return {knob(values, "radius", tr("Radius"), 0, 100, 12, 0, " px")};
    }
    if (type == "tandra.filter.outline") {
        return {knob(values, "width", tr("Width"), 0, 50, 4, 0, " px"),
                colour(values, "color", tr("Color"), Qt::white)};
    }
    if (type == "tandra.filter.shadow" || type == "tandra.filter.glow") {
        return {knob(values, "distance", tr("Distance"), 0, 400, 10, 0, " px"),
                knob(values, "softness", tr("Softness"), 0, 400, 12, 0, " px"),
                colour(values, "color", tr("Color"), Qt::black)};
    }
    if (type == "tandra.filter.gain") {
        return {knob(values, "db", tr("Gain"), -30, 30, 0, 1, " dB")};
    }
    if (type == "tandra.filter.shader") {
        return {knob(values, "corner_radius", tr("Corner radius"), 0, 200, 16, 0, " px")};
    }
    if (type == "tandra.filter.color_correction") {
        return {knob(values, "brightness", tr("Brightness"), -1, 1, 0, 2),
                knob(values, "contrast", tr("Contrast"), -1, 1, 0, 2),
                knob(values, "saturation", tr("Saturation"), -1, 1, 0, 2)};
    }
    QList<FormField> rows = storedValueRows(values);
    for (FormField& row : rows) {
        row.undoLabel = row.label;
    }
    return rows;
}

}  // namespace tandra
