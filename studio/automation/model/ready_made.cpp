#include "automation/model/ready_made.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace tandra::readymade {

namespace {

QString tx(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

QJsonObject waitStep(qint64 ms) {
    return {{"kind", "wait"}, {"ms", ms}};
}

QJsonObject waitRange(qint64 ms, qint64 max) {
    return {{"kind", "wait"}, {"ms", ms}, {"max_ms", max}};
}

QJsonObject visibility(const QString& item, bool visible) {
    return {{"kind", "set_item_visible"}, {"item", item}, {"visible", visible}};
}

QJsonObject neon(const QString& source, const char* op) {
    return {{"kind", "neon_sign"}, {"source", source}, {"op", op}};
}

class Steps {
  public:
    explicit Steps(const ReadyMadeChoice& choice) : choice_(choice) {}

    void add(const QJsonObject& step) { steps_.append(step); }
    void wall(const char* op, QJsonObject more = {}) {
        more.insert("kind", "clip_wall");
        more.insert("source", choice_.wall);
        more.insert("op", op);
        add(more);
    }
    void wallOnPick(const char* op, QJsonObject more = {}) {
        more.insert("tile_from", "steps.pick.tile");
        wall(op, std::move(more));
    }
    void pick(const QString& scene) {
        QJsonObject action{{"kind", "clip_wall_pick"}, {"source", choice_.wall}, {"margin", 0.08}};
        if (!scene.isEmpty()) action.insert("scene", scene);
        add({{"kind", "label"}, {"name", "pick"}, {"action", action}});
    }
    void powerDown(const QStringList& sources) {
        for (const QString& source : sources) add(neon(source, "power_down"));
    }
    void ignite(const QStringList& sources) {
        for (qsizetype i = 0; i < sources.size(); ++i) {
            if (i > 0) add(waitStep(700));
            add(neon(sources.at(i), "ignite"));
        }
    }
    void show(const QStringList& items, bool visible) {
        for (const QString& item : items) add(visibility(item, visible));
    }
    // Into a random tile showing the live scene, then into that scene.
    void zoomIntoTile() {
        pick(QString());
        wallOnPick("swap", {{"tile", 1}, {"show", choice_.liveScene}});
        wallOnPick("highlight");
        wall("dim_others", {{"on", true}});
        add(waitStep(choice_.signSources.isEmpty() ? 1500 : 2600));
        show(choice_.signItems, false);
        if (!choice_.signItems.isEmpty()) add(waitStep(500));
        wall("pause");
        add(waitStep(400));
        wallOnPick("focus", {{"finish", true}});
        if (!choice_.signItems.isEmpty()) add(waitStep(300));
        show(choice_.signItems, true);
    }
    QJsonArray take() { return std::exchange(steps_, {}); }

  private:
    const ReadyMadeChoice& choice_;
    QJsonArray steps_;
};

struct Breath {
    qint64 down, gone, goneAtMost, lit;
};

void breathe(Steps& steps, const QJsonObject& collection, const QStringList& group,
             const QStringList& signItems, const Breath& times) {
    QStringList items;
    for (const QString& item : signItems) {
        if (group.contains(sourceOfItem(collection, item))) items.append(item);
    }
    steps.powerDown(group);
    steps.add(waitStep(times.down));
    steps.show(items, false);
    steps.add(waitStep(500));
    steps.add(waitRange(times.gone, times.goneAtMost));
    steps.show(items, true);
    steps.add(waitStep(500));
    steps.ignite(group);
    steps.add(waitStep(times.lit));
    steps.add(waitRange(3000, 6000));
}

QString text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

}  // namespace

QList<ReadyMadeTemplate> catalogue() {
    return {
        {"go_live", tx("Go live from the wall"),
         tx("The neon sign powers down, a random tile on screen shows your live scene and lights "
            "up, the other tiles dim, and the wall zooms into it and switches to the scene.")},
        {"brb", tx("BRB into the wall"),
         tx("Your live scene shrinks back into a tile of the wall as the program cuts to the "
            "wall's scene, freezes to a still once it lands, and the neon sign ignites.")},
        {"back_from_brb", tx("Back from BRB"),
         tx("The neon sign powers down, your live scene unfreezes, and the wall zooms into a "
            "random tile showing it and switches back to it.")},
        {"neon_breathing", tx("Neon sign breathing"),
         tx("While the scene is on air, the sign powers down, fades away and stays gone a few "
            "seconds, then comes back and ignites; then the words do the same, never both at "
            "once.")},
    };
}

QJsonObject buildRule(const QString& key, const QJsonObject& collection,
                      const ReadyMadeChoice& choice) {
    const QJsonValue focus = sourceProp(findSource(collection, choice.wall), "focus_ms");
    const qint64 landing = qint64(std::round(focus.isDouble() ? focus.toDouble() : 1400.0)) + 150;
    QString name;
    for (const ReadyMadeTemplate& entry : catalogue()) {
        if (entry.key == key) name = entry.title;
    }
    QJsonObject trigger{{"kind", "manual"}};
    Steps steps(choice);
    if (key == QLatin1String("go_live")) {
        steps.powerDown(choice.signSources);
        steps.wall("reset");
        steps.zoomIntoTile();
    } else if (key == QLatin1String("brb")) {
        steps.wall("reset");
        steps.pick(choice.wallScene);
        steps.wallOnPick("swap", {{"tile", 1}, {"show", choice.liveScene}});
        steps.wallOnPick("pull_back");
        steps.add({{"kind", "switch_scene"},
                   {"scene", choice.wallScene},
                   {"transition", QJsonObject{{"type", "cut"}, {"duration_ms", 0}}}});
        steps.add(waitStep(landing));
        steps.add({{"kind", "freeze"},
                   {"wall", choice.wall},
                   {"tile_from", "steps.pick.tile"},
                   {"to", "on"}});
        steps.wall("resume");
        if (!choice.signSources.isEmpty()) {
            steps.show(choice.signItems, true);
            steps.add(waitStep(500));
            steps.ignite(choice.signSources);
        }
    } else if (key == QLatin1String("back_from_brb")) {
        steps.powerDown(choice.signSources);
        steps.add({{"kind", "freeze"}, {"node", choice.liveScene}, {"to", "off"}});
        steps.wall("reset");
        steps.zoomIntoTile();
    } else if (key == QLatin1String("neon_breathing")) {
        QStringList signs = choice.signSources;
        QStringList words;
        if (signs.size() >= 2) words.append(signs.takeLast());
        Steps loop(choice);
        breathe(loop, collection, signs, choice.signItems, {1400, 2500, 5000, 2000});
        if (!words.isEmpty()) {
            breathe(loop, collection, words, choice.signItems, {1000, 1000, 2000, 1900});
        }
        steps.show(choice.signItems, true);
        steps.add(waitRange(600, 2000));
        steps.add({{"kind", "while"},
                   {"when", QJsonObject{{"kind", "scene_on_air"}, {"scene", choice.wallScene}}},
                   {"steps", loop.take()}});
        trigger = {{"kind", "scene_on_air"}, {"scene", choice.wallScene}, {"while_on_air", true}};
    }
    return {{"name", name},
            {"enabled", true},
            {"trigger", trigger},
            {"steps", steps.take()},
            {"concurrency", "skip"},
            {"put_back", false},
            {"leave_user_changes", true}};
}

QList<Named> clipWalls(const QJsonObject& collection) {
    QList<Named> walls;
    for (const QJsonValue& entry : collection.value("sources").toArray()) {
        const QJsonObject source = entry.toObject();
        if (text(source, "type_id") == QLatin1String("tandra.clip_wall")) {
            walls.append({text(source, "id"), text(source, "name")});
        }
    }
    return walls;
}

QList<Named> scenesInOrder(const QJsonObject& collection) {
    QList<Named> scenes;
    for (const QJsonValue& id : collection.value("scene_order").toArray()) {
        const QJsonObject scene = findScene(collection, id.toString());
        if (!scene.isEmpty()) scenes.append({text(scene, "id"), text(scene, "name")});
    }
    return scenes;
}

QJsonObject findScene(const QJsonObject& collection, const QString& id) {
    for (const QJsonValue& entry : collection.value("scenes").toArray()) {
        if (text(entry.toObject(), "id") == id) return entry.toObject();
    }
    return {};
}

QJsonObject findSource(const QJsonObject& collection, const QString& id) {
    for (const QJsonValue& entry : collection.value("sources").toArray()) {
        if (text(entry.toObject(), "id") == id) return entry.toObject();
    }
    return {};
}

QJsonArray sceneItems(const QJsonObject& collection, const QString& canvas, const QString& scene) {
    return findScene(collection, scene)
        .value("layouts")
        .toObject()
        .value(canvas)
        .toObject()
        .value("items")
        .toArray();
}

QString sourceOfItem(const QJsonObject& collection, const QString& item) {
    for (const QJsonValue& scene : collection.value("scenes").toArray()) {
        const QJsonObject layouts = scene.toObject().value("layouts").toObject();
        for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
            for (const QJsonValue& entry : layout.value().toObject().value("items").toArray()) {
                const QJsonObject found = entry.toObject();
                if (text(found, "id") == item) {
                    const QJsonObject content = found.value("content").toObject();
                    return text(content, "kind") == QLatin1String("source")
                               ? text(content, "source")
                               : QString();
                }
            }
        }
    }
    return {};
}

