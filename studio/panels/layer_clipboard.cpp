#include "panels/layer_clipboard.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "sources/typed_values.h"

namespace tandra::layerclip {
namespace {

struct Held {
    QJsonObject layer;
    QJsonObject source;
    int mode = 0;
};

Held& held() {
    static Held store;
    return store;
}

QString& owner() {
    static QString id;
    return id;
}

QJsonObject& keptTransform() {
    static QJsonObject transform;
    return transform;
}

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::layerclip", text);
}

QJsonObject layerIn(const QJsonArray& items, const QString& id) {
    for (const QJsonValue& value : items) {
        if (value.toObject().value("id").toString() == id) {
            return value.toObject();
        }
    }
    return {};
}

// The next free layer number of the scene, over every canvas's layout of it.
qint64 nextLayerNumber(const QJsonObject& scene) {
    qint64 highest = 0;
    const QJsonObject layouts = scene.value("layouts").toObject();
    for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
        for (const QJsonValue& item : layout.value().toObject().value("items").toArray()) {
            highest = std::max(highest, item.toObject().value("scene_item_id").toInteger());
        }
    }
    return highest + 1;
}

void addNames(QSet<QString>& names, const QJsonValue& records) {
    const auto add = [&](const QJsonValue& record) {
        names.insert(record.toObject().value("name").toString().toLower());
    };
    if (records.isArray()) {
        for (const QJsonValue& record : records.toArray()) {
            add(record);
        }
    } else {
        for (const QJsonValue& record : records.toObject()) {
            add(record);
        }
    }
}

QJsonArray filterCommands(const QString& sourceId) {
    QJsonArray commands;
    int index = 0;
    for (const QJsonValue& value : held().source.value("filters").toArray()) {
        const QJsonObject filter = value.toObject();
        QJsonObject command{{"cmd", "add_filter"},
                            {"source", sourceId},
                            {"id", CoreClient::newId()},
                            {"type_id", filter.value("type_id")},
                            {"name", filter.value("name")},
                            {"index", index++},
                            {"enabled", filter.value("enabled").toBool(true)}};
        if (filter.contains("props")) {
            command.insert("props", filter.value("props"));
        }
        commands.append(command);
    }
    return commands;
}

}  // namespace

void forget() {
    held() = Held{};
    owner().clear();
    keptTransform() = QJsonObject();
}

bool copyLayer(CoreClient& client, const QString& itemId, QString* error) {
    const StateReaders& state = client.readers();
    const QJsonObject item = layerIn(state.editItems(state.editScene()), itemId);
    const QJsonObject content = item.value("content").toObject();
    QString reason;
    QJsonObject source;
    if (item.isEmpty()) {
        reason = tr("That layer isn't here anymore");
    } else if (content.value("kind").toString() != QLatin1String("source")) {
        reason = tr("A nested scene can't be copied as a separate layer; use \u201c%1\u201d")
                     .arg(tr("Show this scene again"));
    } else {
        source = state.source(content.value("source").toString());
        if (source.isEmpty()) {
            reason = tr("That layer's source isn't here anymore");
        }
    }
    if (source.isEmpty()) {
        if (error) {
            *error = reason;
        }
        return false;
    }
    held().layer = item;
    held().source = source;
    return true;
}

bool hasCopiedLayer() {
    return !held().source.isEmpty();
}

QString copiedName() {
    return held().source.value("name").toString();
}

bool copiedIsDevice() {
    return hasCopiedLayer() && StateReaders::isDeviceSource(held().source);
}

int pasteMode() {
    if (copiedIsDevice() && held().mode == 0) {
        held().mode = 1;
    }
    return held().mode;
}

QString liveSourceId(const CoreClient& client) {
    const QString copied = held().layer.value("content").toObject().value("source").toString();
    if (!copied.isEmpty() && !client.readers().source(copied).isEmpty()) {
        return copied;
    }
    const QJsonValue sources = client.readers().collection().value("sources");
    QJsonArray ordered = sources.toArray();
    for (const QJsonValue& source : sources.toObject()) {
        ordered.append(source);
    }
    for (const QJsonValue& value : ordered) {
        const QJsonObject source = value.toObject();
        if (source.value("name") == held().source.value("name") &&
            source.value("type_id") == held().source.value("type_id")) {
            return source.value("id").toString();
        }
    }
    return {};
}

