#include "automation/model/step_choices.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace tandra {
namespace {

QString editorText(const char* text) {
    return QCoreApplication::translate("tandra::AutomationEditor", text);
}

QString typeOf(const QJsonObject& source) { return source.value("type_id").toString(); }
// The same tests as the sources' type table: sound-only types start "tandra.audio_", plug-in types
// "plugin." and name their plug-in after a "/".
bool isVisual(const QString& type) { return !type.startsWith(QLatin1String("tandra.audio_")); }
bool isPluginSource(const QString& type) {
    return type.startsWith(QLatin1String("plugin.")) && type.contains(QLatin1Char('/'));
}

QList<QJsonObject> ownSources(const StateReaders& state) {
    QList<QJsonObject> sources;
    for (const QJsonValue& value : state.collection().value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        if (source.value("owner").toString().isEmpty()) sources.append(source);
    }
    return sources;
}

QList<QJsonObject> orderedScenes(const StateReaders& state) {
    QList<QJsonObject> scenes;
    for (const QJsonValue& id : state.collection().value("scene_order").toArray()) {
        const QJsonObject scene = state.scene(id.toString());
        if (!scene.isEmpty()) scenes.append(scene);
    }
    return scenes;
}

ChoiceEntry sourceEntry(const StateReaders& state, const QJsonObject& source,
                        const QString& prefix = {}) {
    const QString id = source.value("id").toString();
    return {state.displayName(id), prefix + id, {}, typeOf(source)};
}

template <typename Keep>
void addSources(QList<ChoiceEntry>& entries, const StateReaders& state, Keep keep,
                const QString& prefix = {}) {
    for (const QJsonObject& source : ownSources(state)) {
        if (keep(source)) entries.append(sourceEntry(state, source, prefix));
    }
}

void addScenes(QList<ChoiceEntry>& entries, const StateReaders& state, const QString& prefix,
               const QString& icon) {
    for (const QJsonObject& scene : orderedScenes(state)) {
        entries.append({scene.value("name").toString(), prefix + scene.value("id").toString(), icon, {}});
    }
}

auto ofType(std::initializer_list<const char*> types) {
    QStringList names;
    for (const char* type : types) names.append(QLatin1String(type));
    return [names](const QJsonObject& source) { return names.contains(typeOf(source)); };
}

}  // namespace

const StepChoiceIndex& StepChoiceIndex::of(const StateReaders& state) {
    static StepChoiceIndex index;
    // The snapshot is told by its revision and its collection (a shared copy compares at once),
    // not by the readers' address, which another snapshot may take after this one is gone.
    if (index.revision_ != state.revision() || index.collection_ != state.collection()) {
        index.build(state);
    }
    return index;
}

void StepChoiceIndex::build(const StateReaders& state) {
    *this = StepChoiceIndex();
    collection_ = state.collection();
    revision_ = state.revision();
    const QString canvas = state.mainCanvas().value("id").toString();
    const QJsonObject collection = state.collection();
    for (const QJsonValue& sceneValue : collection.value("scenes").toArray()) {
        const QJsonObject scene = sceneValue.toObject();
        const QJsonArray items = scene.value("layouts").toObject().value(canvas).toObject()
                                     .value("items").toArray();
        for (const QJsonValue& itemValue : items) {
            const QJsonObject item = itemValue.toObject();
            const QJsonObject content = item.value("content").toObject();
            const QString kind = content.value("kind").toString();
            if (kind == QLatin1String("divider")) continue;
            const QString node = content.value(kind == QLatin1String("scene") ? "scene" : "source")
                                     .toString();
            QString label = item.value("label").toString();
            if (label.isEmpty()) label = state.displayName(node);
            layerRow_.insert(item.value("id").toString(), layers_.size());
            layers_.append({scene.value("id").toString(), scene.value("name").toString(), label, item});
        }
    }
    for (const char* list : {"sources", "scenes"}) {
        for (const QJsonValue& nodeValue : collection.value(QLatin1String(list)).toArray()) {
            const QJsonObject node = nodeValue.toObject();
            for (const QJsonValue& filterValue : node.value("filters").toArray()) {
                const QJsonObject filter = filterValue.toObject();
                const QString label = QStringLiteral("%1 \u203a %2")
                                          .arg(node.value("name").toString(),
                                               filter.value("name").toString());
                const QString id = filter.value("id").toString();
                filters_.append({id, label});
                filterLabel_.insert(id, label);
            }
        }
    }
}

LayerInfo StepChoiceIndex::layer(const QString& itemId) const {
    const auto row = layerRow_.constFind(itemId);
    return row == layerRow_.cend() ? LayerInfo{} : layers_.at(*row);
}

QString StepChoiceIndex::filterLabel(const QString& filterId) const {
    return filterLabel_.value(filterId);
}

LayerInfo layerInfo(const StateReaders& state, const QString& itemId) {
    return StepChoiceIndex::of(state).layer(itemId);
}

QString filterName(const StateReaders& state, const QString& filterId) {
    // A filter's label is never empty: it holds its node's name and its own around " › ".
    const QString label = StepChoiceIndex::of(state).filterLabel(filterId);
    return label.isEmpty() ? QCoreApplication::translate("QObject", "(deleted filter)") : label;
}

