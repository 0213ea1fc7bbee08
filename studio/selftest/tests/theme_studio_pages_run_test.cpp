// Theme Studio's pictured pages: the size and picture names the hook reads, and in the real program
// under an X server the test starts, over the run's own themes folder, the pictures and bundle each
// mode leaves and the picture start's ends.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "selftest/hooks/theme/theme_studio_pages.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ThemeStudioPages, TheSizeAndPictureNamesAsGiven) {
    const struct {
        const char* value;
        QSize size;
    } sizes[] = {{"1200x800", {1200, 800}}, {"1200x", {1440, 900}}, {"0x800", {1440, 900}},
                 {"1200x800x2", {1440, 900}}, {"wide", {1440, 900}}, {"", {1440, 900}}};
    for (const auto& c : sizes) {
        EXPECT_EQ(studioPageSize(c.value), c.size) << c.value;
    }
    EXPECT_EQ(studioPagePicture("/tmp/a.png.png", "-menu.png"), "/tmp/a.png-menu.png");
    EXPECT_EQ(studioPagePicture("/tmp/a.jpg", "-menu.png"), "/tmp/a.jpg");
}

TEST(ThemeStudioPages, TheEditedStudioIsPicturedAndExported) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("editing.png");
    const QString bundle = studio.scratch("editing.tandratheme");
    const StudioEnded ended =
        studio.run({"--snapshot", picture, "--theme-studio", "editing", "--studio-size", "1200x800", "--export", bundle});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_EQ(QImage(picture).size(), QSize(1200, 800));
    EXPECT_TRUE(ended.output.contains("theme-studio: file ")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("theme-studio: export ")) << ended.output.toStdString();

    const QString menu = studio.scratch("start.png");
    const StudioEnded started = studio.run({"--snapshot", menu, "--theme-studio", "start-from"});
    ASSERT_TRUE(started.finished) << started.output.toStdString();
    EXPECT_EQ(started.code, 0) << started.output.toStdString();
    EXPECT_FALSE(QImage(studio.scratch("start-menu.png")).isNull());
    EXPECT_FALSE(QImage(menu).isNull());
}

TEST(ThemeStudioPages, APictureStartEndsAsItsPictureReads) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString source = studio.scratch("logo.png");
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(QColor(200, 40, 120));
    ASSERT_TRUE(logo.save(source));
    const QString picture = studio.scratch("image.png");
    const StudioEnded read = studio.run({"--snapshot", picture, "--theme-studio", "image", "--image", source});
    ASSERT_TRUE(read.finished) << read.output.toStdString();
    EXPECT_EQ(read.code, 0) << read.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    EXPECT_FALSE(QImage(studio.scratch("image-applied.png")).isNull());

    const QString unread = studio.scratch("unread.png");
    const StudioEnded missing =
        studio.run({"--snapshot", unread, "--theme-studio", "image", "--image", studio.scratch("no-such.png")});
    ASSERT_TRUE(missing.finished) << missing.output.toStdString();
    EXPECT_EQ(missing.code, 5) << missing.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unread));
}

}  // namespace
}  // namespace tandra::selftest
