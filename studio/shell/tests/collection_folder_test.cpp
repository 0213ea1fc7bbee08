// Which folder start-up opens, and when it must ask first.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/collection_folder.h"

namespace tandra::collectionfolder {
namespace {

TEST(CollectionFolder, NeverFillsANamedFolderWithoutAsking) {
    QTemporaryDir scratch;
    const QString withCollection = QDir(scratch.path()).filePath("show");
    const QString empty = QDir(scratch.path()).filePath("empty");
    QDir().mkpath(withCollection);
    QDir().mkpath(empty);
    QFile file(QDir(withCollection).filePath("collection.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString fallback = QDir(scratch.path()).filePath("default");
    const struct {
        const char* name;
        QString commandLine;  // the folder the command line names
        QString environment;
        QString settings;
        Choice expected;
    } cases[] = {
        {"nothing named", {}, {}, {}, {fallback, {}, false}},
        {"a folder with a collection", {withCollection}, {}, {}, {withCollection, {}, false}},
        {"a named folder without one", {empty}, {}, {}, {fallback, empty, true}},
        {"the settings' folder without one", {}, {}, empty, {fallback, empty, true}},
        {"the environment's folder", {}, withCollection, empty, {withCollection, {}, false}},
        {"the default itself", {fallback}, {}, {}, {fallback, {}, false}},
        {"the command line's folder before the environment's", empty, withCollection, {},
         {fallback, empty, true}},
    };
    for (const auto& c : cases) {
        const Choice choice = choose(c.commandLine, c.environment, c.settings, fallback);
        EXPECT_EQ(choice.folder, c.expected.folder) << c.name;
        EXPECT_EQ(choice.named, c.expected.named) << c.name;
        EXPECT_EQ(choice.ask, c.expected.ask) << c.name;
    }
}

}  // namespace
}  // namespace tandra::collectionfolder
