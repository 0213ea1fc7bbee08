#include "window/live/sources_on_air.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "core/state_readers.h"

namespace tandra::onair {
namespace {

constexpr int kDeepest = 16;

QJsonArray layersOf(const StateReaders& readers, const QString& canvas, const QString& main,
                    const QString& scene) {
    const QJsonObject layouts = readers.scene(scene).value(QStringLiteral("layouts")).toObject();
    const QJsonValue own = layouts.value(canvas);
    return (own.isObject() ? own : layouts.value(main)).toObject().value(QStringLiteral("items")).toArray();
}

void walk(const StateReaders& readers, const QString& canvas, const QString& main, const QString& scene,
          int depth, QSet<QString>& visited, QSet<QString>& found) {
    if (depth > kDeepest || scene.isEmpty() || visited.contains(scene)) {
        return;
    }
    visited.insert(scene);
    for (const QJsonValue& one : layersOf(readers, canvas, main, scene)) {
        const QJsonObject content = one.toObject().value(QStringLiteral("content")).toObject();
        const QString kind = content.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("scene")) {
            walk(readers, canvas, main, content.value(QStringLiteral("scene")).toString(), depth + 1, visited,
                 found);
        } else if (kind == QLatin1String("source")) {
            found.insert(content.value(QStringLiteral("source")).toString());
        }
    }
}

}  // namespace

QSet<QString> sourcesOnAir(const StateReaders& readers) {
    const QString main = readers.mainCanvas().value(QStringLiteral("id")).toString();
    const QString vertical = readers.activeVerticalCanvas().value(QStringLiteral("id")).toString();
    QStringList starts;
    if (!readers.programScene().isEmpty()) {
        starts.append(readers.programScene());
    }
    if (!vertical.isEmpty()) {
        const QString verticalScene =
            readers.collection().value(QStringLiteral("program")).toObject().value(vertical).toString();
        if (!verticalScene.isEmpty() && !starts.contains(verticalScene)) {
            starts.append(verticalScene);
        }
    }
    QSet<QString> found;
    QStringList canvases{main};
    if (!vertical.isEmpty()) {
        canvases.append(vertical);
    }
    for (const QString& canvas : canvases) {
        for (const QString& start : starts) {
            QSet<QString> visited;
            walk(readers, canvas, main, start, 0, visited, found);
        }
    }
    return found;
}

}  // namespace tandra::onair
