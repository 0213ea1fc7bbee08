#include "inspector/placement_form.h"

#include <QCoreApplication>

#include <cmath>

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

const char* const kKeys[] = {"x", "y", "scale_x", "scale_y", "rotation"};

double shownOf(const QJsonObject& transform, int index, double frameHeight) {
    const QJsonArray pos = transform.value("pos").toArray();
    const QJsonArray scale = transform.value("scale").toArray();
    switch (index) {
        case 0:
        case 1:
            return std::round(pos.at(index).toDouble() * frameHeight);
        case 2:
        case 3:
            return std::round(scale.at(index - 2).toDouble(1) * 1000) / 10;
        default:
            return std::round(transform.value("rotation").toDouble() * 10) / 10;
    }
}

}  // namespace

QJsonObject freeTransform(const QJsonObject& item) {
    const QJsonObject placement = item.value("placement").toObject();
    if (placement.value("kind").toString() != "free") {
        return {};
    }
    return placement.value("transform").toObject();
}

QList<FormField> placementForm(const QList<QJsonObject>& items, double frameHeight) {
    QList<QJsonObject> transforms;
    for (const QJsonObject& item : items) {
        const QJsonObject transform = freeTransform(item);
        if (!transform.isEmpty()) {
            transforms << transform;
        }
    }
    if (transforms.isEmpty()) {
        return {};
    }
    const QString labels[] = {tr("X"), tr("Y"), tr("Width"), tr("Height"), tr("Rotation")};
    QList<FormField> form;
    for (int index = 0; index < 5; ++index) {
        FormField field;
        field.key = QLatin1String(kKeys[index]);
        field.kind = FormField::Kind::Number;
        field.label = labels[index];
        field.typedKind = QStringLiteral("float");
        field.undoLabel = tr("Edit layout");
        if (index < 2) {
            field.minimum = -100000;
            field.maximum = 100000;
            field.suffix = tr(" px");
        } else if (index < 4) {
            field.minimum = -10000;
            field.maximum = 10000;
            field.decimals = 1;
            field.suffix = QStringLiteral(" %");
        } else {
            field.minimum = -360;
            field.maximum = 360;
            field.decimals = 1;
            field.suffix = QStringLiteral("°");
        }
        field.shown = shownOf(transforms.first(), index, frameHeight);
        for (const QJsonObject& transform : transforms) {
            field.mixed = field.mixed || std::abs(shownOf(transform, index, frameHeight) -
                                                  field.shown.toDouble()) > 1e-9;
        }
        form << field;
    }
    return form;
}

bool editTransform(QJsonObject& transform, int index, double shown, double frameHeight) {
    if (transform.isEmpty()) {
        return false;
    }
    if (index == 0 || index == 1) {
        QJsonArray pos = transform.value("pos").toArray();
        while (pos.size() < 2) {
            pos.append(0);
        }
        pos[index] = shown / (frameHeight > 0 ? frameHeight : 1);
        transform.insert("pos", pos);
        return true;
    }
    if (index == 2 || index == 3) {
        if (std::abs(shown) < 0.01) {
            return false;
        }
        QJsonArray scale = transform.value("scale").toArray();
        if (scale.size() != 2) {
            scale = QJsonArray{1, 1};
        }
        scale[index - 2] = shown / 100;
        transform.insert("scale", scale);
        return true;
    }
    if (index == 4) {
        transform.insert("rotation", shown);
        return true;
    }
    if (index == 5) {
        if (std::abs(shown) < 1e-9) {
            transform.remove("skew");
        } else {
            transform.insert("skew", shown);
        }
        return true;
    }
    return false;
}

QJsonArray placementCommands(const QList<QJsonObject>& items, int index, double shown,
                             double frameHeight) {
    QJsonArray commands;
    for (const QJsonObject& item : items) {
        QJsonObject transform = freeTransform(item);
        if (editTransform(transform, index, shown, frameHeight)) {
            commands.append(QJsonObject{{"cmd", "set_transform"},
                                        {"item", item.value("id").toString()},
                                        {"transform", transform}});
        }
    }
    return commands;
}

QList<FormField> turnForm(const QJsonObject& item) {
    const QJsonObject transform = freeTransform(item);
    if (transform.isEmpty()) {
        return {};
    }
    const QJsonObject turn = transform.value("three_d").toObject();
    const auto degrees = [](const QString& key, const QString& label, double minimum,
                            double maximum, double value, int decimals, const QString& tooltip) {
        FormField field;
        field.key = key;
        field.kind = FormField::Kind::Number;
        field.label = label;
        field.typedKind = QStringLiteral("float");
        field.minimum = minimum;
        field.maximum = maximum;
        field.decimals = decimals;
        field.suffix = QStringLiteral("°");
        field.shown = value;
        field.undoLabel = tr("Edit layout");
        field.tooltip = tooltip;
        return field;
    };
    return {
        degrees("skew", tr("Skew"), -89, 89, transform.value("skew").toDouble(), 1,
                tr("Leans the layer's sides: positive leans its bottom edge right. 0° is no skew.")),
        degrees("yaw", tr("Yaw"), -360, 360, turn.value("yaw").toDouble(), 1,
                tr("Turns the layer in 3D about its anchor point, around the vertical axis: "
                   "positive brings its right side nearer.")),
        degrees("pitch", tr("Pitch"), -360, 360, turn.value("pitch").toDouble(), 1,
                tr("Tilts the layer in 3D about its anchor point, around the horizontal axis: "
                   "positive tips its top away.")),
        degrees("roll", tr("Roll"), -360, 360, turn.value("roll").toDouble(), 1,
                tr("Turns the tilted layer around the line of sight, clockwise on screen.")),
        degrees("fov", tr("Perspective"), 1, 170, turn.value("fov").toDouble(45), 0,
                tr("How strong the perspective is (the camera's field of view): low is nearly "
                   "flat, high is a wide lens.")),
    };
}

bool editTurn(QJsonObject& transform, const QString& key, double shown) {
    if (transform.isEmpty()) {
        return false;
    }
    if (key == "skew") {
        return editTransform(transform, 5, shown, 1);
    }
    if (key != "yaw" && key != "pitch" && key != "roll" && key != "fov") {
        return false;
    }
    QJsonObject turn = transform.value("three_d").toObject();
    const double neutral = key == "fov" ? 45 : 0;
    if (std::abs(shown - neutral) < 1e-9) {
        turn.remove(key);
    } else {
        turn.insert(key, shown);
    }
    if (turn.isEmpty()) {
        transform.remove("three_d");
    } else {
        transform.insert("three_d", turn);
    }
    return true;
}

bool resetTurn(QJsonObject& transform) {
    if (transform.value("three_d").toObject().isEmpty()) {
        return false;
    }
    transform.remove("three_d");
    return true;
}

}  // namespace tandra
