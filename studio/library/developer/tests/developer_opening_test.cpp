// The request function the developer dialog is opened with holds the folder of an exported file:
// the folder lives while any copy of the function does (a discard still running after the dialog
// has gone), and not longer.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

#include "library/developer/developer_opening.h"

namespace tandra {
namespace {

TEST(DeveloperOpening, TheExportFolderLivesAsLongAsTheLastCopyOfTheRequestFunction) {
    auto folder = std::make_shared<QTemporaryDir>();
    ASSERT_TRUE(folder->isValid());
    const QString path = folder->path();
    auto request = connectRequestFunction(folder);
    auto stillRunning = request;  // as a worker's copy for a discard
    folder.reset();
    request = nullptr;
    EXPECT_TRUE(QDir(path).exists()) << "a copy of the function still holds it";
    stillRunning = nullptr;
    EXPECT_FALSE(QDir(path).exists());
}

}  // namespace
}  // namespace tandra
