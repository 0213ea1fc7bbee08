#include "panels/replace_source.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/state_readers.h"
#include "ffi/tandra_core.h"
#include "preview/geometry/content_crop.h"
#include "preview/geometry/picture_cache.h"
#include "preview/geometry/scene_geometry.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("LayersPanel", text);
}

bool capturesItsPicture(const QString& type) {
    static const QStringList types{"tandra.spout",
                                   "tandra.ndi",
                                   "tandra.media",
                                   "tandra.camera",
                                   "tandra.display_capture",
                                   "tandra.window_capture",
                                   "tandra.game_capture",
                                   "tandra.browser",
                                   "tandra.chat"};
    return types.contains(type) || type.startsWith(QLatin1String("plugin."));
}

bool applyReplacePlan(CoreClient& client, const QJsonObject& request, const QString& oldName) {
    const QJsonObject plan =
        QJsonDocument::fromJson(
            takeCoreString(core_layer_replace_source_plan(
                client.handle(),
                QJsonDocument(request).toJson(QJsonDocument::Compact).constData())))
            .object();
    const QJsonArray commands = plan.value("commands").toArray();
    if (plan.contains("error") || !plan.value("commands").isArray()) {
        emit client.notice(
            tr("Couldn't replace the source: %1").arg(plan.value("error").toString()));
        return false;
    }
    QString newId = request.value("source").toString();
    QString newName;
    for (const QJsonValue& value : commands) {
        const QJsonObject command = value.toObject();
        if (command.value("cmd").toString() == QLatin1String("create_source")) {
            newId = command.value("id").toString();
            newName = command.value("name").toString();
        }
    }
    if (newName.isEmpty()) {
        newName = client.readers().displayName(newId);
    }
    if (!client.transact(tr("Replace %1 with %2").arg(oldName, newName), commands)) {
        return false;
    }
    emit client.notice(replaceNotice(plan.value("report").toObject(), newName));
    return true;
}

QString shownId(const QJsonObject& layer) {
    const QJsonObject content = layer.value("content").toObject();
    return content.value("source").isString() ? content.value("source").toString()
                                              : content.value("scene").toString();
}

}  // namespace

QJsonObject findLayer(const StateReaders& state, const QString& itemId) {
    QJsonObject found;
    if (SceneGeometry(state, 0).pathTo(state.editScene(), itemId, nullptr, nullptr, &found) &&
        !found.isEmpty()) {
        return found;
    }
    for (const QJsonValue& scene : state.collection().value("scenes").toArray()) {
        const QJsonObject layouts = scene.toObject().value("layouts").toObject();
        for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
            for (const QJsonValue& item : layout.value().toObject().value("items").toArray()) {
                if (item.toObject().value("id").toString() == itemId) {
                    return item.toObject();
                }
            }
        }
    }
    return {};
}

std::optional<QSizeF> naturalSourceSize(const StateReaders& state, const QJsonObject& source) {
    const QString type = source.value("type_id").toString();
    if (type.isEmpty() || type.startsWith(QLatin1String("obs."))) {
        return std::nullopt;
    }
    if (type == QLatin1String("tandra.image")) {
        const QSize size = pictureSize(valueText(source, "file"));
        if (size.isEmpty()) {
            return std::nullopt;
        }
        return QSizeF(size);
    }
    static const QStringList drawn{"tandra.color", "tandra.aurora", "tandra.blur_box",
                                   "tandra.visualizer"};
    if (drawn.contains(type)) {
        const QPointF size = valueVec2(source, "size", QPointF(0, 0));
        if (size.x() <= 0 || size.y() <= 0) {
            return std::nullopt;
        }
        const double reference = SceneGeometry(state, 0).referenceHeight();
        return QSizeF(size.x() * reference, size.y() * reference);
    }
    if (capturesItsPicture(type)) {
        // The size the user set for a screen capture, else what it shows now, else the size
        // set for a camera.
        if (const QSize layout = captureLayoutSize(source); layout.isValid()) {
            return QSizeF(layout);
        }
        QSize live;
        if (liveSize(source.value("id").toString(), &live) && !live.isEmpty()) {
            return QSizeF(live);
        }
        if (const QSize layout = cameraLayoutSize(source); layout.isValid()) {
            return QSizeF(layout);
        }
    }
    return std::nullopt;
}

QJsonValue replaceSizes(const StateReaders& state, const QJsonObject& oldSource,
                        const QJsonObject& newSource) {
    const std::optional<QSizeF> before = naturalSourceSize(state, oldSource);
    const std::optional<QSizeF> after = naturalSourceSize(state, newSource);
    if (!before || !after) {
        return QJsonValue::Null;
    }
    return QJsonObject{{"old", QJsonArray{before->width(), before->height()}},
                       {"new", QJsonArray{after->width(), after->height()}}};
}

QString replaceNotice(const QJsonObject& report, const QString& newName) {
    QStringList parts{tr("Replaced with %1").arg(newName)};
    QStringList dropped;
    for (const QJsonValue& entry : report.value("dropped").toArray()) {
        dropped.append(entry.toArray().at(0).toString());
    }
    if (!dropped.isEmpty()) {
        parts.append(tr("filters that don't suit it left out: %1").arg(dropped.join(", ")));
    }
    if (report.value("crop_rescaled").toBool(false)) {
        parts.append(tr("crop scaled to its size"));
    }
    const QJsonArray renamed = report.value("renamed").toArray();
    if (renamed.size() == 2) {
        parts.append(
            tr("the old source is now \"%1\" in Sources & Scenes").arg(renamed.at(1).toString()));
    }
    return parts.join("; ");
}

bool replaceLayerSource(CoreClient& client, const QString& itemId, const QString& sourceId) {
    const StateReaders& state = client.readers();
    const QJsonObject layer = findLayer(state, itemId);
    if (layer.isEmpty()) {
        return false;
    }
    const QString old = shownId(layer);
    QJsonObject request{{"item", itemId}, {"source", sourceId}};
    const QJsonValue sizes = replaceSizes(state, state.source(old), state.source(sourceId));
    if (!sizes.isNull()) {
        request.insert("sizes", sizes);
    }
    return applyReplacePlan(client, request, state.displayName(old));
}

bool replaceLayerSourceWithNew(CoreClient& client, const QString& itemId,
                               const QJsonObject& create) {
    const StateReaders& state = client.readers();
    const QJsonObject layer = findLayer(state, itemId);
    if (layer.isEmpty() || create.value("cmd").toString() != QLatin1String("create_source")) {
        return false;
    }
    const QString old = shownId(layer);
    QJsonObject request{{"item", itemId}, {"create", create}};
    const QJsonValue sizes = replaceSizes(state, state.source(old), create);
    if (!sizes.isNull()) {
        request.insert("sizes", sizes);
    }
    return applyReplacePlan(client, request, state.displayName(old));
}

}  // namespace tandra
