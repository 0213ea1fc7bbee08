// Two picture hooks around files and platforms in the real program under an X server the test
// starts: a file dropped on the window brings up what opening it would, and the category question
// of a save comes up before any window on sample categories.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(DroppedFile, ThePackageSheetComesUpAndAMissingFileOpensNothing) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QFile bogus(studio.scratch("dropped.tandrascenes"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a package");
    bogus.close();
    const struct {
        QString file;
        const char* accepted;  // of the drag's entering and of the drop
        int code;
    } cases[] = {
        // A package (told by its name) opens its import sheet, which says it can't be read.
        {bogus.fileName(), "true", 0},
        // A picture that is gone is refused from the start: nothing opens to picture.
        {studio.scratch("gone.png"), "false", 3},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.file.toStdString());
        const QString picture = studio.scratch(QString::number(one.code) + "-drop.png");
        const StudioEnded ended = studio.run({"--snapshot", picture, "--drop", one.file});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, one.code) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(QString("drop: enter accepted %1\n").arg(one.accepted)))
            << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(QString("drop: accepted %1\n").arg(one.accepted))) << ended.output.toStdString();
        const QImage written(picture);
        EXPECT_EQ(!written.isNull(), one.code == 0);
        if (one.code == 0) {
            EXPECT_LT(written.width(), 1000) << "the sheet, not the window";
        }
    }
}

TEST(CategorySearchPicture, TheQuestionIsPicturedBeforeAnyWindowAndRejected) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("category-search.png");
    const StudioEnded ended = studio.run({"--snapshot-category-search", picture});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    const QImage written(picture);
    ASSERT_FALSE(written.isNull());
    EXPECT_LT(written.width(), 1000) << "the question, not a window";
    EXPECT_FALSE(ended.output.contains("never showed")) << ended.output.toStdString();

    // The question came up even where its picture can't be written: still 0.
    const QString lost = studio.scratch("no/such/category-search.png");
    const StudioEnded unwritten = studio.run({"--snapshot-category-search", lost});
    ASSERT_TRUE(unwritten.finished) << unwritten.output.toStdString();
    EXPECT_EQ(unwritten.code, 0) << unwritten.output.toStdString();
    EXPECT_FALSE(QFile::exists(lost));
}

}  // namespace
}  // namespace tandra::selftest