QString numberedName(const CoreClient& client, const QString& wanted) {
    static const QRegularExpression numbered(QStringLiteral("^(.*) (\\d+)$"));
    QSet<QString> names;
    const QJsonObject collection = client.readers().collection();
    addNames(names, collection.value("sources"));
    addNames(names, collection.value("scenes"));
    QString base = wanted;
    qint64 counter = 2;
    if (const QRegularExpressionMatch match = numbered.match(wanted); match.hasMatch()) {
        base = match.captured(1);
        bool fits = false;
        const qint32 number = match.captured(2).toInt(&fits);
        counter = (fits ? qint64(number) : 0) + 1;
    }
    QString name = QStringLiteral("%1 %2").arg(base).arg(counter);
    while (names.contains(name.toLower())) {
        name = QStringLiteral("%1 %2").arg(base).arg(++counter);
    }
    return name;
}

QString pasteLayers(CoreClient& client, const QString& sceneId, const QJsonValue& canvas, int index,
                    int mode, QString* message) {
    if (!hasCopiedLayer()) {
        return {};
    }
    const Held copied = held();
    const QString name = copied.source.value("name").toString();
    const bool device = StateReaders::isDeviceSource(copied.source);
    const auto say = [&](const QString& text) {
        if (message) {
            *message = text;
        }
    };
    if (mode == 0 && device) {
        say(tr("%1 is a camera or capture card, which can only be open once; paste it linked, or "
               "as a mirror")
                .arg(name));
        return {};
    }
    const int used = mode == 0 || mode == 1 ? mode : 2;
    QJsonArray commands;
    QString shown;
    QString label;
    QString report;
    if (used == 0) {
        shown = CoreClient::newId();
        QJsonObject create{{"cmd", "create_source"},
                           {"id", shown},
                           {"type_id", copied.source.value("type_id")},
                           {"name", numberedName(client, name)}};
        for (const char* key : {"props", "audio"}) {
            if (copied.source.contains(QLatin1String(key))) {
                create.insert(QLatin1String(key), copied.source.value(QLatin1String(key)));
            }
        }
        commands.append(create);
        for (const QJsonValue& filter : filterCommands(shown)) {
            commands.append(filter);
        }
        label = tr("Paste layer");
        report = tr("Pasted a copy of %1").arg(name);
    } else {
        const QString live = liveSourceId(client);
        if (live.isEmpty()) {
            say(tr("%1 isn't in this collection anymore").arg(name));
            return {};
        }
        if (used == 1) {
            shown = live;
            label = tr("Paste layer (linked)");
            report = device ? tr("Pasted %1 as another layer on the same device").arg(name)
                            : tr("Pasted %1, linked to the original").arg(name);
        } else {
            shown = CoreClient::newId();
            commands.append(QJsonObject{
                {"cmd", "create_source"},
                {"id", shown},
                {"type_id", "tandra.mirror"},
                {"name", numberedName(client, tr("%1 mirror").arg(name))},
                {"props", QJsonObject{{"values", QJsonObject{{"source", typedNodeRef(live)}}}}},
                {"audio", QJsonValue::Null}});
            for (const QJsonValue& filter : filterCommands(shown)) {
                commands.append(filter);
            }
            label = tr("Paste layer (mirror)");
            report = tr("Pasted %1 as a mirror").arg(name);
        }
    }
    QJsonObject item = copied.layer;
    const QString id = CoreClient::newId();
    item.insert("id", id);
    item.insert("scene_item_id", nextLayerNumber(client.readers().scene(sceneId)));
    QJsonObject content = item.value("content").toObject();
    content.insert("source", shown);
    item.insert("content", content);
    item.remove("label");
    // A layer of its own, not a linked copy of the layer it was copied from.
    item.remove("linked_item");
    item.remove("motion");
    item.remove("reveal");
    commands.append(QJsonObject{{"cmd", "add_item"},
                                {"scene", sceneId},
                                {"canvas", canvas},
                                {"item", item},
                                {"index", index}});
    if (!client.transact(label, commands)) {
        return {};
    }
    held().mode = used;
    say(report);
    return id;
}