QJsonValue sourceProp(const QJsonObject& source, const QString& name) {
    const QJsonValue value =
        source.value("props").toObject().value("values").toObject().value(name);
    return value.isObject() ? value.toObject().value("v") : QJsonValue(QJsonValue::Undefined);
}

bool isNeonSign(const QJsonObject& source) {
    return sourceProp(source, "neon_sign").toBool(false);
}

void walkScene(const QJsonObject& collection, const QString& canvas, const QString& scene,
               QSet<QString>& visited, const SceneVisitor& visit) {
    constexpr qsizetype scenesAWalk = 33;
    if (visited.contains(scene) || visited.size() >= scenesAWalk) return;
    visited.insert(scene);
    for (const QJsonValue& entry : sceneItems(collection, canvas, scene)) {
        const QJsonObject item = entry.toObject();
        if (!item.value("visible").toBool(true)) continue;
        const QJsonObject content = item.value("content").toObject();
        const QString kind = text(content, "kind");
        if (kind == QLatin1String("source")) {
            visit(item, kind, text(content, "source"));
        } else if (kind == QLatin1String("scene")) {
            visit(item, kind, text(content, "scene"));
            walkScene(collection, canvas, text(content, "scene"), visited, visit);
        }
    }
}

bool sceneShows(const QJsonObject& collection, const QString& canvas, const QString& scene,
                const QString& target) {
    QSet<QString> visited;
    bool shows = false;
    walkScene(collection, canvas, scene, visited,
              [&](const QJsonObject&, const QString&, const QString& id) {
                  shows = shows || id == target;
              });
    return shows;
}

