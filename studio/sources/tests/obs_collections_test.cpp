// Reading OBS's scene collection files: what is listed, counted and marked, and the rows' texts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "sources/collection_summaries.h"
#include "sources/obs_collections.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

class ObsCollectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        obs_ = root_.filePath("obs-studio");
        scenes_ = obs_ + "/basic/scenes";
        QDir().mkpath(scenes_);
    }
    QString scene(const QString& file, const QByteArray& bytes) {
        const QString path = scenes_ + "/" + file;
        writeFile(path, bytes);
        return path;
    }
    QStringList names(const QList<ObsCollectionEntry>& entries) {
        QStringList out;
        for (const ObsCollectionEntry& entry : entries) {
            out << entry.name;
        }
        return out;
    }

    QTemporaryDir root_;
    QString obs_, scenes_;
};

TEST_F(ObsCollectionsTest, OnlyFilesWithASourcesArrayAreListed) {
    scene("array.json", "[1,2]");
    scene("nosources.json", R"({"name":"No sources"})");
    scene("object.json", R"({"name":"Object","sources":{}})");
    scene("broken.json", "not json");
    scene("notes.txt", R"({"sources":[]})");
    QDir().mkpath(scenes_ + "/folder.json");
    scene("good.json", R"({"name":"Good","sources":[]})");
    EXPECT_EQ(names(scanObsCollections(scenes_, obs_)), QStringList{"Good"});
    EXPECT_TRUE(scanObsCollections(root_.filePath("absent"), obs_).isEmpty());
}

TEST_F(ObsCollectionsTest, ScenesAndSourcesAreCountedApart) {
    struct Row {
        QByteArray sources;
        qint32 scenes, others;
    };
    const Row rows[] = {
        {R"([{"id":"scene"},{"id":"scene"},{"id":"group"},{"id":"image"},{},3])", 2, 3},
        {R"([{"id":"scene"},{"id":"group"},{"id":"Scene"}])", 1, 1},
        {"[]", 0, 0},
    };
    for (const Row& row : rows) {
        const QString path = scene("count.json", R"({"name":"C","sources":)" + row.sources + "}");
        const auto entries = scanObsCollections(scenes_, obs_);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].sceneCount, row.scenes) << row.sources.toStdString();
        EXPECT_EQ(entries[0].sourceCount, row.others) << row.sources.toStdString();
        QFile::remove(path);
    }
}

TEST_F(ObsCollectionsTest, NamesComeFromTheFileOrItsBaseName) {
    scene("No name.v2.json", R"({"sources":[]})");
    scene("Number.json", R"({"name":5,"sources":[]})");
    scene("Empty.json", R"({"name":"","sources":[]})");
    QStringList found = names(scanObsCollections(scenes_, obs_));
    found.sort();
    EXPECT_EQ(found, (QStringList{"", "No name.v2", "Number"}));
}

TEST_F(ObsCollectionsTest, SharedNamesShowTheirFileNameOnTheFirstLine) {
    scene("Stream.json", R"({"name":"Main","sources":[]})");
    scene("Backup.json", R"({"name":"main","sources":[]})");
    const auto entries = scanObsCollections(scenes_, obs_);
    ASSERT_EQ(entries.size(), 2);
    for (const ObsCollectionEntry& entry : entries) {
        EXPECT_TRUE(entry.nameShared);
        const QStringList lines = obsCollectionRowText(entry, QDateTime::currentDateTime())
                                      .split('\n');
        EXPECT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], entry.name + QString::fromUtf8(" \u00b7 ") + entry.fileName);
    }
}

TEST_F(ObsCollectionsTest, UserIniNamesTheOpenFileIgnoringCase) {
    scene("Untitled.json", R"({"name":"Untitled","sources":[]})");
    scene("Other.json", R"({"name":"Other","sources":[]})");
    setModified(scenes_ + "/Untitled.json", QDateTime::currentDateTime().addDays(-2));
    writeFile(obs_ + "/user.ini", "[Basic]\nSceneCollectionFile=untitled\nSceneCollection=Other\n");
    const auto entries = scanObsCollections(scenes_, obs_);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, "Untitled");
    EXPECT_TRUE(entries[0].activeInObs);
    EXPECT_FALSE(entries[1].activeInObs);
}

TEST_F(ObsCollectionsTest, AFileValueMatchingNothingStillWinsOverTheName) {
    scene("Main.json", R"({"name":"Main","sources":[]})");
    writeFile(obs_ + "/user.ini", "[Basic]\nSceneCollectionFile=gone\nSceneCollection=Main\n");
    const auto entries = scanObsCollections(scenes_, obs_);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_FALSE(entries[0].activeInObs);
}

TEST_F(ObsCollectionsTest, WithoutUserIniValuesGlobalIniNamesTheCollection) {
    scene("a.json", R"({"name":"Main","sources":[]})");
    scene("b.json", R"({"name":"Main","sources":[]})");
    scene("c.json", R"({"name":"main","sources":[]})");
    setModified(scenes_ + "/c.json", QDateTime::currentDateTime().addSecs(60));
    writeFile(obs_ + "/user.ini", "[General]\nLanguage=en\n");
    writeFile(obs_ + "/global.ini", "[Basic]\nSceneCollection=Main\n");
    const auto entries = scanObsCollections(scenes_, obs_);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].activeInObs);
    EXPECT_TRUE(entries[1].activeInObs);
    EXPECT_EQ(entries[2].fileName, "c.json");
    EXPECT_FALSE(entries[2].activeInObs);
}