QList<ChoiceEntry> stepChoices(const StateReaders& state, const QString& list) {
    QList<ChoiceEntry> entries;
    const StepChoiceIndex& index = StepChoiceIndex::of(state);
    auto addLayers = [&] {
        for (const LayerInfo& layer : index.layers()) {
            entries.append({QStringLiteral("%1 \u203a %2").arg(layer.sceneName, layer.label),
                            layer.item.value("id").toString(), {}, {}});
        }
    };
    auto visual = [](const QJsonObject& source) { return isVisual(typeOf(source)); };
    QString placeholder;
    if (list == QLatin1String("layers")) {
        addLayers();
    } else if (list == QLatin1String("waits")) {
        entries.append({editorText("the scene switch"), {}, {}, {}});
        addLayers();
    } else if (list == QLatin1String("filters")) {
        for (const auto& [id, label] : index.filters()) entries.append({label, id, {}, {}});
    } else if (list == QLatin1String("scenes")) {
        addScenes(entries, state, {}, {});
    } else if (list == QLatin1String("shots") || list == QLatin1String("stillShots")) {
        const bool shots = list == QLatin1String("shots");
        entries.append({editorText("What's on air"), "program", {}, {}});
        if (shots) entries.append({editorText("The capture(s) showing"), "captures", {}, {}});
        addScenes(entries, state, "scene:", "layers");
        if (shots) {
            for (const QJsonObject& scene : orderedScenes(state)) {
                entries.append({editorText("The capture(s) showing in %1")
                                    .arg(scene.value("name").toString()),
                                "captures:" + scene.value("id").toString(), "layers", {}});
            }
        }
        addSources(entries, state, visual, "source:");
    } else if (list == QLatin1String("stillTargets")) {
        entries.append({editorText("A new layer in the scene on air"), "new:", {}, {}});
        for (const QJsonObject& scene : orderedScenes(state)) {
            entries.append({editorText("A new layer in %1").arg(scene.value("name").toString()),
                            "new:" + scene.value("id").toString(), "layers", {}});
        }
        for (const QJsonObject& source : ownSources(state)) {
            if (typeOf(source) != QLatin1String("tandra.image")) continue;
            ChoiceEntry entry = sourceEntry(state, source, "picture:");
            entry.text = editorText("Picture %1").arg(entry.text);
            entries.append(entry);
        }
    } else if (list == QLatin1String("showables")) {
        addScenes(entries, state, {}, "layers");
        addSources(entries, state, [](const QJsonObject& source) {
            return isVisual(typeOf(source)) && typeOf(source) != QLatin1String("tandra.clip_wall");
        });
    } else if (list == QLatin1String("freezables")) {
        entries.append({editorText("what a clip wall tile shows"), "tile", "layout-grid", {}});
        addScenes(entries, state, {}, "layers");
        addSources(entries, state, visual);
    } else if (list == QLatin1String("shown")) {
        entries.append({editorText("the screen that saw it"), {}, {}, {}});
        addSources(entries, state, visual);
    } else if (list == QLatin1String("plugins")) {
        addSources(entries, state,
                   [](const QJsonObject& source) { return isPluginSource(typeOf(source)); });
        placeholder = editorText("No plugin sources yet (an avatar, for one)");
    } else if (list == QLatin1String("mirrors")) {
        addSources(entries, state, ofType({"tandra.mirror"}));
        placeholder = editorText("No mirrors yet (Add \u203a Mirror of)");
    } else if (list == QLatin1String("texts")) {
        addSources(entries, state, ofType({"tandra.text"}));
        placeholder = editorText("No text layers yet");
    } else if (list == QLatin1String("timers")) {
        addSources(entries, state, ofType({"tandra.timer"}));
        placeholder = editorText("No timers yet (Add \u203a Timer)");
    } else if (list == QLatin1String("walls")) {
        addSources(entries, state, ofType({"tandra.clip_wall"}));
        placeholder = editorText("No clip walls yet (Add \u203a Clip wall)");
    } else if (list == QLatin1String("neons")) {
        addSources(entries, state, ofType({"tandra.text", "tandra.timer", "tandra.image"}));
        placeholder = editorText("No text or picture layers yet");
    } else if (list == QLatin1String("audio")) {
        addSources(entries, state,
                   [](const QJsonObject& source) { return source.value("audio").isObject(); });
        placeholder = editorText("No sources with sound");
    } else {
        addSources(entries, state, ofType({"tandra.media"}));
        placeholder = editorText("No media sources yet");
    }
    if (entries.isEmpty() && !placeholder.isEmpty()) {
        entries.append({placeholder, {}, {}, {}});
    }
    return entries;
}

QList<ChoiceEntry> framingChoices(const StateReaders& state, const QString& itemId) {
    QList<ChoiceEntry> entries;
    for (const QJsonValue& value : layerInfo(state, itemId).item.value("framings").toArray()) {
        const QJsonObject framing = value.toObject();
        entries.append({framing.value("name").toString(), framing.value("id").toString(), {}, {}});
    }
    if (entries.isEmpty()) {
        entries.append({editorText("No framings on this layer yet"), {}, {}, {}});
    }
    return entries;
}

QString unavailableChoiceText(const StateReaders& state, const QString& id) {
    QString name = state.displayName(id);
    if (name.isEmpty()) name = editorText("deleted");
    return editorText("%1 (not available)").arg(name);
}

const QList<FadeSetting>& fadeSettings() {
    static const QList<FadeSetting> settings{
        {"opacity", "opacity"},       {"brightness", "brightness"}, {"contrast", "contrast"},
        {"saturation", "saturation"}, {"hue_shift", "hue"},         {"gamma", "gamma"},
        {"similarity", "tolerance"},  {"smoothness", "edge softness"},
        {"spill", "spill cleanup"}};
    return settings;
}

QString fadeSettingLabel(const QString& key) {
    for (const FadeSetting& setting : fadeSettings()) {
        if (key == QLatin1String(setting.key)) {
            return QCoreApplication::translate("QObject", setting.label);
        }
    }
    return key;
}

}  // namespace tandra