std::pair<QStringList, QStringList> signsIn(const QJsonObject& collection, const QString& canvas,
                                            const QString& scene) {
    QStringList sources;
    QStringList items;
    QSet<QString> visited;
    walkScene(collection, canvas, scene, visited,
              [&](const QJsonObject& item, const QString& kind, const QString& id) {
                  if (kind != QLatin1String("source") || !isNeonSign(findSource(collection, id))) {
                      return;
                  }
                  if (!sources.contains(id)) sources.append(id);
                  items.append(text(item, "id"));
              });
    return {sources, items};
}

bool nameHasWord(const QString& name, const QStringList& words) {
    const QString lower = name.toLower();
    for (const QString& word : words) {
        if (lower.contains(word)) return true;
    }
    return false;
}

QString pickScene(const QSet<QString>& nested, const QList<Named>& candidates,
                  const QStringList& words) {
    for (const Named& scene : candidates) {
        if (!nested.contains(scene.first) && nameHasWord(scene.second, words)) return scene.first;
    }
    for (const Named& scene : candidates) {
        if (!nested.contains(scene.first)) return scene.first;
    }
    return candidates.isEmpty() ? QString() : candidates.front().first;
}

ReadyMadeChoice guessChoice(const QJsonObject& collection, const QString& canvas,
                            const QString& programScene, const QString& key, const QString& wall) {
    ReadyMadeChoice choice;
    choice.wall = wall;
    if (choice.wall.isEmpty() && !clipWalls(collection).isEmpty()) {
        choice.wall = clipWalls(collection).front().first;
    }
    const QList<Named> listed = scenesInOrder(collection);
    QList<Named> wallScenes;
    QList<Named> others;
    QSet<QString> nested;
    for (const Named& scene : listed) {
        (sceneShows(collection, canvas, scene.first, choice.wall) ? wallScenes : others)
            .append(scene);
        for (const QJsonValue& entry : sceneItems(collection, canvas, scene.first)) {
            const QJsonObject content = entry.toObject().value("content").toObject();
            if (text(content, "kind") == QLatin1String("scene")) {
                nested.insert(text(content, "scene"));
            }
        }
    }
    const QStringList starting{"starting", "soon", "intro"};
    if (key == QLatin1String("neon_breathing")) {
        QList<Named> signScenes;
        for (const Named& scene : listed) {
            if (!signsIn(collection, canvas, scene.first).first.isEmpty()) signScenes.append(scene);
        }
        for (const Named& scene : signScenes) {
            if (!nested.contains(scene.first) &&
                nameHasWord(scene.second, {"brb", "be right back", "break", "away"})) {
                choice.wallScene = scene.first;
                break;
            }
        }
        if (choice.wallScene.isEmpty()) choice.wallScene = pickScene(nested, signScenes, starting);
    } else {
        choice.wallScene =
            key == QLatin1String("go_live")
                ? pickScene(nested, wallScenes, starting)
                : pickScene(nested, wallScenes, {"brb", "be right back", "break", "away", "pause"});
        const QStringList liveWords{"game", "live", "main", "play", "cam"};
        const bool programIsOther = std::ranges::any_of(
            others, [&](const Named& scene) { return scene.first == programScene; });
        const bool named = std::ranges::any_of(others, [&](const Named& scene) {
            return !nested.contains(scene.first) && nameHasWord(scene.second, liveWords);
        });
        // No scene named for it: the one on air is the likeliest live scene.
        choice.liveScene = !named && programIsOther && !nested.contains(programScene)
                               ? programScene
                               : pickScene(nested, others, liveWords);
        if (choice.liveScene.isEmpty() && programScene != choice.wallScene) {
            choice.liveScene = programScene;
        }
    }
    std::tie(choice.signSources, choice.signItems) = signsIn(collection, canvas, choice.wallScene);
    return choice;
}

}  // namespace tandra::readymade
