#pragma once
// Finding the gallery index's items (by id, category and publisher), the categories' words, the
// dates of an item's releases and the two orders of an item list.

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra::gallery {

struct GalleryFacts;

// The first item of the index with that id; {} when none has it.
QJsonObject itemById(const QJsonObject& index, const QString& id);
// The items of the category (exact key), in index order, beta-only ones dropped as hideBetaOnly does.
QJsonArray itemsInCategory(const GalleryFacts& facts, const QString& category);
QJsonArray itemsOfPublisher(const GalleryFacts& facts, const QJsonObject& publisher);
// First-party references match each other only; keyed creators match by key, ignoring case.
bool samePublisher(const QJsonObject& a, const QJsonObject& b);
// Drops, with betas off, the items not installed whose every release is a beta.
QJsonArray hideBetaOnly(const GalleryFacts& facts, const QJsonArray& items);

// The category's title, description and themed icon name; an unknown key is "Discover"'s.
QString categoryTitle(const QString& key);
QString categoryBlurb(const QString& key);
QString categoryIcon(const QString& key);

// The date of the newest release (of the oldest with `oldest`); invalid when there is none.
QDate versionDate(const QJsonObject& item, bool oldest);
// The oldest release is dated between `days` days before `today` and today.
bool isNewItem(const QJsonObject& item, const QDate& today, int days);

enum class GallerySort { Newest = 0, NameAToZ = 1 };
// A stable sort: equal items keep their index order. Any value other than 1 is "Newest".
GallerySort sortFromValue(int value);
QJsonArray sortedItems(const QJsonArray& items, GallerySort order);

}  // namespace tandra::gallery
