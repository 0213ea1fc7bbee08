// The gallery's plug-in updates as a table: an installed plug-in counts when the gallery's newest
// version of it is higher; other categories, unknown plug-ins, unreadable versions and older or
// equal versions don't; the core's own gallery answers with an index or none.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "settings/plugin_update_count.h"

namespace tandra {
namespace {

QJsonObject item(const QString& id, const QString& category, const QStringList& versions) {
    QJsonArray list;
    for (const QString& one : versions) {
        list.append(QJsonObject{{"version", one}});
    }
    return QJsonObject{{"id", id}, {"category", category}, {"versions", list}};
}

TEST(PluginUpdateCount, NewerVersionsOfInstalledPlugins) {
    const QJsonObject index{{"items", QJsonArray{
        item("org.a", "plugins", {"1.2.0", "1.1.0"}),
        item("org.b", "plugins", {"2.0.0"}),
        item("org.c", "themes", {"9.0.0"}),
        item("org.d", "plugins", {"v3.1"}),
        item("org.e", "plugins", {"not a version"}),
        item("org.f", "plugins", {}),
    }}};
    struct Row {
        const char* id;
        const char* version;
        int counted;
    };
    const Row rows[] = {
        {"org.a", "1.1.0", 1},       // newer in the gallery
        {"org.a", "1.2.0", 0},       // the same
        {"org.a", "1.10.0", 0},      // newer here, read as numbers
        {"org.b", "1.9.9", 1},
        {"org.c", "1.0.0", 0},       // a theme, not a plug-in
        {"org.d", "3.0.9", 1},       // a leading "v" reads as the number
        {"org.e", "0.1.0", 0},       // the gallery's version can't be read
        {"org.f", "0.1.0", 0},       // no versions listed
        {"org.zz", "0.1.0", 0},      // not in the gallery
        {"org.b", "", 0},            // the installed version can't be read
    };
    for (const Row& row : rows) {
        const QJsonArray installed{QJsonObject{{"id", row.id}, {"version", row.version}}};
        EXPECT_EQ(gallery::pluginUpdateCount(index, installed), row.counted) << row.id << " " << row.version;
    }
    const QJsonArray two{QJsonObject{{"id", "org.a"}, {"version", "1.0"}},
                         QJsonObject{{"id", "org.b"}, {"version", "1.0"}}};
    EXPECT_EQ(gallery::pluginUpdateCount(index, two), 2);
    EXPECT_EQ(gallery::pluginUpdateCount({}, two), 0);
}

TEST(PluginUpdateCount, TheCoresGalleryAnswersWithAnIndexOrNone) {
    // A core without a gallery service answers neither request with an index: nothing counts.
    const QJsonObject index = gallery::loadIndex();
    if (index.isEmpty()) {
        EXPECT_EQ(gallery::pluginUpdateCount(index, gallery::installedPlugins()), 0);
    } else {
        EXPECT_TRUE(index.value("items").isArray());
    }
}

}  // namespace
}  // namespace tandra
