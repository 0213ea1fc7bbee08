#include "sources/packages/backup_gradients.h"

namespace tandra {

QJsonArray gradientsJson(const QList<SavedGradient>& gradients) {
    QJsonArray out;
    for (const SavedGradient& gradient : gradients) {
        QJsonArray colors;
        for (const QColor& color : gradient.colors) {
            colors.append(color.name(color.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb));
        }
        out.append(QJsonObject{{"name", gradient.name}, {"colors", colors}});
    }
    return out;
}

QList<SavedGradient> restoredGradients(const QJsonObject& reply) {
    QList<SavedGradient> out;
    for (const QJsonValue& value :
         reply.value("extras").toObject().value("gradients").toArray()) {
        const QJsonObject entry = value.toObject();
        SavedGradient gradient{entry.value("name").toString(), {}};
        for (const QJsonValue& text : entry.value("colors").toArray()) {
            const QColor color(text.toString());
            if (color.isValid()) {
                gradient.colors.append(color);
            }
        }
        if (!gradient.name.isEmpty() && !gradient.colors.isEmpty()) {
            out.append(gradient);
        }
    }
    return out;
}

}  // namespace tandra
