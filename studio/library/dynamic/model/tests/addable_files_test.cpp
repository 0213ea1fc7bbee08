// Which chosen files the library takes: regular files and links to them, in the order chosen;
// pipes, devices, folders and missing files are left out, each with the reason in words.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "library/dynamic/model/addable_files.h"
#include "testing/qt_printers.h"

namespace tandra::dynlib {
namespace {

TEST(AddableFiles, KeepsWhatCanBeCopiedAndSaysWhyOfTheRest) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    const auto path = [&](const char* name) { return folder.filePath(QString::fromUtf8(name)); };
    for (const char* name : {"a.png", "b.mp4"}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.png")));
    ASSERT_TRUE(QFile::link(path("a.png"), path("to a.png")));
    ASSERT_TRUE(QFile::link(path("gone.png"), path("dangling.png")));
    ASSERT_TRUE(folder.mkdir("folder.png"));

    const AddableFiles files = addableFiles({path("a.png"), path("pipe.png"), path("zero.png"),
                                             path("to a.png"), path("b.mp4"), path("dangling.png"),
                                             path("folder.png"), path("missing.png")});
    EXPECT_EQ(files.kept, (QStringList{path("a.png"), path("to a.png"), path("b.mp4")}));
    QStringList said;
    for (const LeftOutFile& file : files.leftOut) {
        said << file.why;
    }
    EXPECT_EQ(
        said,
        (QStringList{
            "\u201cpipe.png\u201d is a named pipe, not a file that can be copied into the "
            "library.",
            "\u201czero.png\u201d links to /dev/zero, a device, not a file that can be copied "
            "into the library.",
            "\u201cdangling.png\u201d links to " + path("gone.png") + ", which isn't there.",
            "\u201cfolder.png\u201d is a folder, not a file that can be copied into the "
            "library.",
            "\u201cmissing.png\u201d isn't there any more."}));
    EXPECT_EQ(files.leftOut.first().path, path("pipe.png"));

    EXPECT_EQ(leftOutText({}), "");
    EXPECT_EQ(leftOutText(addableFiles({path("missing.png"), path("pipe.png")}).leftOut),
              "Left out:\n\u201cmissing.png\u201d isn't there any more.\n\u201cpipe.png\u201d is "
              "a named pipe, not a file that can be copied into the library.");
}

}  // namespace
}  // namespace tandra::dynlib
