#include "panels/layer_batches.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "core/state_readers.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("LayersPanel", text);
}
QString trN(const char* text, int count) {
    return QCoreApplication::translate("LayersPanel", text, nullptr, count);
}

int indexOf(const QJsonArray& items, const QString& itemId) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).toObject().value("id").toString() == itemId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QJsonObject addItemCommand(const QString& sceneId, const QString& canvasId, const QJsonObject& item,
                           int index) {
    QJsonObject command{
        {"cmd", "add_item"}, {"scene", sceneId}, {"canvas", canvasId}, {"item", item}};
    if (index >= 0) {
        command.insert("index", index);
    }
    return command;
}

}  // namespace

Batch visibilityBatch(const QStringList& targets, bool wasVisible) {
    Batch batch;
    for (const QString& target : targets) {
        batch.commands.append(QJsonObject{{"cmd", "set_item_visible"},
                                          {"item", target},
                                          {"visible", !wasVisible},
                                          {"animate", false}});
    }
    if (targets.size() < 2) {
        batch.label = wasVisible ? tr("Hide layer") : tr("Show layer");
    } else {
        batch.label = wasVisible ? trN("Hide %n layers", static_cast<int>(targets.size()))
                                 : trN("Show %n layers", static_cast<int>(targets.size()));
    }
    return batch;
}

Batch lockBatch(const QString& itemId, bool wasLocked) {
    return {wasLocked ? tr("Unlock layer") : tr("Lock layer"),
            {QJsonObject{{"cmd", "set_item_locked"}, {"item", itemId}, {"locked", !wasLocked}}}};
}

Batch clipBatch(const QJsonObject& item, bool clipped) {
    QJsonObject clip = item.value("clip").toObject();
    clip.insert("to_below", clipped);
    if (!clip.contains("keep_inside")) {
        clip.insert("keep_inside", 0);
    }
    return {clipped ? tr("Clip to layer below") : tr("Stop clipping"),
            {QJsonObject{{"cmd", "set_item_clip"}, {"item", item.value("id")}, {"clip", clip}}}};
}

Batch itemTransitionBatch(const QJsonObject& item, bool show, const QString& effect,
                          const QString& effectLabel) {
    const QString word = show ? tr("Show") : tr("Hide");
    QJsonObject command{{"cmd", "set_item_transition"}, {"item", item.value("id")}, {"show", show}};
    if (effect.isEmpty()) {
        command.insert("transition", QJsonValue());
        return {tr("%1 at once").arg(word), {command}};
    }
    QJsonObject transition =
        item.value("transitions").toObject().value(show ? "show" : "hide").toObject();
    if (transition.isEmpty()) {
        transition.insert("duration_ms", 300);
    }
    if (transition.value("effect").toString() != effect) {
        transition.remove("pack");
    }
    transition.insert("effect", effect);
    command.insert("transition", transition);
    return {tr("%1 transition: %2").arg(word, effectLabel), {command}};
}

Batch itemPackTransitionBatch(const QJsonObject& item, bool show, const QString& packId,
                              const QString& packName) {
    const QString word = show ? tr("Show") : tr("Hide");
    QJsonObject transition =
        item.value("transitions").toObject().value(show ? "show" : "hide").toObject();
    if (transition.isEmpty()) {
        transition.insert("duration_ms", 300);
    }
    transition.insert("effect", "pack");
    transition.insert("pack", QJsonObject{{"id", packId}});
    return {tr("%1 transition: %2").arg(word, packName),
            {QJsonObject{{"cmd", "set_item_transition"},
                         {"item", item.value("id")},
                         {"show", show},
                         {"transition", transition}}}};
}

