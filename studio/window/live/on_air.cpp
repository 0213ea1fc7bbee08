#include "window/live/on_air.h"

#include <QSet>
#include <QString>

#include "core/state_readers.h"

namespace tandra::liverecovery {
namespace {

bool hasCanvas(const StateReaders& readers, const QString& id) {
    for (const QJsonValue& one : readers.collection().value(QStringLiteral("canvases")).toArray()) {
        if (one.toObject().value(QStringLiteral("id")).toString() == id) {
            return true;
        }
    }
    return false;
}

// Every layer of the scene on that canvas, with its "visible" (true when absent).
void collectVisibility(const StateReaders& readers, const QString& canvas, const QString& scene,
                       QJsonObject& visible) {
    for (const QJsonValue& one : readers.layoutItems(canvas, scene)) {
        const QJsonObject item = one.toObject();
        const QString id = item.value(QStringLiteral("id")).toString();
        if (!id.isEmpty()) {
            visible.insert(id, item.value(QStringLiteral("visible")).toBool(true));
        }
    }
}

// The visibility of every layer of the scenes on air now, by id.
QJsonObject visibilityNow(const StateReaders& readers, const QJsonObject& programs, const QString& pinned,
                          const QString& verticalCanvas) {
    QJsonObject visible;
    for (auto it = programs.begin(); it != programs.end(); ++it) {
        collectVisibility(readers, it.key(), it.value().toString(), visible);
    }
    if (!pinned.isEmpty() && !verticalCanvas.isEmpty()) {
        collectVisibility(readers, verticalCanvas, pinned, visible);
    }
    return visible;
}

}  // namespace

QJsonObject onAirSnapshot(const StateReaders& readers) {
    const QJsonObject programs = readers.collection().value(QStringLiteral("program")).toObject();
    const QString verticalCanvas = readers.verticalCanvas().value(QStringLiteral("id")).toString();
    const QString pinned = readers.verticalPinnedScene();
    return QJsonObject{{"programs", programs},
                       {"preview", readers.previewScene()},
                       {"vertical_canvas", verticalCanvas},
                       {"pinned", pinned},
                       {"visible", visibilityNow(readers, programs, pinned, verticalCanvas)}};
}

QJsonArray putBackCommands(const QJsonObject& onAir, const StateReaders& readers) {
    const QJsonObject programs = onAir.value(QStringLiteral("programs")).toObject();
    if (programs.isEmpty()) {
        return {};
    }
    QJsonArray commands;
    const QJsonObject programNow = readers.collection().value(QStringLiteral("program")).toObject();
    for (auto it = programs.begin(); it != programs.end(); ++it) {
        const QString scene = it.value().toString();
        if (hasCanvas(readers, it.key()) && !scene.isEmpty() && !readers.scene(scene).isEmpty() &&
            programNow.value(it.key()).toString() != scene) {
            commands.append(QJsonObject{{"cmd", "set_program"}, {"canvas", it.key()}, {"scene", scene}});
        }
    }
    const QString preview = onAir.value(QStringLiteral("preview")).toString();
    const QString previewNow = readers.previewScene();
    if (preview != previewNow && (preview.isEmpty() || !readers.scene(preview).isEmpty())) {
        commands.append(QJsonObject{{"cmd", "set_preview"},
                                    {"scene", preview.isEmpty() ? QJsonValue() : QJsonValue(preview)}});
    }
    const QString vertical = onAir.value(QStringLiteral("vertical_canvas")).toString();
    const QString pinned = onAir.value(QStringLiteral("pinned")).toString();
    if (!vertical.isEmpty() && vertical == readers.verticalCanvas().value(QStringLiteral("id")).toString() &&
        pinned != readers.verticalPinnedScene()) {
        if (pinned.isEmpty()) {
            commands.append(QJsonObject{{"cmd", "set_canvas_program"}, {"canvas", vertical},
                                        {"program", QJsonObject{{"kind", "follow_main"}}}});
        } else if (!readers.scene(pinned).isEmpty()) {
            commands.append(QJsonObject{{"cmd", "set_canvas_program"}, {"canvas", vertical},
                                        {"program", QJsonObject{{"kind", "pinned"}, {"scene", pinned}}}});
        }
    }
    // The layers of the recorded scenes as they are now in the collection.
    QJsonObject recordedScenes;
    for (auto it = programs.begin(); it != programs.end(); ++it) {
        recordedScenes.insert(it.key(), it.value());
    }
    const QJsonObject now = visibilityNow(readers, recordedScenes, pinned, vertical);
    const QJsonObject visible = onAir.value(QStringLiteral("visible")).toObject();
    for (auto it = visible.begin(); it != visible.end(); ++it) {
        if (now.contains(it.key()) && now.value(it.key()).toBool() != it.value().toBool(true)) {
            commands.append(QJsonObject{{"cmd", "set_item_visible"}, {"item", it.key()},
                                        {"visible", it.value().toBool(true)}, {"animate", false}});
        }
    }
    return commands;
}

}  // namespace tandra::liverecovery
