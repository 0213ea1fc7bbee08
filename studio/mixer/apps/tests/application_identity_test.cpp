// Identities of applications: matching, keys, a chosen file, and the known groups.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include "mixer/apps/application_identity.h"

namespace tandra {
namespace {

QJsonObject app(const QString& executable, const QJsonValue& bundle = QJsonValue::Null) {
    return {{"executable", executable}, {"bundle_id", bundle}, {"name", "Some name"}};
}

TEST(ApplicationIdentity, BundleIdsDecideWhenBothHaveOne) {
    EXPECT_FALSE(sameApplication(app("/usr/bin/player", "PlayerApp"),
                                 app("/usr/bin/player", "playerapp")));
    EXPECT_TRUE(sameApplication(app("/a", "x"), app("/b", "x")));
    // Only one side has a bundle id: the executables decide.
    EXPECT_TRUE(sameApplication(app("/usr/bin/player", "x"), app("/usr/bin/player")));
    EXPECT_FALSE(sameApplication(app("", "x"), app("/usr/bin/player")));
    EXPECT_FALSE(sameApplication(QJsonObject{}, QJsonObject{}));
}

TEST(ApplicationIdentity, ExecutablesCompareByTheirPlatformsRules) {
    EXPECT_TRUE(sameApplication(app("C:\\Program Files\\App\\app.exe"),
                                app("c:/program files/app/APP.EXE")));
    EXPECT_FALSE(sameApplication(app("/usr/bin/App"), app("/usr/bin/app")));
    EXPECT_TRUE(sameApplication(app("app.exe"), app("D:/Games/App.exe")));
    EXPECT_TRUE(sameApplication(app("tone-game"), app("/opt/games/tone-game")));
}

TEST(ApplicationIdentity, KeysNameTheBundleThenTheFile) {
    EXPECT_EQ(applicationMatchKeys(app("C:/A/B.exe", "x")), (QStringList{"b:x", "f:b.exe"}));
    EXPECT_TRUE(applicationMatchKeys(app("")).isEmpty());
    EXPECT_EQ(applicationKey(app("C:\\Apps\\Tool.EXE")), "x:c:/apps/tool.exe");
    EXPECT_EQ(applicationKey(app("/opt/Tool/tool")), "x:/opt/Tool/tool");
    EXPECT_EQ(applicationKey(app("/x", "id")), "b:id");
    EXPECT_TRUE(looksLikeWindowsPath("\\\\server\\share"));
    EXPECT_FALSE(looksLikeWindowsPath("/usr/bin/x"));
    EXPECT_EQ(fileNamePart("C:/a\\b/c.exe"), "c.exe");
}

TEST(ApplicationIdentity, AChosenProgramMatchesByItsFileName) {
    const QJsonObject chosen = identityFromFile("C:/Apps/Discord.exe");
    EXPECT_EQ(chosen.value("executable").toString(), "Discord.exe");
    EXPECT_TRUE(chosen.value("bundle_id").isNull());
    EXPECT_EQ(chosen.value("name").toString(), "Discord");
    EXPECT_EQ(knownApplicationGroup(chosen), "Voice chat");
    EXPECT_EQ(knownApplicationGroup(app("/usr/lib/firefox/firefox")), "Browser");
    EXPECT_EQ(knownApplicationGroup(app("/usr/share/applications/firefox.desktop")), "");
}

TEST(ApplicationIdentity, ADesktopEntryNamesItselfFromItsOwnGroupOnly) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString named = folder.filePath("player.desktop");
    QFile file(named);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName= Tone Player \nName=Other\n");
    file.close();
    EXPECT_EQ(identityFromFile(named).value("name").toString(), "Tone Player");
    EXPECT_EQ(identityFromFile(named).value("executable").toString(), named);

    const QString unnamed = folder.filePath("odd.player.desktop");
    QFile other(unnamed);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Action New]\nName=New window\n[Desktop Entry]\nExec=player\n");
    other.close();
    EXPECT_EQ(identityFromFile(unnamed).value("name").toString(), "odd.player");
    EXPECT_EQ(identityFromFile(folder.filePath("missing.desktop")).value("name").toString(),
              "missing");
}

}  // namespace
}  // namespace tandra
