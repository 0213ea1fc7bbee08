#include "inspector/layer_form.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

QJsonValue shownOf(const QJsonObject& item, const QString& key) {
    if (key == "visible") {
        return item.value(key).toBool(true);
    }
    if (key == "locked" || key == "freeze_on_air") {
        return item.value(key).toBool(false);
    }
    if (key == "opacity") {
        return std::round(item.value(key).toDouble(1) * 100);
    }
    return item.value(key).toString(QStringLiteral("normal"));
}

QList<FormChoice> blendChoices() {
    return {
        {tr("Normal"), QStringLiteral("normal")},     {tr("Add"), QStringLiteral("additive")},
        {tr("Subtract"), QStringLiteral("subtract")}, {tr("Screen"), QStringLiteral("screen")},
        {tr("Multiply"), QStringLiteral("multiply")}, {tr("Lighten"), QStringLiteral("lighten")},
        {tr("Darken"), QStringLiteral("darken")}};
}

}  // namespace

QList<FormField> layerForm(const QList<QJsonObject>& items) {
    FormField visible;
    visible.key = QStringLiteral("visible");
    visible.kind = FormField::Kind::Toggle;
    visible.label = tr("Visible");
    visible.typedKind = QStringLiteral("bool");
    FormField locked;
    locked.key = QStringLiteral("locked");
    locked.kind = FormField::Kind::Toggle;
    locked.label = tr("Locked in the preview");
    locked.typedKind = QStringLiteral("bool");
    FormField freeze;
    freeze.key = QStringLiteral("freeze_on_air");
    freeze.kind = FormField::Kind::Toggle;
    freeze.label = tr("Freeze when this scene comes on air");
    freeze.typedKind = QStringLiteral("bool");
    freeze.tooltip =
        tr("Each time this scene goes on air, this layer keeps the picture it had at that moment "
           "until the scene leaves the air. The same source stays live in every other scene.");
    FormField opacity;
    opacity.key = QStringLiteral("opacity");
    opacity.kind = FormField::Kind::Number;
    opacity.label = tr("Opacity");
    opacity.typedKind = QStringLiteral("float");
    opacity.minimum = 0;
    opacity.maximum = 100;
    opacity.scale = 100;
    opacity.suffix = QStringLiteral(" %");
    opacity.continuous = true;
    FormField blend;
    blend.key = QStringLiteral("blend");
    blend.kind = FormField::Kind::Choice;
    blend.label = tr("Blend");
    blend.typedKind = QStringLiteral("enum");
    blend.choices = blendChoices();
    QList<FormField> form{visible, locked, freeze, opacity, blend};
    for (FormField& field : form) {
        field.shown = items.isEmpty() ? QJsonValue() : shownOf(items.first(), field.key);
        for (const QJsonObject& item : items) {
            field.mixed = field.mixed || shownOf(item, field.key) != field.shown;
        }
    }
    return form;
}

QJsonArray layerCommands(const QStringList& itemIds, const QString& key, const QJsonValue& shown) {
    QJsonArray commands;
    for (const QString& id : itemIds) {
        if (key == "visible") {
            commands.append(QJsonObject{
                {"cmd", "set_item_visible"}, {"item", id}, {"visible", shown.toBool()}});
        } else if (key == "locked") {
            commands.append(
                QJsonObject{{"cmd", "set_item_locked"}, {"item", id}, {"locked", shown.toBool()}});
        } else if (key == "freeze_on_air") {
            commands.append(QJsonObject{{"cmd", "set_item_freeze_on_air"},
                                        {"item", id},
                                        {"freeze_on_air", shown.toBool()}});
        } else if (key == "opacity") {
            commands.append(QJsonObject{{"cmd", "set_item_opacity"},
                                        {"item", id},
                                        {"opacity", std::clamp(shown.toDouble() / 100, 0.0, 1.0)}});
        } else if (key == "blend") {
            commands.append(
                QJsonObject{{"cmd", "set_item_blend"}, {"item", id}, {"blend", shown.toString()}});
        }
    }
    return commands;
}

QString layerEditLabel(const QString& key, const QJsonValue& shown, int layers) {
    QString label;
    if (key == "visible") {
        label = shown.toBool() ? tr("Show layer") : tr("Hide layer");
    } else if (key == "locked") {
        label = shown.toBool() ? tr("Lock layer") : tr("Unlock layer");
    } else if (key == "freeze_on_air") {
        label = shown.toBool() ? tr("Freeze when the scene comes on air")
                               : tr("Don't freeze when the scene comes on air");
    } else if (key == "opacity") {
        label = tr("Opacity %1 %").arg(std::lround(shown.toDouble()));
    } else {
        label = tr("Blend mode");
    }
    if (layers < 2) {
        return label;
    }
    return QCoreApplication::translate("tandra::InspectorPanel", "%1 (%n layers)", nullptr, layers)
        .arg(label);
}

QString layerCoalesceKey(const QString& key, const QStringList& itemIds) {
    return key + QLatin1Char(':') + itemIds.value(0);
}

}  // namespace tandra