Batch dividerBatch(const QString& itemId, const QString& sceneId, const QString& canvasId,
                   int index, const QJsonArray& layoutFirst) {
    const QJsonObject item{
        {"id", itemId},
        {"scene_item_id", 0},
        {"content", QJsonObject{{"kind", "divider"}}},
        {"label", QJsonValue()},
        {"visible", true},
        {"locked", false},
        {"placement", QJsonObject{{"kind", "free"},
                                  {"transform", QJsonObject{{"pos", QJsonArray{0, 0}},
                                                            {"anchor", QJsonArray{0, 0}},
                                                            {"scale", QJsonArray{1, 1}},
                                                            {"rotation", 0},
                                                            {"bounds", QJsonValue()}}}}},
        {"crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}},
        {"blend", "normal"},
        {"pin_top", false}};
    Batch batch{tr("Add divider"), layoutFirst};
    batch.commands.append(addItemCommand(sceneId, canvasId, item, index));
    return batch;
}

Batch orderBatch(const QJsonArray& items, const QString& itemId, OrderMove move) {
    const int at = indexOf(items, itemId);
    if (at < 0) {
        return {};
    }
    const int last = static_cast<int>(items.size()) - 1;
    int to = at;
    QString label;
    switch (move) {
        case OrderMove::Top:
            to = last;
            label = tr("Move layer to top");
            break;
        case OrderMove::Up:
            to = std::min(last, at + 1);
            label = tr("Move layer up");
            break;
        case OrderMove::Down:
            to = std::max(0, at - 1);
            label = tr("Move layer down");
            break;
        case OrderMove::Bottom:
            to = 0;
            label = tr("Move layer to bottom");
            break;
    }
    if (to == at) {
        return {};
    }
    return {label, {QJsonObject{{"cmd", "reorder_item"}, {"item", itemId}, {"to_index", to}}}};
}

Batch dropBatch(const QJsonArray& items, const QString& itemId, const QString& targetId,
                int where) {
    const int from = indexOf(items, itemId);
    if (from < 0 || itemId == targetId) {
        return {};
    }
    QJsonArray rest = items;
    rest.removeAt(from);
    int to = 0;
    if (where == 1 || where == 2) {
        const int target = indexOf(rest, targetId);
        if (target < 0) {
            return {};
        }
        to = where == 1 ? target + 1 : target;
    } else if (where != 3) {
        return {};
    }
    if (to == from) {
        return {};
    }
    return {tr("Reorder layers"),
            {QJsonObject{{"cmd", "reorder_item"}, {"item", itemId}, {"to_index", to}}}};
}

Batch moveToSceneBatch(const QJsonObject& item, const QStringList& targetPath,
                       const QString& intoScene, const QString& intoCanvas, int index, bool deeper,
                       const TwinMove& twin, const QJsonValue& moveSetting) {
    const QString id = item.value("id").toString();
    const QJsonObject content = item.value("content").toObject();
    if (id.isEmpty() || intoScene.isEmpty() || targetPath.contains(id) ||
        (content.value("kind").toString() == QLatin1String("scene") &&
         content.value("scene").toString() == intoScene)) {
        return {};
    }
    const QString twinId = twin.record.value("id").toString();
    const bool twinFollows = !twinId.isEmpty() && !twin.canvas.isEmpty();
    QJsonObject moved = item;
    QJsonArray commands;
    if (!moveSetting.isUndefined()) {
        commands.append(
            QJsonObject{{"cmd", "set_move_item"}, {"item", id}, {"settings", QJsonValue::Null}});
    }
    if (!twinFollows && !item.value("linked_item").toString().isEmpty()) {
        // The twin stays where it is: neither side keeps a link to a layer in another scene.
        commands.append(QJsonObject{{"cmd", "unlink_item"}, {"item", id}});
    }
    if (!twinFollows) {
        moved.remove("linked_item");
    }
    commands.append(QJsonObject{{"cmd", "remove_item"}, {"item", id}});
    if (twinFollows) {
        commands.append(QJsonObject{{"cmd", "remove_item"}, {"item", twinId}});
    }
    commands.append(addItemCommand(intoScene, intoCanvas, moved, index));
    if (twinFollows) {
        commands.append(addItemCommand(intoScene, twin.canvas, twin.record, twin.index));
    }
    if (!moveSetting.isUndefined()) {
        commands.append(
            QJsonObject{{"cmd", "set_move_item"}, {"item", id}, {"settings", moveSetting}});
    }
    return {deeper ? tr("Move layer into scene") : tr("Move layer out of scene"), commands};
}

Batch moveLayersBatch(const QList<MovingLayer>& layers, int destinationCount, int index,
                      const QString& sceneId, const QString& canvasId) {
    if (layers.isEmpty() || sceneId.isEmpty() || index < 0) {
        return {};
    }
    const auto reorder = [](const QString& id, int to) {
        return QJsonObject{{"cmd", "reorder_item"}, {"item", id}, {"to_index", to}};
    };
    const auto setMove = [](const QString& id, const QJsonValue& settings) {
        return QJsonObject{{"cmd", "set_move_item"}, {"item", id}, {"settings", settings}};
    };
    QJsonArray commands;
    // First every moving layer leaves its place: the destination's own go to the top, so the
    // layers that stay keep the places the index counts.
    for (const MovingLayer& layer : layers) {
        if (layer.inDestination) {
            commands.append(reorder(layer.id, std::max(destinationCount - 1, 0)));
            continue;
        }
        if (!layer.moveSetting.isUndefined()) {
            commands.append(setMove(layer.id, QJsonValue::Null));
        }
        commands.append(QJsonObject{{"cmd", "remove_item"}, {"item", layer.id}});
    }
    int at = index;
    for (const MovingLayer& layer : layers) {
        if (layer.inDestination) {
            commands.append(reorder(layer.id, at));
        } else {
            commands.append(addItemCommand(sceneId, canvasId, layer.record, at));
            if (!layer.moveSetting.isUndefined()) {
                commands.append(setMove(layer.id, layer.moveSetting));
            }
        }
        ++at;
    }
    return {trN("Move %n layers", static_cast<int>(layers.size())), commands};
}

Batch duplicateBatch(const StateReaders& state, const QJsonArray& items, const QString& itemId,
                     const std::function<QString()>& newId, const QString& sceneId,
                     const QString& canvasId) {
    const int at = indexOf(items, itemId);
    if (at < 0) {
        return {};
    }
    QJsonObject item = items.at(at).toObject();
    QJsonObject content = item.value("content").toObject();
    const QJsonObject source = state.source(content.value("source").toString());
    if (content.value("kind").toString() != QLatin1String("source") || source.isEmpty()) {
        return {};
    }
    const QString sourceId = newId();
    QJsonObject create{{"cmd", "create_source"},
                       {"id", sourceId},
                       {"name", numberedName(state, source.value("name").toString())}};
    for (const char* member : {"type_id", "props", "audio"}) {
        if (source.contains(QLatin1String(member)) && !source.value(member).isNull()) {
            create.insert(QLatin1String(member), source.value(member));
        }
    }
    Batch batch{tr("Duplicate layer"), {create}};
    int position = 0;
    for (const QJsonValue& value : source.value("filters").toArray()) {
        const QJsonObject filter = value.toObject();
        QJsonObject add{{"cmd", "add_filter"},
                        {"source", sourceId},
                        {"id", newId()},
                        {"index", position++},
                        {"enabled", filter.value("enabled").toBool(true)}};
        for (const char* member : {"type_id", "name", "props"}) {
            if (filter.contains(QLatin1String(member))) {
                add.insert(QLatin1String(member), filter.value(member));
            }
        }
        batch.commands.append(add);
    }
    content.insert("source", sourceId);
    item.insert("id", newId());
    item.insert("content", content);
    item.remove("label");
    item.remove("linked_item");
    batch.commands.append(addItemCommand(sceneId, canvasId, item, at + 1));
    return batch;
}

QString numberedName(const StateReaders& state, const QString& base) {
    QSet<QString> taken;
    for (const char* member : {"sources", "scenes"}) {
        for (const QJsonValue& record : state.collection().value(QLatin1String(member)).toArray()) {
            taken.insert(record.toObject().value("name").toString().toLower());
        }
    }
    static const QRegularExpression numbered(QStringLiteral(R"(^(.*) (\d+)$)"));
    const QRegularExpressionMatch match = numbered.match(base);
    QString stem = base;
    qint64 counter = 2;
    if (match.hasMatch()) {
        stem = match.captured(1);
        bool ok = false;
        const qint32 number = match.captured(2).toInt(&ok);
        counter = (ok ? number : 0) + qint64{1};
    }
    for (;; ++counter) {
        const QString candidate = QStringLiteral("%1 %2").arg(stem).arg(counter);
        if (!taken.contains(candidate.toLower())) {
            return candidate;
        }
    }
}

Batch showAgainBatch(const QJsonArray& items, const QString& itemId, const QString& newItemId,
                     const QString& sceneId, const QString& canvasId) {
    const int at = indexOf(items, itemId);
    if (at < 0) {
        return {};
    }
    QJsonObject item = items.at(at).toObject();
    item.insert("id", newItemId);
    item.remove("linked_item");
    return {tr("Show layer again"), {addItemCommand(sceneId, canvasId, item, at + 1)}};
}

Batch renameBatch(const StateReaders& state, const QJsonObject& item, const QString& typed) {
    const QJsonObject content = item.value("content").toObject();
    const QString kind = content.value("kind").toString();
    const QString name = typed.trimmed();
    if (kind == QLatin1String("divider")) {
        if (name == item.value("label").toString()) {
            return {};
        }
        return {tr("Rename divider"),
                {QJsonObject{{"cmd", "set_item_label"},
                             {"item", item.value("id")},
                             {"label", name.isEmpty() ? QJsonValue() : QJsonValue(name)}}}};
    }
    const QString node =
        content.value(kind == QLatin1String("scene") ? "scene" : "source").toString();
    if (node.isEmpty() || name.isEmpty() || name == state.displayName(node)) {
        return {};
    }
    return {tr("Rename"), {QJsonObject{{"cmd", "rename"}, {"id", node}, {"name", name}}}};
}

QJsonObject itemIn(const QJsonArray& items, const QString& itemId) {
    const int at = indexOf(items, itemId);
    return at < 0 ? QJsonObject() : items.at(at).toObject();
}

}  // namespace tandra
