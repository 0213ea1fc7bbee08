#pragma once
// The gallery's one search over its listing pages: free text over an item's texts and, for a
// theme, the names of its accent colour; a light or dark filter for themes; the two orders.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tandra::gallery {

struct GallerySearch {
    QString text;         // as typed, not trimmed
    int themeFilter = 0;  // 0 none, 1 light themes, 2 dark themes
    int sortOrder = 0;    // 0 "Newest", 1 "Name A-Z"
};

// Some text to look for, a theme filter or an order other than "Newest".
bool searchActive(const GallerySearch& search);

// Name, publisher's name, summary, description and tags, joined by spaces and lower-cased.
QString searchableText(const QJsonObject& item);
// The trimmed, lower-cased query in the item's texts, or a colour word in the query or the query in
// a colour word; an empty query matches everything.
bool matchesSearch(const QJsonObject& item, const QString& query, const QStringList& colourWords);
// Filter 0 keeps everything; any other keeps only themes of that appearance.
bool matchesAppearance(const QJsonObject& item, int themeFilter);
// The items that pass both tests, in the search's order; `colourWordsOf` gives a theme's words.
QJsonArray filteredItems(const QJsonArray& items, const GallerySearch& search,
                         const std::function<QStringList(const QJsonObject&)>& colourWordsOf);

// The colour's one word ("gray" below 0.12 saturation, else by hue), empty when invalid.
QString colourName(const QColor& colour);
// The name, with "magenta" after "pink" and "violet" after "purple".
QStringList colourWords(const QColor& colour);

}  // namespace tandra::gallery
