// Package kinds, sizes, the settings snapshot, and the channel when the core has no package entry.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include "ffi/tandra_core.h"
#include "sources/packages/package_channel.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

TEST(PackageChannel, SizesReadAsAPersonWouldSayThem) {
    const struct {
        double bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1536, "2 KB"},
        {5.0 * 1048576 + 1, "5.0 MB"},
        {15.5 * 1048576, "16 MB"},
        {3.0 * 1073741824, "3.0 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    }
}

TEST(PackageChannel, EachKindHasItsNameAndButton) {
    const struct {
        const char* kind;
        const char* name;
        const char* action;
    } cases[] = {
        {"tandra.scenes", "Scene collection", "Import"},
        {"tandra.profile", "Settings profile", "Apply settings"},
        {"tandra.theme", "Theme", "Install"},
        {"tandra.preset", "Preset", "Add to collection"},
        {"tandra.backup", "Backup", "Restore"},
        {"tandra.plugin", "Plugin", "Install"},
        {"tandra.robot", "tandra.robot", "Import"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packageKindName(c.kind), QString::fromUtf8(c.name));
        EXPECT_EQ(packageActionLabel(c.kind), QString::fromUtf8(c.action));
    }
    EXPECT_FALSE(defaultPackageFolder().isEmpty());
}

TEST(PackageChannel, TheSettingsBecomeOneFlatObject) {
    QTemporaryDir folder;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    {
        QSettings settings;
        settings.clear();
        settings.setValue("video/fps", 60);
        settings.setValue("audio/on", true);
        settings.setValue("names/list", QStringList{"a", "b"});
        settings.setValue("blob", QByteArray("bytes"));
        settings.setValue("ratio", 0.5);
    }
    const QJsonObject snapshot = settingsSnapshot();
    // An INI store gives its values back as texts unless they were lists.
    EXPECT_TRUE(snapshot.contains("video/fps"));
    EXPECT_EQ(snapshot.value("names/list").toArray(), (QJsonArray{"a", "b"}));
    EXPECT_EQ(snapshot.size(), 5);
    QSettings().clear();
}

TEST(PackageChannel, RequestsReachTheCoresPackageEntryUnlessAStandInTakesThem) {
    ASSERT_TRUE(packagesAvailable());
    // The core's own answers, as its entry writes them.
    EXPECT_EQ(coreBundleRequest(nullptr, {{"op", "inspect"}, {"path", ""}}),
              (QJsonObject{{"error", "no path given"}}));
    EXPECT_EQ(coreBundleRequest(nullptr, {{"op", "export_scenes"}, {"path", "/tmp/x.tandrascenes"}}),
              (QJsonObject{{"error", "no collection is open"}}));
    QJsonObject seen;
    setPackageChannel([&](TandraCore*, const QJsonObject& request) {
        seen = request;
        return QJsonObject{{"ok", true}};
    });
    EXPECT_EQ(coreBundleRequest(nullptr, {{"op", "inspect"}}).value("ok"), QJsonValue(true));
    EXPECT_EQ(seen.value("op").toString(), QStringLiteral("inspect"));
    setPackageChannel({});
}

}  // namespace
}  // namespace tandra
