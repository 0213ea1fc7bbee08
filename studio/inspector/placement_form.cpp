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

}  // namespace tandra