void copyFilters(const QString& ownerId) {
    owner() = ownerId;
}

QString filtersSource(const CoreClient& client) {
    const QString id = owner();
    if (id.isEmpty()) {
        return {};
    }
    const StateReaders& state = client.readers();
    return state.source(id).isEmpty() && state.scene(id).isEmpty() ? QString() : id;
}

QString pasteFilters(CoreClient& client, const QStringList& itemIds) {
    const QString from = filtersSource(client);
    if (from.isEmpty() || itemIds.isEmpty()) {
        return {};
    }
    const QJsonObject plan = client.pasteFilters(from, itemIds);
    const QJsonArray commands = plan.value("commands").toArray();
    if (!commands.isEmpty() && !client.transact(tr("Paste filters"), commands)) {
        return {};
    }
    const QJsonObject report = plan.value("report").toObject();
    qsizetype added = 0;
    for (const QJsonValue& applied : report.value("applied").toArray()) {
        added += applied.toArray().at(1).toArray().size();
    }
    QString status = added == 0   ? tr("No filters pasted")
                     : added == 1 ? tr("Pasted 1 filter")
                                  : tr("Pasted %1 filters").arg(added);
    QStringList dropped;
    for (const QJsonValue& entry : report.value("dropped").toArray()) {
        const QString name = entry.toArray().at(1).toString();
        if (!dropped.contains(name)) {
            dropped.append(name);
        }
    }
    if (!dropped.isEmpty()) {
        status += tr("; left out (they don't suit it): %1").arg(dropped.join(QStringLiteral(", ")));
    }
    return status;
}

bool copyTransform(CoreClient& client, const QString& itemId, QString* error) {
    const QJsonObject answer = client.copyTransform(itemId);
    if (!answer.value("transform").isObject()) {
        if (error) {
            *error = answer.value("error").toString();
        }
        return false;
    }
    keptTransform() = answer.value("transform").toObject();
    return true;
}

bool hasCopiedTransform() {
    return !keptTransform().isEmpty();
}

QString transformPasteStatus(const QJsonObject& report) {
    qsizetype applied = 0;
    for (const QJsonValue& entry : report.value("applied").toArray()) {
        if (!entry.toArray().at(1).toArray().isEmpty()) {
            ++applied;
        }
    }
    QSet<QString> locked;
    for (const QJsonValue& entry : report.value("skipped").toArray()) {
        if (const QString reason = entry.toObject().value("reason").toString();
            reason == QLatin1String("lock") || reason == QLatin1String("locked")) {
            locked.insert(entry.toObject().value("item").toString());
        }
    }
    QString message = applied == 0   ? tr("Nothing to paste the transform onto")
                      : applied == 1 ? tr("Pasted the transform")
                                     : tr("Pasted the transform to %1 layers").arg(applied);
    if (locked.size() == 1) {
        message += tr("; 1 locked layer left as it is");
    } else if (locked.size() > 1) {
        message += tr("; %1 locked layers left as they are").arg(locked.size());
    }
    return message;
}

QString pasteTransform(CoreClient& client, const QStringList& itemIds) {
    if (keptTransform().isEmpty() || itemIds.isEmpty()) {
        return {};
    }
    const QJsonObject plan = client.pasteTransform(keptTransform(), itemIds);
    const QJsonArray commands = plan.value("commands").toArray();
    if (!commands.isEmpty() && !client.transact(tr("Paste transform"), commands)) {
        return {};
    }
    return transformPasteStatus(plan.value("report").toObject());
}

}  // namespace tandra::layerclip
