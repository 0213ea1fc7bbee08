// Removing a collection folder: the trash when it takes it, else "Deleted collections" beside the
// collections home; never a folder in the working directory.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "sources/collection_removal.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

QString makeCollection(const QString& home, const QString& name) {
    const QString folder = QDir(home).filePath(name);
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath("collection.json"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    return folder;
}

// A home folder, data folder and working directory of the test's own, put back afterwards.
class CollectionRemovalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        savedHome_ = qgetenv("HOME");
        savedData_ = qgetenv("XDG_DATA_HOME");
        hadData_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        savedCwd_ = QDir::currentPath();
        userHome_ = root_.filePath("user");
        work_ = root_.filePath("work");
        home_ = root_.filePath("user/collections");
        QDir().mkpath(userHome_);
        QDir().mkpath(work_);
        QDir().mkpath(home_);
        qputenv("HOME", userHome_.toUtf8());
        ASSERT_TRUE(QDir::setCurrent(work_));
    }
    void TearDown() override {
        QDir::setCurrent(savedCwd_);
        qputenv("HOME", savedHome_);
        if (hadData_) {
            qputenv("XDG_DATA_HOME", savedData_);
        } else {
            qunsetenv("XDG_DATA_HOME");
        }
    }
    // Nothing may land under the working directory.
    void expectWorkingDirectoryEmpty() {
        EXPECT_TRUE(QDir(work_).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << QDir(work_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ")
                   .toStdString();
    }

    QTemporaryDir root_;
    QByteArray savedHome_, savedData_;
    bool hadData_ = false;
    QString savedCwd_, userHome_, work_, home_;
};

TEST_F(CollectionRemovalTest, ADataFolderNotMadeYetStillGetsTheTrash) {
    const QString data = QDir(userHome_).filePath(".local/share");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const QString show = makeCollection(home_, "show");
    const CollectionRemoval removal = removeCollectionFolder(show, home_, {}, true);
    ASSERT_TRUE(removal.ok) << removal.error.toStdString();
    EXPECT_TRUE(removal.trashed);
    EXPECT_EQ(removal.movedTo, data + "/Trash/files/show");
    EXPECT_TRUE(QFileInfo(data + "/Trash/files/show/collection.json").isFile());
    EXPECT_TRUE(QFileInfo(data + "/Trash/info/show.trashinfo").isFile());
    EXPECT_FALSE(QFileInfo::exists(show));
    EXPECT_TRUE(removal.note.isEmpty());
    expectWorkingDirectoryEmpty();
}

TEST_F(CollectionRemovalTest, NoUsableTrashMovesItIntoDeletedCollections) {
    // The data folder's place is taken by a file: no trash can be made there.
    const QString data = QDir(userHome_).filePath("not-a-folder");
    QFile blocker(data);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const QString show = makeCollection(home_, "show");
    const CollectionRemoval removal = removeCollectionFolder(show, home_, {}, true);
    ASSERT_TRUE(removal.ok) << removal.error.toStdString();
    EXPECT_FALSE(removal.trashed);
    EXPECT_EQ(removal.movedTo, userHome_ + "/Deleted collections/show");
    EXPECT_TRUE(QFileInfo(removal.movedTo + "/collection.json").isFile());
    EXPECT_FALSE(removal.note.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(show));
    expectWorkingDirectoryEmpty();
}

TEST_F(CollectionRemovalTest, WithoutTheTrashANameTakenThereIsNumbered) {
    QDir().mkpath(userHome_ + "/Deleted collections/show");
    QDir().mkpath(userHome_ + "/Deleted collections/show-2");
    const CollectionRemoval removal =
        removeCollectionFolder(makeCollection(home_, "show"), home_, {}, false);
    ASSERT_TRUE(removal.ok);
    EXPECT_FALSE(removal.trashed);
    EXPECT_TRUE(removal.note.isEmpty());
    EXPECT_EQ(removal.movedTo, userHome_ + "/Deleted collections/show-3");
}

TEST_F(CollectionRemovalTest, TheOpenCollectionAndOtherFoldersAreRefused) {
    const QString open = makeCollection(home_, "open");
    CollectionRemoval removal = removeCollectionFolder(open, home_, open, true);
    EXPECT_FALSE(removal.ok);
    EXPECT_EQ(removal.error, "That's the collection that's open. Open another one first.");
    EXPECT_TRUE(QFileInfo::exists(open));

    const QString plain = QDir(home_).filePath("plain");
    QDir().mkpath(plain);
    removal = removeCollectionFolder(plain, home_, {}, true);
    EXPECT_FALSE(removal.ok);
    EXPECT_EQ(removal.error, "That folder isn't a Studio collection.");
    EXPECT_TRUE(QFileInfo::exists(plain));
}

TEST(DeletedCollectionsFolder, LiesBesideTheHome) {
    EXPECT_EQ(deletedCollectionsFolder("/data/tandra/collections"),
              "/data/tandra/Deleted collections");
}

}  // namespace
}  // namespace tandra
