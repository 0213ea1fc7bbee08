#pragma once
// A dynamic source's library as the windows read and rewrite it: the record in the source's
// "library" value ({"items": [{"source", "when"}], "fallback", "on_air_change", "changes_by",
// and whatever else the core keeps, carried unchanged}), the values derived from it, and the
// names of new items.

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tandra::dynlib {

// "props" → "values" → "library" → "v" as an object; "items" is an array even when it was not.
QJsonObject readLibrary(const QJsonObject& dynamicSource);
// "category", "title", "date" or "time": the stored word, else the first item's rule's, else
// "category".
QString effectiveChangesBy(const QJsonObject& library);
QString changesByOfRule(const QJsonObject& when);
// "list" for category and title libraries, "year" for date and time ones.
QString layoutModeOf(const QJsonObject& library);
// The translated label of a changes-by word ("Stream title", "Date", "Time of day", "Category").
QString kindLabel(const QString& word);
// "now" or "next_scene" (the default).
QString onAirChange(const QJsonObject& library);

// The item's name without the "<library name>: " prefix (case-sensitive, and only when longer).
QString itemDisplayName(const QString& itemName, const QString& libraryName);
QString sourceValueText(const QJsonObject& source, const QString& key);
QString itemFile(const QJsonObject& source);
// "inside", "fill" or "stretch"; anything else reads "inside".
QString itemFit(const QJsonObject& source);
// "left", "center" or "right"; anything else reads "center".
QString itemAlign(const QJsonObject& source);
// The item source the dynamic source shows now; empty when nothing.
QString shownItem(const QJsonObject& dynamicSource);

// The items' sources in order.
QStringList itemIds(const QJsonObject& library);
QString fallbackOf(const QJsonObject& library);
// The fallback is a picture of the library's own: set, and no item's source.
bool fallbackIsOwnPicture(const QJsonObject& library);
// The rule of the (last) item with this source; {} when there is none.
QJsonObject itemWhen(const QJsonObject& library, const QString& source);
// The items in the order the ids give (unknown or repeated ids add nothing), then every item
// the ids left out, in its old order.
QJsonArray reorderedItems(const QJsonArray& items, const QStringList& ids);
// Every item of `source` with `when` as its rule.
QJsonArray itemsWithWhen(const QJsonArray& items, const QString& source, const QJsonObject& when);

// The case-folded names of every source and scene of the collection.
QSet<QString> usedNames(const QJsonObject& collection);
// The wanted name, else "<wanted> 2", "<wanted> 3"… the first not in the set, which then holds it.
QString uniqueItemName(QSet<QString>& taken, const QString& wanted);
// A category rule's name (or slug), a title rule's first phrase, else the file's base name.
QString defaultItemName(const QJsonObject& when, const QString& file);

}  // namespace tandra::dynlib
