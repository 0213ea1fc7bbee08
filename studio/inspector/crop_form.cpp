#include "inspector/crop_form.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tandra {
namespace {

const char* const kEdges[] = {"left", "top", "right", "bottom"};

}  // namespace

bool typeCrops(const QString& typeId) {
    static const QStringList kinds = {
        "scene",           "tandra.image",           "tandra.spout",          "tandra.ndi",
        "tandra.camera",   "tandra.media",           "tandra.chat",           "tandra.mirror",
        "tandra.dynamic",  "tandra.switcher",        "tandra.input_overlay",  "tandra.display_capture",
        "tandra.window_capture", "tandra.game_capture", "tandra.browser"};
    return kinds.contains(typeId) || typeId.startsWith(QLatin1String("plugin."));
}

QList<FormField> cropForm(const QJsonObject& item) {
    const QJsonObject crop = item.value("crop").toObject();
    const char* const labels[] = {QT_TRANSLATE_NOOP("tandra::InspectorPanel", "Crop left"),
                                  QT_TRANSLATE_NOOP("tandra::InspectorPanel", "Crop top"),
                                  QT_TRANSLATE_NOOP("tandra::InspectorPanel", "Crop right"),
                                  QT_TRANSLATE_NOOP("tandra::InspectorPanel", "Crop bottom")};
    QList<FormField> form;
    for (int i = 0; i < 4; ++i) {
        FormField field;
        field.key = QStringLiteral("crop_") + QLatin1String(kEdges[i]);
        field.kind = FormField::Kind::Number;
        field.label = QCoreApplication::translate("tandra::InspectorPanel", labels[i]);
        field.typedKind = QStringLiteral("int");
        field.minimum = 0;
        field.maximum = 100000;
        field.suffix = QCoreApplication::translate("tandra::InspectorPanel", " px");
        field.undoLabel = QCoreApplication::translate("tandra::InspectorPanel", "Crop");
        field.shown = std::trunc(crop.value(kEdges[i]).toDouble(0));
        form << field;
    }
    return form;
}

QJsonObject cropCommand(const QJsonObject& item, const QString& edge, double shown) {
    const QJsonObject stored = item.value("crop").toObject();
    QJsonObject crop;
    for (const char* name : kEdges) {
        crop.insert(name, static_cast<qint64>(std::trunc(stored.value(name).toDouble(0))));
    }
    if (crop.contains(edge)) {
        crop.insert(edge, static_cast<qint64>(std::trunc(std::max(shown, 0.0))));
    }
    return {{"cmd", "set_crop"}, {"item", item.value("id").toString()}, {"crop", crop}};
}

}  // namespace tandra
