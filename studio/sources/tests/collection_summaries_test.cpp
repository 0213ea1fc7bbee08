// What the collection lists show of each folder, the import record, and change times in words.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "sources/collection_summaries.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(CollectionSummaries, CountScenesAndReadTheImportRecord) {
    QTemporaryDir root;
    const QString show = root.filePath("show");
    writeFile(show + "/collection.json", R"({"scenes":[{},{}]})");
    writeFile(show + "/collection-info.json",
              R"({"name":"My show","imported_from":{"path":"/in/a.json","sha256":"ab"}})");
    const QString broken = root.filePath("broken");
    writeFile(broken + "/collection.json", "not json");
    const QString empty = root.filePath("empty");
    QDir().mkpath(empty);
    const QList<CollectionSummary> summaries = readCollectionSummaries({show, broken, empty});
    ASSERT_EQ(summaries.size(), 3);
    EXPECT_EQ(summaries.at(0).name, "My show");
    EXPECT_EQ(summaries.at(0).sceneCount, 2);
    EXPECT_TRUE(summaries.at(0).changed.isValid());
    EXPECT_EQ(summaries.at(0).importedPath, "/in/a.json");
    EXPECT_EQ(summaries.at(0).importedSha256, "ab");
    EXPECT_EQ(summaries.at(1).sceneCount, 0);
    EXPECT_EQ(summaries.at(2).sceneCount, 0);
    EXPECT_FALSE(summaries.at(2).changed.isValid());
}

TEST(CollectionInfo, AnImportIsRecordedKeepingTheOtherMembers) {
    QTemporaryDir root;
    const QString folder = root.filePath("show");
    writeFile(folder + "/collection-info.json", R"({"name":"Show","extra":1})");
    const QString imported = root.filePath("other.json");
    writeFile(imported, "abc");
    QString error;
    ASSERT_TRUE(recordCollectionImport(folder, imported, &error)) << error.toStdString();
    const QJsonObject info = readCollectionInfo(folder);
    EXPECT_EQ(info.value("name").toString(), "Show");
    EXPECT_EQ(info.value("extra").toInt(), 1);
    const QJsonObject from = info.value("imported_from").toObject();
    EXPECT_EQ(from.value("path").toString(), imported);
    EXPECT_EQ(from.value("sha256").toString(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(from.value("file_changed").toString().endsWith("Z"));
    EXPECT_TRUE(from.value("imported_at").toString().endsWith("Z"));
}

TEST(CollectionInfo, ASidecarThatIsNoObjectReadsEmpty) {
    QTemporaryDir root;
    writeFile(root.filePath("a/collection-info.json"), "[1]");
    EXPECT_TRUE(readCollectionInfo(root.filePath("a")).isEmpty());
    EXPECT_TRUE(readCollectionInfo(root.filePath("missing")).isEmpty());
}

TEST(FindImportedCollection, ByHashFirstListedElseByPathLatestChanged) {
    const QDateTime early(QDate(2025, 3, 1), QTime(10, 0));
    const QDateTime late(QDate(2025, 3, 2), QTime(10, 0));
    const QList<CollectionSummary> summaries{
        {"/c/one", "One", 1, early, "/in/a.json", "h1"},
        {"/c/two", "Two", 1, late, "/in/a.json", "h1"},
        {"/c/three", "Three", 1, early, "/in/a.json", ""},
    };
    EXPECT_EQ(findImportedCollection(summaries, "/in/a.json", "h1")->folder, "/c/one");
    EXPECT_EQ(findImportedCollection(summaries, "/in/a.json", "")->folder, "/c/two");
    EXPECT_EQ(findImportedCollection(summaries, "/in/a.json", "other")->folder, "/c/two");
    EXPECT_FALSE(findImportedCollection(summaries, "/in/b.json", "").has_value());
}

TEST(Sha256, OfBytesAndOfFiles) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_TRUE(sha256OfFile("/nonexistent/file").isEmpty());
}

TEST(RelativeChangeTime, InWordsByHowLongAgo) {
    const QDateTime now(QDate(2025, 3, 5), QTime(14, 3, 22));
    EXPECT_EQ(relativeChangeTime(QDateTime(), now), "");
    EXPECT_EQ(relativeChangeTime(now.addSecs(-59), now), "just now");
    EXPECT_EQ(relativeChangeTime(now.addSecs(-60), now), "1 minute ago");
    EXPECT_EQ(relativeChangeTime(now.addSecs(-119), now), "1 minute ago");
    EXPECT_EQ(relativeChangeTime(now.addSecs(-3599), now), "59 minutes ago");
    const QDateTime hourAgo = now.addSecs(-3600);
    EXPECT_EQ(relativeChangeTime(hourAgo, now),
              "today at " + QLocale().toString(hourAgo.time(), QLocale::ShortFormat));
    const QDateTime yesterday = now.addDays(-1);
    EXPECT_TRUE(relativeChangeTime(yesterday, now).startsWith("yesterday at "));
    EXPECT_TRUE(relativeChangeTime(now.addDays(-3), now).startsWith("Mar 2, 2025, "));
    EXPECT_TRUE(relativeChangeTime(now.addSecs(60), now).startsWith("Mar 5, 2025, "));
}

}  // namespace
}  // namespace tandra
