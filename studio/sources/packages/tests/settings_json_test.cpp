// Settings a package brings: only the groups a profile may hold are written, in their types.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include "sources/packages/settings_json.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

TEST(SettingsJson, APackageWritesOnlyTheGroupsAProfileHolds) {
    const struct {
        const char* key;
        bool allowed;
    } cases[] = {
        {"video/fps", true},          {"recording/encoder", true}, {"audio/on", true},
        {"collection/current", false}, {"account/token", false},    {"eula/accepted", false},
        {"destinations/list", false},  {"window/geometry", false},  {"fps", false},
        {"video/../account/x", false}, {"/video/fps", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packageMayWrite(c.key), c.allowed) << c.key;
    }
}

TEST(SettingsJson, ValuesAreStoredInTheirTypes) {
    QTemporaryDir folder;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    QSettings().clear();
    QSettings().setValue("collection/current", "/mine");
    const QStringList leftOut = applySettingsJson({{"video/fps", 30.0},
                                                   {"video/ratio", 0.5},
                                                   {"audio/on", true},
                                                   {"mixer/order", QJsonArray{"a", 2}},
                                                   {"preview/grid", QJsonObject{{"x", 1}}},
                                                   {"stream/name", "Night"},
                                                   {"stream/gone", QJsonValue::Null},
                                                   {"collection/current", "/theirs"}});
    EXPECT_EQ(leftOut, QStringList{"collection/current"});
    QSettings settings;
    EXPECT_EQ(settings.value("video/fps").typeId(), QMetaType::LongLong);
    EXPECT_EQ(settings.value("video/fps").toLongLong(), 30);
    EXPECT_DOUBLE_EQ(settings.value("video/ratio").toDouble(), 0.5);
    EXPECT_EQ(settings.value("mixer/order").toStringList(), (QStringList{"a", ""}));
    EXPECT_EQ(settings.value("preview/grid").toByteArray(), QByteArray(R"({"x":1})"));
    EXPECT_FALSE(settings.contains("stream/gone"));
    EXPECT_EQ(settings.value("collection/current").toString(), QStringLiteral("/mine"));
    settings.clear();
}

}  // namespace
}  // namespace tandra