TEST_F(ObsCollectionsTest, TheOthersFollowNewestFirst) {
    const QDateTime now = QDateTime::currentDateTime();
    scene("old.json", R"({"name":"Old","sources":[]})");
    scene("new.json", R"({"name":"New","sources":[]})");
    scene("mid.json", R"({"name":"Mid","sources":[]})");
    setModified(scenes_ + "/old.json", now.addDays(-3));
    setModified(scenes_ + "/mid.json", now.addDays(-2));
    setModified(scenes_ + "/new.json", now.addDays(-1));
    EXPECT_EQ(names(scanObsCollections(scenes_, obs_)), (QStringList{"New", "Mid", "Old"}));
}

TEST_F(ObsCollectionsTest, AnEarlierImportIsKnownByItsDigestAndItsPlace) {
    const QString path = scene("Untitled.json", R"({"name":"Untitled","sources":[{"id":"scene"}]})");
    CollectionSummary studio;
    studio.name = "My show";
    studio.importedPath = QFileInfo(path).absoluteFilePath();
    studio.importedSha256 = sha256OfFile(path);

    auto entries = scanObsCollections(scenes_, obs_);
    markImportedBefore(entries, {studio});
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(obsCollectionRowText(entries[0], QDateTime::currentDateTime()).split('\n').at(2),
              "Untitled.json \u00b7 Already in Studio as \"My show\"");

    // Renamed without a change: still known by its digest.
    ASSERT_TRUE(QFile::rename(path, scenes_ + "/Renamed.json"));
    entries = scanObsCollections(scenes_, obs_);
    markImportedBefore(entries, {studio});
    EXPECT_EQ(entries[0].studioName, "My show");
    EXPECT_FALSE(entries[0].changedSinceImport);
    ASSERT_TRUE(QFile::rename(scenes_ + "/Renamed.json", path));

    // Changed in place: known by its path, and said to have changed.
    scene("Untitled.json", R"({"name":"Untitled","sources":[{"id":"scene"},{"id":"image"}]})");
    entries = scanObsCollections(scenes_, obs_);
    markImportedBefore(entries, {studio});
    EXPECT_TRUE(entries[0].changedSinceImport);
    EXPECT_EQ(obsCollectionRowText(entries[0], QDateTime::currentDateTime()).split('\n').at(2),
              "Untitled.json \u00b7 Imported before as \"My show\", changed in OBS since");
}

TEST(ObsCollectionRows, TheLinesAsTheUserReadsThem) {
    const QDateTime now = QDateTime::currentDateTime();
    ObsCollectionEntry entry;
    entry.name = "Untitled";
    entry.fileName = "Untitled.json";
    entry.sceneCount = 4;
    entry.sourceCount = 12;
    entry.activeInObs = true;
    entry.modified = now.addSecs(-20);
    entry.studioName = "Untitled";
    EXPECT_EQ(obsCollectionRowText(entry, now),
              QString::fromUtf8("Untitled  (active in OBS)\n4 scenes \u00b7 12 sources \u00b7 "
                                "Changed just now\nUntitled.json \u00b7 Already in Studio as "
                                "\"Untitled\""));
    ObsCollectionEntry one;
    one.name = "One";
    one.fileName = "one.json";
    one.sceneCount = 1;
    one.sourceCount = 1;
    EXPECT_EQ(obsCollectionRowText(one, now), QString::fromUtf8("One\n1 scene \u00b7 1 source\none.json"));
    one.sceneCount = 0;
    one.sourceCount = 0;
    EXPECT_EQ(obsCollectionRowText(one, now),
              QString::fromUtf8("One\n0 scenes \u00b7 0 sources\none.json"));
}

TEST(ObsScenesFolder, TheXdgConfigFolderElseTheFlatpakOne) {
    QTemporaryDir root;
    const QByteArray savedHome = qgetenv("HOME");
    const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", root.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
    const QString native = root.filePath("config") + "/obs-studio/basic/scenes";
    const QString flatpak =
        root.path() + "/.var/app/com.obsproject.Studio/config/obs-studio/basic/scenes";
    EXPECT_EQ(defaultObsScenesFolder(), native);
    QDir().mkpath(flatpak);
    EXPECT_EQ(defaultObsScenesFolder(), flatpak);
    QDir().mkpath(native);
    EXPECT_EQ(defaultObsScenesFolder(), native);
    qunsetenv("XDG_CONFIG_HOME");
    QDir().mkpath(root.path() + "/.config/obs-studio/basic/scenes");
    EXPECT_EQ(defaultObsScenesFolder(), root.path() + "/.config/obs-studio/basic/scenes");
    qputenv("HOME", savedHome);
    if (hadConfig) {
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
}

}  // namespace
}  // namespace tandra
