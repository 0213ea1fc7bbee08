#include "inspector/source_form.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "inspector/audio/audio_devices.h"
#include "inspector/browser_form.h"
#include "inspector/camera_form.h"
#include "inspector/capture_form.h"
#include "inspector/media_form.h"
#include "inspector/typed_values.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

FormField colourRow(const QJsonObject& values, const QString& key, const QString& label,
                    const QString& undo, const QColor& fallback) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Color;
    field.label = label;
    field.typedKind = QStringLiteral("color");
    field.shown = typedColor(storedColor(values, key, fallback));
    field.undoLabel = undo;
    field.continuous = true;
    return field;
}

FormField sizeRow(const QJsonObject& values, const QString& key, const QString& label,
                  const QString& undo, double fallback, double frameHeight) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Number;
    field.label = label;
    field.typedKind = QStringLiteral("float");
    field.scale = frameHeight;
    field.shown = std::round(storedFloat(values, key, fallback) * frameHeight);
    field.minimum = 0;
    field.maximum = 2000;
    field.suffix = QStringLiteral(" px");
    field.undoLabel = undo;
    return field;
}

// The Font row over the text engine's families; a stored family it lacks stays, as its name.
FormField fontRow(const QJsonObject& values, const QJsonArray& families) {
    FormField font;
    font.key = QStringLiteral("font_family");
    font.kind = FormField::Kind::Font;
    font.label = tr("Font");
    font.typedKind = QStringLiteral("text");
    font.undoLabel = tr("Font");
    const QString stored = storedText(values, font.key);
    bool listed = false;
    for (const QJsonValue& family : families) {
        font.choices << FormChoice{family.toString(), family.toString()};
        listed = listed || family.toString() == stored;
    }
    if (!stored.isEmpty() && !listed) {
        font.choices << FormChoice{stored, stored};
    }
    font.shown = stored;
    return font;
}

void addTextLike(QList<FormField>& form, const QJsonObject& values, bool withText,
                 double frameHeight, const QJsonArray& families) {
    form << colourRow(values, QStringLiteral("color"), tr("Color"), tr("Change color"), Qt::white);
    if (withText) {
        FormField text;
        text.key = QStringLiteral("text");
        text.kind = FormField::Kind::Text;
        text.label = tr("Text");
        text.typedKind = QStringLiteral("text");
        text.shown = storedText(values, text.key);
        text.undoLabel = tr("Edit text");
        form << text;
    }
    form << fontRow(values, families);
    FormField weight;
    weight.key = QStringLiteral("weight");
    weight.kind = FormField::Kind::Choice;
    weight.label = tr("Weight");
    weight.typedKind = QStringLiteral("float");
    weight.choices = {{tr("Regular"), 400}, {tr("Medium"), 500},     {tr("Semibold"), 600},
                      {tr("Bold"), 700},    {tr("Extra bold"), 800}, {tr("Black"), 900}};
    weight.shown = std::trunc(storedFloat(values, weight.key, 600));
    weight.undoLabel = tr("Font weight");
    form << weight;
    FormField align;
    align.key = QStringLiteral("align");
    align.kind = FormField::Kind::Buttons;
    align.label = tr("Align");
    align.typedKind = QStringLiteral("enum");
    align.choices = {
        {tr("Align left"), QStringLiteral("left"), QStringLiteral("text-align-start")},
        {tr("Center"), QStringLiteral("center"), QStringLiteral("text-align-center")},
        {tr("Align right"), QStringLiteral("right"), QStringLiteral("text-align-end")}};
    align.shown = storedText(values, align.key);
    if (align.shown.toString().isEmpty()) {
        align.shown = QStringLiteral("left");
    }
    align.undoLabel = tr("Text alignment");
    form << align;
    FormField size =
        sizeRow(values, QStringLiteral("size"), tr("Size"), tr("Text size"), 0.06, frameHeight);
    size.minimum = 1;
    form << size;
    FormField background = colourRow(values, QStringLiteral("background"), tr("Background"),
                                     tr("Text background"), QColor(0, 0, 0, 0));
    background.continuous = false;
    form << background;
    FormField outline = sizeRow(values, QStringLiteral("outline_width"), tr("Outline"),
                                tr("Text outline"), 0, frameHeight);
    outline.decimals = 1;
    outline.maximum = 96;
    outline.shown = std::round(storedFloat(values, outline.key, 0) * frameHeight * 10) / 10;
    form << outline;
    form << colourRow(values, QStringLiteral("outline_color"), tr("Outline color"),
                      tr("Outline color"), Qt::black);
}

QString labelOfKey(const QString& key) {
    QString label = key;
    label.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!label.isEmpty()) {
        label[0] = label[0].toUpper();
    }
    return label;
}

}  // namespace

