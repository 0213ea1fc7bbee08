#include "library/gallery/gallery_finding.h"

#include <QObject>

#include <algorithm>
#include <vector>

#include "library/gallery/gallery_rules.h"
#include "library/gallery/gallery_versions.h"

namespace tandra::gallery {

namespace {

struct CategoryWords {
    const char* key;
    const char* title;
    const char* blurb;
    const char* icon;
};

// The last row stands for every other key.
constexpr CategoryWords kCategories[] = {
    {"themes", QT_TRANSLATE_NOOP("QObject", "Themes"),
     QT_TRANSLATE_NOOP("QObject", "Every color, font and corner of Studio. A theme restyles reviewed extensions "
                                  "too, because they read the same tokens."),
     "palette"},
    {"plugins", QT_TRANSLATE_NOOP("QObject", "Plugins"),
     QT_TRANSLATE_NOOP("QObject", "New sources, filters, transitions and outputs, built on the Tandra plugin SDK."),
     "plug"},
    {"extensions", QT_TRANSLATE_NOOP("QObject", "Extensions"),
     QT_TRANSLATE_NOOP("QObject", "Docks and automation steps that live inside Studio and look like they were "
                                  "always there."),
     "puzzle"},
    {"overlays", QT_TRANSLATE_NOOP("QObject", "Overlays"),
     QT_TRANSLATE_NOOP("QObject", "Overlays, scenes and Dynamic Source packs to drop into any collection."),
     "layers"},
    {"presets", QT_TRANSLATE_NOOP("QObject", "Presets"),
     QT_TRANSLATE_NOOP("QObject", "Automations, transitions and source groups, ready to use."), "package"},
    {nullptr, QT_TRANSLATE_NOOP("QObject", "Discover"),
     QT_TRANSLATE_NOOP("QObject", "Themes, plugins, extensions and presets we've tried and approved."), "sparkles"},
};

const CategoryWords& wordsOf(const QString& key) {
    for (const CategoryWords& words : kCategories) {
        if (words.key == nullptr || key == QLatin1String(words.key)) {
            return words;
        }
    }
    return kCategories[std::size(kCategories) - 1];
}

QJsonArray matching(const GalleryFacts& facts, const auto& keep) {
    QJsonArray found;
    for (const QJsonValue& value : facts.index.value("items").toArray()) {
        if (keep(value.toObject())) {
            found.append(value);
        }
    }
    return hideBetaOnly(facts, found);
}

bool nameBefore(const QJsonObject& a, const QJsonObject& b) {
    return a.value("name").toString().toLower() < b.value("name").toString().toLower();
}

}  // namespace

QJsonObject itemById(const QJsonObject& index, const QString& id) {
    for (const QJsonValue& value : index.value("items").toArray()) {
        if (value.toObject().value("id").toString() == id) {
            return value.toObject();
        }
    }
    return {};
}

QJsonArray itemsInCategory(const GalleryFacts& facts, const QString& category) {
    return matching(facts, [&](const QJsonObject& item) { return item.value("category").toString() == category; });
}

QJsonArray itemsOfPublisher(const GalleryFacts& facts, const QJsonObject& publisher) {
    return matching(facts, [&](const QJsonObject& item) {
        return samePublisher(item.value("publisher").toObject(), publisher);
    });
}

bool samePublisher(const QJsonObject& a, const QJsonObject& b) {
    const bool firstA = a.value("first_party").toBool();
    const bool firstB = b.value("first_party").toBool();
    if (firstA || firstB) {
        return firstA && firstB;
    }
    const QString key = a.value("key").toString();
    return !key.isEmpty() && key.compare(b.value("key").toString(), Qt::CaseInsensitive) == 0;
}

QJsonArray hideBetaOnly(const GalleryFacts& facts, const QJsonArray& items) {
    if (facts.showBetas) {
        return items;
    }
    QJsonArray kept;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        const QJsonArray versions = item.value("versions").toArray();
        const bool betasOnly =
            !versions.isEmpty() && std::all_of(versions.begin(), versions.end(), [](const QJsonValue& version) {
                return versionIsBeta(version.toObject());
            });
        if (!betasOnly || !installedVersion(facts, item).isEmpty()) {
            kept.append(value);
        }
    }
    return kept;
}

QString categoryTitle(const QString& key) {
    return QObject::tr(wordsOf(key).title);
}

QString categoryBlurb(const QString& key) {
    return QObject::tr(wordsOf(key).blurb);
}

QString categoryIcon(const QString& key) {
    return QString::fromLatin1(wordsOf(key).icon);
}

QDate versionDate(const QJsonObject& item, bool oldest) {
    const QJsonArray versions = item.value("versions").toArray();
    if (versions.isEmpty()) {
        return {};
    }
    const QJsonValue version = oldest ? versions.last() : versions.first();
    return QDate::fromString(version.toObject().value("date").toString(), Qt::ISODate);
}

bool isNewItem(const QJsonObject& item, const QDate& today, int days) {
    const QDate first = versionDate(item, true);
    return first.isValid() && first <= today && first.daysTo(today) <= days;
}

GallerySort sortFromValue(int value) {
    return value == 1 ? GallerySort::NameAToZ : GallerySort::Newest;
}

QJsonArray sortedItems(const QJsonArray& items, GallerySort order) {
    std::vector<QJsonObject> list;
    list.reserve(items.size());
    for (const QJsonValue& value : items) {
        list.push_back(value.toObject());
    }
    std::stable_sort(list.begin(), list.end(), [order](const QJsonObject& a, const QJsonObject& b) {
        if (order == GallerySort::Newest) {
            const QDate da = versionDate(a, false);
            const QDate db = versionDate(b, false);
            if (da != db) {
                if (!da.isValid() || !db.isValid()) {
                    return da.isValid();
                }
                return da > db;
            }
        }
        return nameBefore(a, b);
    });
    QJsonArray sorted;
    for (const QJsonObject& item : list) {
        sorted.append(item);
    }
    return sorted;
}

}  // namespace tandra::gallery
