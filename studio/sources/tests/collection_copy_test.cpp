// Copying collection folders: copy names, the tree without links out of it, and duplicates.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "sources/collection_copy.h"
#include "sources/collections.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CopyNameFor, NumbersACopyNameTakenInAnyCase) {
    EXPECT_EQ(copyNameFor("Show", {"Show"}), "Show copy");
    EXPECT_EQ(copyNameFor("Show", {"Show", "SHOW COPY"}), "Show copy 2");
    EXPECT_EQ(copyNameFor("Show", {"show copy", "Show Copy 2"}), "Show copy 3");
}

TEST(CopyFolderTree, CopiesFilesFoldersAndHiddenOnes) {
    QTemporaryDir root;
    const QString source = root.filePath("source");
    writeFile(source + "/collection.json", "{}");
    writeFile(source + "/.hidden", "h");
    writeFile(source + "/backups/one.json", "1");
    QString error;
    ASSERT_TRUE(copyFolderTree(source, root.filePath("copy/deep"), &error))
        << error.toStdString();
    EXPECT_EQ(readFile(root.filePath("copy/deep/collection.json")), "{}");
    EXPECT_EQ(readFile(root.filePath("copy/deep/.hidden")), "h");
    EXPECT_EQ(readFile(root.filePath("copy/deep/backups/one.json")), "1");
}

TEST(CopyFolderTree, LinksOutOfTheTreeAreNotFollowed) {
    QTemporaryDir root;
    const QString source = root.filePath("source");
    const QString outside = root.filePath("outside");
    writeFile(source + "/collection.json", "{}");
    writeFile(source + "/media/logo.png", "png");
    writeFile(outside + "/secret.txt", "private");
    ASSERT_TRUE(QFile::link(outside + "/secret.txt", source + "/secret.txt"));
    ASSERT_TRUE(QFile::link(outside, source + "/everything"));
    ASSERT_TRUE(QFile::link(root.path(), source + "/up"));
    ASSERT_TRUE(QFile::link(source + "/media/logo.png", source + "/logo-link.png"));
    ASSERT_TRUE(QFile::link(source + "/media", source + "/media-link"));
    ASSERT_TRUE(QFile::link(root.filePath("nowhere"), source + "/broken"));
    QString error;
    ASSERT_TRUE(copyFolderTree(source, root.filePath("copy"), &error)) << error.toStdString();
    const QDir copy(root.filePath("copy"));
    EXPECT_FALSE(QFileInfo::exists(copy.filePath("secret.txt")));
    EXPECT_FALSE(QFileInfo::exists(copy.filePath("everything")));
    EXPECT_FALSE(QFileInfo::exists(copy.filePath("up")));
    EXPECT_FALSE(QFileInfo::exists(copy.filePath("media-link")));
    EXPECT_FALSE(QFileInfo(copy.filePath("broken")).isSymLink());
    EXPECT_EQ(readFile(copy.filePath("media/logo.png")), "png");
    EXPECT_EQ(readFile(copy.filePath("logo-link.png")), "png");
    EXPECT_FALSE(QFileInfo(copy.filePath("logo-link.png")).isSymLink());
}

TEST(DuplicateCollectionFolder, GoesBesideTheSourceUnderAFreeFolderAndTheNewName) {
    QTemporaryDir root;
    const QString source = root.filePath("show");
    writeFile(source + "/collection.json", R"({"scenes":[]})");
    writeFile(source + "/collection-info.json",
              R"({"name":"Show","imported_from":{"path":"/x.json","sha256":""}})");
    QDir().mkpath(root.filePath("my-show"));
    QDir().mkpath(root.filePath(".my-show-2-copying"));
    QString error;
    const QString copy = duplicateCollectionFolder(source, "  My   Show ", &error);
    ASSERT_EQ(copy, root.filePath("my-show-2")) << error.toStdString();
    EXPECT_EQ(readFile(copy + "/collection.json"), R"({"scenes":[]})");
    const QJsonObject info =
        QJsonDocument::fromJson(readFile(copy + "/collection-info.json")).object();
    EXPECT_EQ(info.value("name").toString(), "My Show");
    EXPECT_EQ(info.value("imported_from").toObject().value("path").toString(), "/x.json");
    EXPECT_FALSE(QFileInfo::exists(root.filePath(".my-show-2-copying-2")));
    EXPECT_TRUE(QFileInfo::exists(root.filePath(".my-show-2-copying")));
}

TEST(DuplicateCollectionFolder, AnEmptyNameIsRefused) {
    QTemporaryDir root;
    writeFile(root.filePath("show/collection.json"), "{}");
    QString error;
    EXPECT_TRUE(duplicateCollectionFolder(root.filePath("show"), "   ", &error).isEmpty());
    EXPECT_EQ(error, "A collection needs a name.");
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"show"});
}

TEST(DuplicateCollectionFolder, AMissingSourceFailsAndLeavesNothing) {
    QTemporaryDir root;
    QString error;
    EXPECT_TRUE(duplicateCollectionFolder(root.filePath("missing"), "Copy", &error).isEmpty());
    EXPECT_EQ(error, "Couldn't copy missing.");
    EXPECT_TRUE(QDir(root.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

}  // namespace
}  // namespace tandra