QList<FormField> storedValueRows(const QJsonObject& values) {
    QList<FormField> form;
    QStringList keys = values.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        const QJsonObject typed = values.value(key).toObject();
        const QString kind = typed.value("t").toString();
        const QJsonValue v = typed.value("v");
        FormField field;
        field.key = key;
        field.label = labelOfKey(key);
        field.typedKind = kind;
        field.undoLabel = tr("Edit %1").arg(field.label);
        if (kind == "bool" && v.isBool()) {
            field.kind = FormField::Kind::Toggle;
            field.shown = v.toBool();
        } else if ((kind == "float" || kind == "int") && v.isDouble()) {
            field.kind = FormField::Kind::Number;
            field.shown = v.toDouble();
            field.minimum = -1e9;
            field.maximum = 1e9;
            field.decimals = kind == "int" ? 0 : 3;
        } else if ((kind == "text" || kind == "path") && v.isString()) {
            field.kind = FormField::Kind::Line;
            field.shown = v.toString();
        } else if (kind == "color" && v.isObject()) {
            field.kind = FormField::Kind::Color;
            field.shown = typed;
            field.continuous = true;
        } else {
            continue;
        }
        form << field;
    }
    return form;
}

QList<FormField> sourceForm(const QJsonObject& source, double frameHeight,
                            const QJsonArray& devices, const CameraLists& camera) {
    const QString type = source.value("type_id").toString();
    const QJsonObject values = recordValues(source);
    QList<FormField> form;
    if (type == "tandra.color") {
        form << colourRow(values, QStringLiteral("color"), tr("Color"), tr("Change color"),
                          Qt::white);
    } else if (type == "tandra.visualizer") {
        // Its other settings are its own section's; unset, it draws in gold.
        form << colourRow(values, QStringLiteral("color"), tr("Color"), tr("Change color"),
                          QColor(212, 175, 55));
    } else if (type == "tandra.text") {
        addTextLike(form, values, true, frameHeight, devices);
    } else if (type == "tandra.timer") {
        addTextLike(form, values, false, frameHeight, devices);
    } else if (isImageSource(source)) {
        form = imageForm(source);
    } else if (isMediaSource(source)) {
        form = mediaForm(source);
    } else if (isBrowserSource(source)) {
        form = browserForm(source);
    } else if (isCameraSource(source)) {
        form = cameraForm(source, camera);
    } else if (isCaptureSource(source)) {
        form = captureForm(source, devices);
    } else if (isDeviceAudioSource(source)) {
        form << audioDeviceRow(source, devices);
    } else {
        form = storedValueRows(values);
    }
    return form;
}

SourceEdit sourceEdit(const QString& sourceId, const QJsonObject& values, const FormField& field,
                      const QJsonValue& shown) {
    const auto set = [&](const QString& key, const QJsonValue& value) {
        return QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId}, {"key", key}, {"value", value}};
    };
    const bool target =
        field.kind == FormField::Kind::Choice &&
        (field.typedKind == "display" || field.typedKind == "window" || field.typedKind == "game");
    if (target) {
        return captureTargetEdit(sourceId, field.typedKind, values, shown);
    }
    if (field.typedKind == "camera-device") {
        return cameraDeviceEdit(sourceId, shown.toString());
    }
    if (field.typedKind == "camera-audio" || field.typedKind == "camera-audio-add") {
        return cameraAudioEdit(sourceId, field.typedKind == "camera-audio", shown.toString());
    }
    SourceEdit edit;
    edit.label = field.undoLabel;
    if (field.key == "outline_width" && field.typedKind == "float") {
        const double pixels = shown.toDouble();
        edit.commands.append(
            set(field.key, pixels > 0 ? typedValueFor(field, shown) : QJsonValue()));
        if (pixels > 0 && values.value("outline_color").toObject().isEmpty()) {
            edit.commands.append(set("outline_color", typedColor(Qt::black)));
        }
        edit.coalesce = QStringLiteral("text-outline:") + sourceId;
        return edit;
    }
    if (field.key == "background" && field.typedKind == "color") {
        const bool none = colorOf(shown, Qt::transparent).alpha() == 0;
        edit.commands.append(set(field.key, none ? QJsonValue() : shown));
        return edit;
    }
    if (field.key == "files" && field.typedKind == "opaque") {
        // A playlist replaces the stored list as a whole.
        edit.commands.append(set(field.key, QJsonObject{{"t", "opaque"}, {"v", shown}}));
        return edit;
    }
    if (field.key == "url" && field.typedKind == "text") {
        // An address is stored as typed, without the spaces around it.
        edit.commands.append(set(field.key, typedText(shown.toString().trimmed())));
        return edit;
    }
    edit.commands.append(set(field.key, typedValueFor(field, shown)));
    if (field.key == "speed" && field.typedKind == "float") {
        // Speed steps in a row on one source are one undo step.
        edit.coalesce = QStringLiteral("media-speed:") + sourceId;
    } else if (field.continuous) {
        edit.coalesce = field.key + QLatin1Char(':') + sourceId;
    }
    return edit;
}

QJsonValue typedValueFor(const FormField& field, const QJsonValue& shown) {
    const QString& kind = field.typedKind;
    if (kind == "color") {
        return shown;
    }
    if (kind == "float" || kind == "int") {
        double value = shown.toDouble();
        if (field.scale > 0 && field.scale != 1) {
            value /= field.scale;
        }
        if (kind == "int") {
            return QJsonObject{{"t", "int"}, {"v", static_cast<qint64>(std::llround(value))}};
        }
        return typedFloat(value);
    }
    if (kind == "bool") {
        return typedBool(shown.toBool());
    }
    return QJsonObject{{"t", kind}, {"v", shown.toString()}};
}

}  // namespace tandra
