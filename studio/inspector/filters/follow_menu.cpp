#include "inspector/filters/follow_menu.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QMenu>

#include <algorithm>

#include "core/core_client.h"
#include "inspector/typed_values.h"

namespace tandra::follow {
namespace {

QString t(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

// The collection's records of that kind by id, whether listed or keyed by id.
QList<QJsonObject> recordsOf(const QJsonObject& collection, const char* kind) {
    QList<QJsonObject> out;
    const QJsonValue all = collection.value(kind);
    if (all.isArray()) {
        for (const QJsonValue& value : all.toArray()) {
            out << value.toObject();
        }
    } else {
        const QJsonObject byId = all.toObject();
        for (auto it = byId.begin(); it != byId.end(); ++it) {
            QJsonObject record = it.value().toObject();
            if (!record.contains("id")) {
                record.insert("id", it.key());
            }
            out << record;
        }
    }
    return out;
}

const QJsonObject* findById(const QList<QJsonObject>& records, const QString& id) {
    for (const QJsonObject& record : records) {
        if (record.value("id").toString() == id) {
            return &record;
        }
    }
    return nullptr;
}

void byName(QList<QJsonObject>& records) {
    std::stable_sort(
        records.begin(), records.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("name").toString().localeAwareCompare(b.value("name").toString()) < 0;
        });
}

}  // namespace

QStringList ids(const QJsonObject& record) {
    QStringList out;
    const QString text = storedText(recordValues(record), "follow");
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString id = part.trimmed();
        if (!id.isEmpty() && !out.contains(id)) {
            out << id;
        }
    }
    return out;
}

QString summary(const QJsonObject& collection, const QStringList& ids, const QString& placeholder) {
    if (ids.isEmpty()) {
        return placeholder;
    }
    const QList<QJsonObject> sources = recordsOf(collection, "sources");
    const QList<QJsonObject> scenes = recordsOf(collection, "scenes");
    QStringList names;
    for (const QString& id : ids) {
        if (const QJsonObject* source = findById(sources, id)) {
            names << source->value("name").toString();
        } else if (const QJsonObject* scene = findById(scenes, id)) {
            names << t("%1 (whatever's showing)").arg(scene->value("name").toString());
        } else {
            names << t("Missing source");
        }
    }
    return names.join(QStringLiteral(", "));
}

QList<Entry> entries(const QJsonObject& collection, const QString& editedId,
                     const QStringList& followed) {
    QList<QJsonObject> sources;
    const QList<QJsonObject> allSources = recordsOf(collection, "sources");
    for (const QJsonObject& source : allSources) {
        if (source.value("id").toString() != editedId &&
            !source.value("type_id").toString().startsWith("tandra.audio_")) {
            sources << source;
        }
    }
    byName(sources);
    QList<QJsonObject> scenes = recordsOf(collection, "scenes");
    byName(scenes);
    QList<Entry> out;
    for (const QJsonObject& source : sources) {
        const QString id = source.value("id").toString();
        out << Entry{Entry::Kind::Node, id, source.value("name").toString(), followed.contains(id)};
    }
    for (const QString& id : followed) {
        if (findById(allSources, id) == nullptr && findById(scenes, id) == nullptr) {
            out << Entry{Entry::Kind::Node, id, t("Missing source"), true};
        }
    }
    if (!scenes.isEmpty()) {
        out << Entry{Entry::Kind::Heading, {}, t("Scenes"), false};
        for (const QJsonObject& scene : scenes) {
            const QString id = scene.value("id").toString();
            out << Entry{Entry::Kind::Node, id, scene.value("name").toString(),
                         followed.contains(id)};
        }
    }
    if (out.isEmpty()) {
        out << Entry{Entry::Kind::Nothing, {}, t("No sources with a picture yet"), false};
    }
    return out;
}

void fillMenu(QMenu* menu, const CoreClient& client, const QString& editedId,
              std::function<QStringList()> get, std::function<void(const QStringList&)> set) {
    menu->clear();
    const QStringList followed = get ? get() : QStringList();
    for (const Entry& entry : entries(client.readers().collection(), editedId, followed)) {
        QString text = entry.text;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (entry.kind == Entry::Kind::Heading) {
            menu->addSection(text);
            continue;
        }
        QAction* action = menu->addAction(text);
        if (entry.kind == Entry::Kind::Nothing) {
            action->setEnabled(false);
            continue;
        }
        action->setCheckable(true);
        action->setChecked(entry.checked);
        const QString id = entry.id;
        QObject::connect(action, &QAction::toggled, menu, [get, set, id](bool on) {
            QStringList now = get ? get() : QStringList();
            now.removeAll(id);
            if (on) {
                now << id;
            }
            if (set) {
                set(now);
            }
        });
    }
}

}  // namespace tandra::follow
