// The gallery's search over its items and theme colours, its light and dark filter, and its texts
// for sizes and dates.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QLocale>

#include "library/gallery/gallery_search.h"
#include "library/gallery/gallery_texts.h"

namespace tandra::gallery {
namespace {

QJsonObject theme(const QString& id, const QString& appearance, const QString& name = {}) {
    return {{"id", id},
            {"name", name.isEmpty() ? id : name},
            {"category", "themes"},
            {"theme", QJsonObject{{"id", id}, {"appearance", appearance}}}};
}

QStringList idsOf(const QJsonArray& items) {
    QStringList ids;
    for (const QJsonValue& value : items) {
        ids.append(value.toObject().value("id").toString());
    }
    return ids;
}

TEST(GallerySearch, TextsAndAccentColoursAreSearchedAndThemesFilteredByAppearance) {
    const QJsonObject plugin{{"id", "meter"},
                             {"name", "Meter"},
                             {"category", "plugins"},
                             {"publisher", QJsonObject{{"name", "Bluebird Labs"}}},
                             {"tags", QJsonArray{"audio", 7}}};
    const QJsonObject ocean = theme("ocean", "dark");
    const QJsonObject sunrise = theme("sunrise", "light");
    QJsonObject described = theme("night", "dark");
    described.insert("description", "A dark blue look");
    const QJsonArray items{plugin, ocean, sunrise, described};
    const auto colours = [](const QJsonObject& item) {
        const QString id = item.value("id").toString();
        return id == "ocean" ? QStringList{"blue"} : (id == "sunrise" ? QStringList{"orange"} : QStringList{});
    };
    const struct {
        GallerySearch search;
        QStringList ids;
    } cases[] = {
        {{"  Blue ", 0, 0}, {"meter", "night", "ocean"}},
        {{"dark blue theme", 0, 0}, {"ocean"}},
        {{"b", 0, 0}, {"meter", "night", "ocean"}},
        {{"blue dark", 0, 0}, {"ocean"}},  // the colour word is in the query; "dark blue" in a text is not
        {{"", 1, 0}, {"sunrise"}},
        {{"", 2, 0}, {"night", "ocean"}},
        {{"audio", 1, 0}, {}},
        {{"", 0, 1}, {"meter", "night", "ocean", "sunrise"}},  // undated: by name in either order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search.text.toStdString() + " filter " + std::to_string(c.search.themeFilter));
        EXPECT_EQ(idsOf(filteredItems(items, c.search, colours)), c.ids);
    }
    EXPECT_EQ(searchableText(plugin), "meter bluebird labs   audio ");
    EXPECT_FALSE(searchActive({"  ", 0, 0}));
    EXPECT_TRUE(searchActive({"", 0, 1}));
}

TEST(GallerySearch, AnAccentColourIsNamedByItsHue) {
    const struct {
        QColor colour;
        QStringList words;
    } cases[] = {
        {QColor(255, 0, 0), {"red"}},
        {QColor(Qt::magenta), {"pink", "magenta"}},
        {QColor::fromHsv(270, 200, 200), {"purple", "violet"}},
        {QColor(128, 128, 130), {"gray"}},
        {QColor::fromHsv(220, 255, 255), {"blue"}},
        {QColor::fromHsv(340, 255, 255), {"red"}},
        {QColor(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour.name().toStdString());
        EXPECT_EQ(colourWords(c.colour), c.words);
    }
}

TEST(GalleryTexts, SizesAndDatesReadAsThePagesShowThem) {
    const struct {
        double bytes;
        const char* text;
    } sizes[] = {
        {0, "0 bytes"},       {1023.9, "1023 bytes"}, {1024, "1 KB"},         {1535, "1 KB"},
        {1536, "2 KB"},       {1048575, "1024 KB"},   {1048576, "1.0 MB"},    {1572864, "1.5 MB"},
        {10485759, "10.0 MB"}, {10485760, "10 MB"},    {16252928, "16 MB"},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(bundleSizeText(c.bytes), c.text);
    }
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(pluginruntime::sizeText(0), "size not listed");
    EXPECT_EQ(pluginruntime::sizeText(-5), "size not listed");
    EXPECT_EQ(pluginruntime::sizeText(1536), "1.5 kB");
    EXPECT_EQ(releaseDateText("2026-03-07T10:00:00Z"), "March 7, 2026");
    EXPECT_EQ(releaseDateText("soon"), "soon");
    EXPECT_EQ(releaseDateText(""), "");
}

}  // namespace
}  // namespace tandra::gallery
