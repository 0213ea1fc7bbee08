#include "library/gallery/gallery_search.h"

#include "library/gallery/gallery_finding.h"

namespace tandra::gallery {

bool searchActive(const GallerySearch& search) {
    return !search.text.trimmed().isEmpty() || search.themeFilter != 0 || search.sortOrder != 0;
}

QString searchableText(const QJsonObject& item) {
    QStringList parts{item.value("name").toString(), item.value("publisher").toObject().value("name").toString(),
                      item.value("summary").toString(), item.value("description").toString()};
    for (const QJsonValue& tag : item.value("tags").toArray()) {
        parts.append(tag.toString());
    }
    return parts.join(QLatin1Char(' ')).toLower();
}

bool matchesSearch(const QJsonObject& item, const QString& query, const QStringList& colourWords) {
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty() || searchableText(item).contains(wanted)) {
        return true;
    }
    for (const QString& word : colourWords) {
        if (word.contains(wanted) || wanted.contains(word)) {
            return true;
        }
    }
    return false;
}

bool matchesAppearance(const QJsonObject& item, int themeFilter) {
    if (themeFilter == 0) {
        return true;
    }
    const QJsonObject theme = item.value("theme").toObject();
    return !theme.isEmpty() &&
           theme.value("appearance").toString() == (themeFilter == 1 ? QLatin1String("light") : QLatin1String("dark"));
}

QJsonArray filteredItems(const QJsonArray& items, const GallerySearch& search,
                         const std::function<QStringList(const QJsonObject&)>& colourWordsOf) {
    const QString query = search.text.trimmed().toLower();
    QJsonArray kept;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (!query.isEmpty() && !searchableText(item).contains(query) &&
            !matchesSearch(item, query, colourWordsOf ? colourWordsOf(item) : QStringList())) {
            continue;
        }
        if (matchesAppearance(item, search.themeFilter)) {
            kept.append(item);
        }
    }
    return sortedItems(kept, sortFromValue(search.sortOrder));
}

QString colourName(const QColor& colour) {
    if (!colour.isValid()) {
        return {};
    }
    if (colour.hsvSaturationF() < 0.12f) {
        return QStringLiteral("gray");
    }
    const double hue = colour.hslHueF() * 360.0;
    const struct {
        double below;
        const char* name;
    } bands[] = {{0, "gray"},    {15, "red"},   {45, "orange"},  {65, "yellow"}, {160, "green"},
                 {200, "teal"},  {255, "blue"}, {285, "purple"}, {335, "pink"}};
    for (const auto& band : bands) {
        if (hue < band.below) {
            return QString::fromLatin1(band.name);
        }
    }
    return QStringLiteral("red");
}

QStringList colourWords(const QColor& colour) {
    const QString name = colourName(colour);
    if (name.isEmpty()) {
        return {};
    }
    QStringList words{name};
    if (name == QLatin1String("pink")) {
        words.append(QStringLiteral("magenta"));
    } else if (name == QLatin1String("purple")) {
        words.append(QStringLiteral("violet"));
    }
    return words;
}

}  // namespace tandra::gallery
