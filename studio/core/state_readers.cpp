#include "core/state_readers.h"

#include <QSet>

namespace tandra {

void StateReaders::setState(QJsonObject state) {
    state_ = std::move(state);
    collection_ = state_.value("collection").toObject();
    scenes_.read(collection_, "scenes");
    sources_.read(collection_, "sources");
    dividers_.read(collection_, "scene_dividers");
}

void StateReaders::setProgram(const QString& canvas, const QString& scene, qint64 rev) {
    QJsonObject program = collection_.value("program").toObject();
    program.insert(canvas, scene);
    collection_.insert("program", program);
    state_.insert("collection", collection_);
    state_.insert("rev", rev);
}

void StateReaders::Records::read(const QJsonObject& collection, const char* member) {
    records = collection.value(QLatin1String(member)).toArray();
    byId.clear();
    byId.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QString id = records.at(i).toObject().value(QLatin1String("id")).toString();
        if (!byId.contains(id)) {
            byId.insert(id, i);  // the first record of an id is the one read
        }
    }
}

QJsonObject StateReaders::Records::find(const QString& id) const {
    const auto found = byId.constFind(id);
    return found == byId.constEnd() ? QJsonObject() : records.at(*found).toObject();
}

qint64 StateReaders::revision() const {
    return state_.value("rev").toInteger(0);
}

QJsonObject StateReaders::firstCanvasWithRole(const char* role) const {
    const QJsonArray canvases = collection().value("canvases").toArray();
    for (const QJsonValue& canvas : canvases) {
        if (canvas.toObject().value("role").toString() == QLatin1String(role)) {
            return canvas.toObject();
        }
    }
    return {};
}

QJsonObject StateReaders::mainCanvas() const {
    return firstCanvasWithRole("main");
}

QJsonObject StateReaders::verticalCanvas() const {
    return firstCanvasWithRole("vertical");
}

QJsonObject StateReaders::activeVerticalCanvas() const {
    const QJsonObject canvas = verticalCanvas();
    return canvas.value("presence").toString() == "active" ? canvas : QJsonObject();
}

QJsonObject StateReaders::scene(const QString& id) const {
    return scenes_.find(id);
}

QJsonObject StateReaders::source(const QString& id) const {
    return sources_.find(id);
}

QString StateReaders::displayName(const QString& id) const {
    const QJsonObject asSource = source(id);
    if (!asSource.isEmpty()) {
        return asSource.value("name").toString();
    }
    return scene(id).value("name").toString();
}

bool StateReaders::hasLayout(const QString& sceneId, const QString& canvasId) const {
    return scene(sceneId).value("layouts").toObject().contains(canvasId);
}

QJsonArray StateReaders::layoutItems(const QString& canvasId, const QString& sceneId) const {
    return scene(sceneId)
        .value("layouts")
        .toObject()
        .value(canvasId)
        .toObject()
        .value("items")
        .toArray();
}

QJsonArray StateReaders::mainItems(const QString& sceneId) const {
    return layoutItems(mainCanvas().value("id").toString(), sceneId);
}

QJsonArray StateReaders::editItems(const QString& sceneId) const {
    return layoutItems(editCanvas().value("id").toString(), sceneId);
}

QStringList StateReaders::sceneOrder() const {
    QStringList ids;
    for (const QJsonValue& id : collection().value("scene_order").toArray()) {
        ids.append(id.toString());
    }
    return ids;
}

bool StateReaders::isDivider(const QString& id) const {
    return !dividers_.find(id).isEmpty();
}

QString StateReaders::programScene() const {
    return collection()
        .value("program")
        .toObject()
        .value(mainCanvas().value("id").toString())
        .toString();
}

QString StateReaders::previewScene() const {
    const QString id = collection().value("preview").toString();
    return !id.isEmpty() && !scene(id).isEmpty() ? id : QString();
}

QString StateReaders::vcamScene() const {
    const QString id = collection().value("vcam_scene").toString();
    return !id.isEmpty() && !scene(id).isEmpty() ? id : QString();
}

QJsonArray StateReaders::transitions() const {
    return collection().value("transitions").toArray();
}

QJsonArray StateReaders::transitionPairs() const {
    return collection().value("transition_pairs").toArray();
}

QJsonObject StateReaders::sceneTransitionIn(const QString& sceneId) const {
    return scene(sceneId).value("transition_in").toObject();
}

QJsonObject StateReaders::defaultTransition() const {
    const QJsonObject transition = collection().value("transition").toObject();
    if (transition.isEmpty()) {
        return {{"type", "cut"}, {"duration_ms", 0}};
    }
    return transition;
}

QJsonObject StateReaders::pairTransition(const QString& fromId, const QString& toId) const {
    for (const QJsonValue& value : transitionPairs()) {
        const QJsonObject pair = value.toObject();
        if (pair.value("from").toString() == fromId && pair.value("to").toString() == toId) {
            return pair.value("transition").toObject();
        }
    }
    return {};
}

bool StateReaders::isDeviceSource(const QJsonObject& source) {
    const QString type = source.value("type_id").toString();
    if (type == QLatin1String("tandra.camera")) {
        return true;
    }
    if (type == QLatin1String("tandra.audio_input") ||
        type == QLatin1String("tandra.audio_output")) {
        return !source.value("props").toObject().value("values").toObject().contains("application");
    }
    return false;
}

QString StateReaders::verticalPinnedScene() const {
    const QJsonObject program = verticalCanvas().value("program").toObject();
    if (program.value("kind").toString() != "pinned") {
        return {};
    }
    const QString id = program.value("scene").toString();
    return scene(id).isEmpty() ? QString() : id;
}

QString StateReaders::verticalProgramScene() const {
    const QString pinned = verticalPinnedScene();
    return pinned.isEmpty() ? programScene() : pinned;
}

bool StateReaders::editingVertical() const {
    return editingVertical_ && !activeVerticalCanvas().isEmpty();
}

QJsonObject StateReaders::editCanvas() const {
    return editingVertical() ? activeVerticalCanvas() : mainCanvas();
}

QString StateReaders::editScene() const {
    const QString preview = previewScene();
    if (!preview.isEmpty()) {
        return preview;
    }
    return editingVertical() ? verticalProgramScene() : programScene();
}

QString StateReaders::mainEditScene() const {
    const QString preview = previewScene();
    return preview.isEmpty() ? programScene() : preview;
}

QStringList StateReaders::existingItems(const QStringList& ids) const {
    QSet<QString> present;
    for (const QJsonValue& scene : collection().value("scenes").toArray()) {
        const QJsonObject layouts = scene.toObject().value("layouts").toObject();
        for (const QJsonValue& layout : layouts) {
            for (const QJsonValue& item : layout.toObject().value("items").toArray()) {
                present.insert(item.toObject().value("id").toString());
            }
        }
    }
    QStringList kept;
    for (const QString& id : ids) {
        if (present.contains(id) && !kept.contains(id)) {
            kept.append(id);
        }
    }
    return kept;
}

}  // namespace tandra
