#include "inspector/browser_form.h"

#include <QCoreApplication>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

#include "inspector/typed_values.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

// The typed value's "v" when the source holds it (even an empty one), else the imported setting.
QJsonValue valueOr(const QJsonObject& values, const QString& key, const QJsonValue& imported) {
    if (values.contains(key)) {
        return values.value(key).toObject().value("v");
    }
    return imported;
}

FormField toggleRow(const QJsonObject& values, const QString& key, const QString& label,
                    const QJsonValue& imported, const QString& undo = {}) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Toggle;
    field.label = label;
    field.typedKind = QStringLiteral("bool");
    field.shown = valueOr(values, key, imported).toBool(false);
    field.undoLabel = undo.isEmpty() ? label : undo;
    return field;
}

FormField sizeRow(const QJsonObject& values, const QJsonObject& imported, const QString& key,
                  const QString& label, const QString& undo, int fallback) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Number;
    field.label = label;
    field.typedKind = QStringLiteral("int");
    const QJsonValue v = valueOr(values, key, imported.value(key));
    const double size = v.isDouble() ? std::trunc(v.toDouble()) : fallback;
    field.minimum = 16;
    field.maximum = 7680;
    field.shown = std::clamp(size, field.minimum, field.maximum);
    field.suffix = QStringLiteral(" px");
    field.undoLabel = undo;
    return field;
}

}  // namespace

bool isBrowserSource(const QJsonObject& source) {
    return source.value("type_id").toString() == "tandra.browser";
}

QString defaultPageStyle() {
    return QStringLiteral(
        "body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }");
}

QList<FormField> browserForm(const QJsonObject& source) {
    const QJsonObject values = recordValues(source);
    const QJsonObject imported = values.value("obs_settings").toObject().value("v").toObject();
    QList<FormField> form;

    FormField address;
    address.key = QStringLiteral("url");
    address.kind = FormField::Kind::Line;
    address.label = tr("Address");
    address.typedKind = QStringLiteral("text");
    const QJsonValue importedAddress = imported.value("is_local_file").toBool(false)
                                           ? imported.value("local_file")
                                           : imported.value("url");
    address.shown = valueOr(values, address.key, importedAddress).toString();
    address.undoLabel = tr("Web address");
    form << address;

    form << sizeRow(values, imported, QStringLiteral("width"), tr("Page width"), tr("Page width"),
                    800);
    form << sizeRow(values, imported, QStringLiteral("height"), tr("Page height"),
                    tr("Page height"), 600);

    FormField css;
    css.key = QStringLiteral("css");
    css.kind = FormField::Kind::Text;
    css.label = tr("Custom CSS");
    css.typedKind = QStringLiteral("text");
    if (values.contains(css.key)) {
        css.shown = storedText(values, css.key);
    } else if (imported.contains("css")) {
        css.shown = imported.value("css").toString();
    } else {
        css.shown = defaultPageStyle();
    }
    css.tooltip = tr("Style added to the page (see-through background by default)");
    css.undoLabel = tr("Custom CSS");
    form << css;

    FormField refresh = toggleRow(values, QStringLiteral("refresh_when_shown"),
                                  tr("Refresh when shown"), imported.value("restart_when_active"));
    refresh.tooltip =
        tr("Loads the page again each time it comes on air: when its scene goes live, or when "
           "it's shown in the scene that's live. The preview doesn't count, and neither does "
           "switching between two scenes that both show it.");
    form << refresh;
    form << toggleRow(values, QStringLiteral("keep_running_hidden"), tr("Keep running when hidden"),
                      false);
    form << toggleRow(values, QStringLiteral("shut_down_when_hidden"), tr("Shut down when hidden"),
                      imported.value("shutdown"));
    form << toggleRow(values, QStringLiteral("allow_media"),
                      tr("Allow this page to use cameras and microphones"), false,
                      tr("Allow cameras and microphones"));
    form << toggleRow(values, QStringLiteral("allow_local_apps"),
                      tr("Allow this page to reach apps on this computer"), false,
                      tr("Allow apps on this computer"));
    form << toggleRow(values, QStringLiteral("private"), tr("Private (don't keep logins)"), false);
    return form;
}

}  // namespace tandra
