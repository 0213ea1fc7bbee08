// The collection folders on disk: which are listed, what they are called, where a new one goes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "sources/collections.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

// A folder inside `parent`; a collection when `collection` is set.
QString makeFolder(const QString& parent, const QString& name, bool collection = true) {
    const QString folder = QDir(parent).filePath(name);
    QDir().mkpath(folder);
    if (collection) {
        QFile file(QDir(folder).filePath("collection.json"));
        file.open(QIODevice::WriteOnly);
        file.write("{}");
    }
    return folder;
}

void writeInfo(const QString& folder, const QJsonObject& info) {
    QFile file(QDir(folder).filePath("collection-info.json"));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(info).toJson());
}

QJsonObject readInfo(const QString& folder) {
    QFile file(QDir(folder).filePath("collection-info.json"));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

class Collections : public testing::Test {
  protected:
    QTemporaryDir top;
    QString root = makeFolder(top.path(), "collections", false);
    QString elsewhere = makeFolder(top.path(), "elsewhere", false);
};

TEST_F(Collections, TheRootsCollectionsComeFirstThenThoseBesideTheOpenOne) {
    const QString b = makeFolder(root, "b");
    const QString a = makeFolder(root, "A");
    makeFolder(root, "c", false);
    const QString y = makeFolder(elsewhere, "y");
    const QString x = makeFolder(elsewhere, "X");

    EXPECT_EQ(listCollections(root, x), (QStringList{a, b, x, y}));
    // The open one among the root's is not listed twice, nor moved.
    EXPECT_EQ(listCollections(root, b), (QStringList{a, b}));
    // An open folder that holds no collection file (yet) still comes first.
    const QString fresh = makeFolder(elsewhere, "fresh", false);
    EXPECT_EQ(listCollections(root, fresh), (QStringList{fresh, a, b, x, y}));
    EXPECT_EQ(listCollections(root, QString()), (QStringList{a, b}));
}

TEST_F(Collections, ACollectionIsCalledByItsInfoElseByItsFolder) {
    const struct {
        const char* folder;
        QJsonObject info;
        const char* name;
    } cases[] = {
        {"show", QJsonObject{{"name", "  Friday Show "}}, "Friday Show"},
        {"show2", QJsonObject{{"name", "   "}}, "show2"},
        {"plain", QJsonObject{}, "plain"},
        {"default", QJsonObject{{"other", 1}}, "Default collection"},
    };
    for (const auto& c : cases) {
        const QString folder = makeFolder(root, c.folder);
        if (!c.info.isEmpty()) {
            writeInfo(folder, c.info);
        }
        EXPECT_EQ(collectionName(folder), c.name) << c.folder;
    }
}

TEST_F(Collections, RenamingKeepsTheInfosOtherMembersAndRefusesAnEmptyName) {
    const QString folder = makeFolder(root, "show");
    writeInfo(folder, QJsonObject{{"name", "Old"}, {"imported_from", "x"}});
    QString error;
    ASSERT_TRUE(setCollectionName(folder, "  Late \t show ", &error)) << error.toStdString();
    EXPECT_EQ(readInfo(folder), (QJsonObject{{"name", "Late show"}, {"imported_from", "x"}}));

    EXPECT_FALSE(setCollectionName(folder, " \n ", &error));
    EXPECT_EQ(error, "A collection needs a name.");
    EXPECT_EQ(collectionName(folder), "Late show");
}

TEST_F(Collections, ANewCollectionsFolderIsItsNamesSlugMadeFree) {
    makeFolder(root, "default");
    EXPECT_EQ(newCollectionFolder(root, "  My Show! "), QDir(root).filePath("my-show-"));
    makeFolder(root, "my-show-");
    EXPECT_EQ(newCollectionFolder(root, "My Show!"), QDir(root).filePath("my-show--2"));
    makeFolder(root, "my-show--2");
    EXPECT_EQ(newCollectionFolder(root, "my show?"), QDir(root).filePath("my-show--3"));
    EXPECT_EQ(newCollectionFolder(root, "default"), QDir(root).filePath("default-2"));
    EXPECT_EQ(newCollectionFolder(root, "Ünïcode__ok"), QDir(root).filePath("-n-code__ok"));
}

}  // namespace
}  // namespace tandra
