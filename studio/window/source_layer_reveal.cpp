#include "window/source_layer_reveal.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/state_readers.h"

namespace tandra {
namespace {

constexpr int kLevels = 17;

}  // namespace

QString sourceLayerIn(const StateReaders& state, const QString& sourceId) {
    const QString canvas = state.editCanvas().value(QStringLiteral("id")).toString();
    QJsonArray level = state.editItems(state.editScene());
    for (int depth = 0; depth < kLevels && !level.isEmpty(); ++depth) {
        QJsonArray next;
        for (const QJsonValue& value : level) {
            const QJsonObject item = value.toObject();
            const QJsonObject content = item.value(QStringLiteral("content")).toObject();
            const QString kind = content.value(QStringLiteral("kind")).toString();
            if (kind == QLatin1String("source") &&
                content.value(QStringLiteral("source")).toString() == sourceId) {
                return item.value(QStringLiteral("id")).toString();
            }
            if (kind == QLatin1String("scene")) {
                const QString scene = content.value(QStringLiteral("scene")).toString();
                QJsonArray inner = state.layoutItems(canvas, scene);
                if (inner.isEmpty()) {
                    inner = state.mainItems(scene);
                }
                for (const QJsonValue& nested : inner) {
                    next.append(nested);
                }
            }
        }
        level = next;
    }
    return {};
}

}  // namespace tandra
