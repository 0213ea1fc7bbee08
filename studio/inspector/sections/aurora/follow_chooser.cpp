#include "inspector/sections/aurora/follow_chooser.h"

#include <QCoreApplication>
#include <QHash>
#include <QMenu>

#include <algorithm>
#include <utility>

#include "core/core_client.h"
#include "panels/add_source_menu.h"
#include "sources/source_types.h"
#include "sources/typed_values.h"

namespace tandra {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

using Entry = std::pair<QString, QString>;

void sortByName(QList<Entry>& entries) {
    std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
}

}  // namespace

QStringList followIds(const QJsonObject& record) {
    const QString stored = record.value("props")
                               .toObject()
                               .value("values")
                               .toObject()
                               .value("follow")
                               .toObject()
                               .value("v")
                               .toString();
    QStringList ids;
    for (const QString& part : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!id.isEmpty() && !ids.contains(id)) {
            ids.append(id);
        }
    }
    return ids;
}

QString sceneFollowText(const QString& sceneName) {
    return tr("%1 (whatever's showing)").arg(sceneName);
}

QString followSummary(const CoreClient& core, const QStringList& ids, const QString& fallback) {
    if (ids.isEmpty()) {
        return fallback;
    }
    const QJsonObject collection = core.readers().collection();
    const QJsonObject sources = sourcesById(collection);
    QHash<QString, QString> sceneNames;
    for (const QJsonValue& scene : collection.value("scenes").toArray()) {
        sceneNames.insert(scene.toObject().value("id").toString(),
                          scene.toObject().value("name").toString());
    }
    QStringList names;
    for (const QString& id : ids) {
        if (sources.contains(id)) {
            names.append(sources.value(id).toObject().value("name").toString());
        } else if (sceneNames.contains(id)) {
            names.append(sceneFollowText(sceneNames.value(id)));
        } else {
            names.append(tr("Missing source"));
        }
    }
    return names.join(QStringLiteral(", "));
}

QSet<QString> sceneReach(const QJsonArray& scenes, const QString& sceneId) {
    QHash<QString, QJsonObject> byId;
    for (const QJsonValue& scene : scenes) {
        byId.insert(scene.toObject().value("id").toString(), scene.toObject());
    }
    QSet<QString> reach;
    QStringList work{sceneId};
    while (!work.isEmpty()) {
        const QJsonObject scene = byId.value(work.takeLast());
        const QJsonObject layouts = scene.value("layouts").toObject();
        for (const QJsonValue& layout : layouts) {
            for (const QJsonValue& item : layout.toObject().value("items").toArray()) {
                const QJsonObject content = item.toObject().value("content").toObject();
                const QString kind = content.value("kind").toString();
                if (kind == QLatin1String("source")) {
                    reach.insert(content.value("source").toString());
                } else if (kind == QLatin1String("scene")) {
                    const QString nested = content.value("scene").toString();
                    if (!reach.contains(nested)) {
                        reach.insert(nested);
                        work.append(nested);
                    }
                }
            }
        }
    }
    return reach;
}

void fillFollowMenu(QMenu* menu, const CoreClient& core, const QString& ownId,
                    const std::function<QStringList()>& current,
                    const std::function<void(const QStringList&)>& store) {
    menu->clear();
    const QStringList followed = current();
    const QJsonObject collection = core.readers().collection();
    const QJsonObject sources = sourcesById(collection);
    QList<Entry> sourceEntries;
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        const QJsonObject record = it->toObject();
        if (it.key() == ownId || !isVisualType(record.value("type_id").toString()) ||
            isOwnedSource(record)) {
            continue;
        }
        sourceEntries.append({record.value("name").toString(), it.key()});
    }
    sortByName(sourceEntries);
    const QJsonArray scenes = collection.value("scenes").toArray();
    QSet<QString> knownScenes;
    QList<Entry> sceneEntries;
    for (const QJsonValue& value : scenes) {
        const QJsonObject scene = value.toObject();
        const QString id = scene.value("id").toString();
        knownScenes.insert(id);
        if (id == ownId || sceneReach(scenes, id).contains(ownId)) {
            continue;
        }
        sceneEntries.append({sceneFollowText(scene.value("name").toString()), id});
    }
    sortByName(sceneEntries);
    for (const QString& id : followed) {
        if (!sources.contains(id) && !knownScenes.contains(id)) {
            sourceEntries.append({tr("Missing source"), id});
        }
    }
    if (sourceEntries.isEmpty() && sceneEntries.isEmpty()) {
        menu->addAction(tr("No sources with a picture yet"))->setEnabled(false);
        return;
    }
    const auto add = [&](const Entry& entry) {
        QString text = entry.first;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(followed.contains(entry.second));
        QObject::connect(action, &QAction::toggled, menu,
                         [current, store, id = entry.second](bool on) {
                             QStringList ids = current();
                             if (on) {
                                 if (!ids.contains(id)) {
                                     ids.append(id);
                                 }
                             } else {
                                 ids.removeAll(id);
                             }
                             store(ids);
                         });
    };
    for (const Entry& entry : sourceEntries) {
        add(entry);
    }
    if (!sourceEntries.isEmpty() && !sceneEntries.isEmpty()) {
        AddSourceMenu::addSectionLabel(menu, tr("Scenes"));
    }
    for (const Entry& entry : sceneEntries) {
        add(entry);
    }
}

}  // namespace tandra
