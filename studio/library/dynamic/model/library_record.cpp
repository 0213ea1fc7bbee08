#include "library/dynamic/model/library_record.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>

#include "library/dynamic/model/json_reads.h"

namespace tandra::dynlib {

namespace {

QString tx(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

bool isChangesByWord(const QString& word) {
    return word == QLatin1String("category") || word == QLatin1String("title") ||
           word == QLatin1String("date") || word == QLatin1String("time");
}

void addNames(QSet<QString>& names, const QJsonValue& records) {
    auto add = [&](const QJsonValue& record) {
        const QString name = record.toObject().value(QLatin1String("name")).toString();
        if (!name.isEmpty()) {
            names.insert(name.toCaseFolded());
        }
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

}  // namespace

QJsonObject readLibrary(const QJsonObject& dynamicSource) {
    QJsonObject library = dynamicSource.value(QLatin1String("props"))
                              .toObject()
                              .value(QLatin1String("values"))
                              .toObject()
                              .value(QLatin1String("library"))
                              .toObject()
                              .value(QLatin1String("v"))
                              .toObject();
    if (!library.value(QLatin1String("items")).isArray()) {
        library.insert(QLatin1String("items"), QJsonArray());
    }
    return library;
}

QString changesByOfRule(const QJsonObject& when) {
    const QString kind = textOf(when.value(QLatin1String("kind")));
    if (kind == QLatin1String("title")) {
        return QStringLiteral("title");
    }
    if (kind == QLatin1String("dates") || kind == QLatin1String("holiday")) {
        return QStringLiteral("date");
    }
    if (kind == QLatin1String("times")) {
        return QStringLiteral("time");
    }
    return QStringLiteral("category");
}

QString effectiveChangesBy(const QJsonObject& library) {
    const QString stored = textOf(library.value(QLatin1String("changes_by")));
    if (isChangesByWord(stored)) {
        return stored;
    }
    const QJsonArray items = library.value(QLatin1String("items")).toArray();
    if (items.isEmpty()) {
        return QStringLiteral("category");
    }
    return changesByOfRule(items.first().toObject().value(QLatin1String("when")).toObject());
}

QString layoutModeOf(const QJsonObject& library) {
    const QString word = effectiveChangesBy(library);
    return word == QLatin1String("date") || word == QLatin1String("time") ? QStringLiteral("year")
                                                                          : QStringLiteral("list");
}

QString kindLabel(const QString& word) {
    if (word == QLatin1String("title")) {
        return tx("Stream title");
    }
    if (word == QLatin1String("date")) {
        return tx("Date");
    }
    if (word == QLatin1String("time")) {
        return tx("Time of day");
    }
    return tx("Category");
}

QString onAirChange(const QJsonObject& library) {
    return textOf(library.value(QLatin1String("on_air_change"))) == QLatin1String("now")
               ? QStringLiteral("now")
               : QStringLiteral("next_scene");
}

QString itemDisplayName(const QString& itemName, const QString& libraryName) {
    const QString prefix = libraryName + QStringLiteral(": ");
    if (itemName.startsWith(prefix) && itemName.size() > prefix.size()) {
        return itemName.mid(prefix.size());
    }
    return itemName;
}

QString sourceValueText(const QJsonObject& source, const QString& key) {
    return source.value(QLatin1String("props"))
        .toObject()
        .value(QLatin1String("values"))
        .toObject()
        .value(key)
        .toObject()
        .value(QLatin1String("v"))
        .toString();
}

QString itemFile(const QJsonObject& source) {
    return sourceValueText(source, QStringLiteral("file"));
}

QString itemFit(const QJsonObject& source) {
    const QString fit = sourceValueText(source, QStringLiteral("dynamic_fit"));
    return fit == QLatin1String("fill") || fit == QLatin1String("stretch")
               ? fit
               : QStringLiteral("inside");
}

QString itemAlign(const QJsonObject& source) {
    const QString align = sourceValueText(source, QStringLiteral("dynamic_align"));
    return align == QLatin1String("left") || align == QLatin1String("right")
               ? align
               : QStringLiteral("center");
}

QString shownItem(const QJsonObject& dynamicSource) {
    return sourceValueText(dynamicSource, QStringLiteral("source"));
}

QStringList itemIds(const QJsonObject& library) {
    QStringList ids;
    for (const QJsonValue& item : library.value(QLatin1String("items")).toArray()) {
        ids << item.toObject().value(QLatin1String("source")).toString();
    }
    return ids;
}

QString fallbackOf(const QJsonObject& library) {
    return textOf(library.value(QLatin1String("fallback")));
}

bool fallbackIsOwnPicture(const QJsonObject& library) {
    const QString fallback = fallbackOf(library);
    return !fallback.isEmpty() && !itemIds(library).contains(fallback);
}

QJsonObject itemWhen(const QJsonObject& library, const QString& source) {
    QJsonObject when;
    for (const QJsonValue& value : library.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = value.toObject();
        if (item.value(QLatin1String("source")).toString() == source) {
            when = item.value(QLatin1String("when")).toObject();
        }
    }
    return when;
}

QJsonArray reorderedItems(const QJsonArray& items, const QStringList& ids) {
    QHash<QString, QJsonObject> bySource;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        bySource.insert(item.value(QLatin1String("source")).toString(), item);
    }
    QJsonArray ordered;
    for (const QString& id : ids) {
        const auto found = bySource.find(id);
        if (found != bySource.end()) {
            ordered.append(*found);
            bySource.erase(found);
        }
    }
    for (const QJsonValue& value : items) {
        const QString source = value.toObject().value(QLatin1String("source")).toString();
        const auto found = bySource.find(source);
        if (found != bySource.end()) {
            ordered.append(*found);
            bySource.erase(found);
        }
    }
    return ordered;
}

QJsonArray itemsWithWhen(const QJsonArray& items, const QString& source, const QJsonObject& when) {
    QJsonArray changed;
    for (const QJsonValue& value : items) {
        QJsonObject item = value.toObject();
        if (item.value(QLatin1String("source")).toString() == source) {
            item.insert(QLatin1String("when"), when);
        }
        changed.append(item);
    }
    return changed;
}

QSet<QString> usedNames(const QJsonObject& collection) {
    QSet<QString> names;
    addNames(names, collection.value(QLatin1String("sources")));
    addNames(names, collection.value(QLatin1String("scenes")));
    return names;
}

QString uniqueItemName(QSet<QString>& taken, const QString& wanted) {
    QString name = wanted;
    for (int counter = 2; taken.contains(name.toCaseFolded()); ++counter) {
        name = QStringLiteral("%1 %2").arg(wanted).arg(counter);
    }
    taken.insert(name.toCaseFolded());
    return name;
}

QString defaultItemName(const QJsonObject& when, const QString& file) {
    const QString kind = textOf(when.value(QLatin1String("kind")));
    if (kind == QLatin1String("category")) {
        const QJsonValue name = when.value(QLatin1String("name"));
        const QString text =
            name.isString() ? name.toString() : textOf(when.value(QLatin1String("slug")));
        if (!text.isEmpty()) {
            return text;
        }
    } else if (kind == QLatin1String("title")) {
        const QJsonArray phrases = when.value(QLatin1String("phrases")).toArray();
        const QString first = phrases.isEmpty() ? QString() : textOf(phrases.first()).trimmed();
        if (!first.isEmpty()) {
            return first;
        }
    }
    return QFileInfo(file).completeBaseName();
}

}  // namespace tandra::dynlib
