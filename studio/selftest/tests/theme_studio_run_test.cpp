// The theme studio's pictures in the real program under an X server the test starts: a new theme
// prepared as the mode says, its bundle and file written, the start-from menu, the description
// sheet and a theme started from a picture.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "selftest/hooks/window/theme_studio_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(ThemeStudioPictures, TheSizeAndTheFollowingPicturesAreReadAsGiven) {
    const struct {
        const char* value;
        QSize size;
    } sizes[] = {
        {"800x600", {800, 600}}, {"800x", {1440, 900}}, {"0x600", {1440, 900}}, {"800", {1440, 900}},
        {"wide x tall", {1440, 900}}, {"800x600x2", {1440, 900}}, {"", {1440, 900}},
    };
    for (const auto& one : sizes) {
        EXPECT_EQ(studioSizeFrom(QString::fromLatin1(one.value)), one.size) << one.value;
    }
    const struct {
        const char* path;
        const char* beside;
    } paths[] = {
        {"/tmp/shots/studio.png", "/tmp/shots/studio-menu.png"},
        // Nothing to replace: the later picture overwrites the earlier one.
        {"/tmp/shots/studio.jpg", "/tmp/shots/studio.jpg"},
        {"/tmp/a.png/studio.png.png", "/tmp/a.png/studio.png-menu.png"},
    };
    for (const auto& one : paths) {
        EXPECT_EQ(besidePicture(QString::fromLatin1(one.path), QStringLiteral("-menu.png")), QString::fromLatin1(one.beside));
    }
}

QString lineAfter(const QString& output, const QString& start) {
    const QRegularExpression line(QRegularExpression::escape(start) + QStringLiteral("([^\\n]*)\\n"));
    const QRegularExpressionMatch found = line.match(output);
    return found.hasMatch() ? found.captured(1) : QStringLiteral("<no line>");
}

TEST(ThemeStudioPictures, AnEditedThemeIsExportedPicturedAndItsMenuShown) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("editing.png");
    const QString bundle = studio.scratch("edited.tandratheme");
    const StudioEnded edited = studio.run({"--snapshot", picture, "--theme-studio", "editing", "--studio-size",
                                           "1200x800", "--export", bundle, "--sample-layers"});
    ASSERT_TRUE(edited.finished) << edited.output.toStdString();
    EXPECT_EQ(edited.code, 0) << edited.output.toStdString();
    EXPECT_EQ(lineAfter(edited.output, "theme-studio: export "), QString()) << "written without an error";
    EXPECT_TRUE(QFile::exists(bundle));
    QFile themeFile(lineAfter(edited.output, "theme-studio: file "));
    ASSERT_TRUE(themeFile.open(QIODevice::ReadOnly)) << themeFile.fileName().toStdString();
    EXPECT_TRUE(QString::fromUtf8(themeFile.readAll()).contains("#ff7a45", Qt::CaseInsensitive))
        << "the edited accent is in the theme's file";
    EXPECT_EQ(QImage(picture).size(), QSize(1200, 800));

    const QString startFrom = studio.scratch("start-from.png");
    const StudioEnded menu = studio.run({"--snapshot", startFrom, "--theme-studio", "start-from"});
    ASSERT_TRUE(menu.finished) << menu.output.toStdString();
    EXPECT_EQ(menu.code, 0) << menu.output.toStdString();
    EXPECT_FALSE(menu.output.contains("theme-studio: export")) << "no bundle asked for";
    EXPECT_EQ(QImage(startFrom).size(), QSize(1440, 900));
    const QImage popped(studio.scratch("start-from-menu.png"));
    ASSERT_FALSE(popped.isNull());
    EXPECT_LT(popped.width(), 800) << "the menu, not the studio";
}

TEST(ThemeStudioPictures, TheSheetAndAPicturesColoursArePictured) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString sheet = studio.scratch("submit.png");
    const StudioEnded described = studio.run({"--snapshot", sheet, "--theme-studio", "describe-submit"});
    ASSERT_TRUE(described.finished) << described.output.toStdString();
    EXPECT_EQ(described.code, 0) << described.output.toStdString();
    const QImage sheetPicture(sheet);
    ASSERT_FALSE(sheetPicture.isNull());
    EXPECT_LT(sheetPicture.width(), 1440) << "the sheet, not the studio";

    QImage logo(240, 160, QImage::Format_RGB32);
    logo.fill(QColor(20, 90, 200));
    QPainter paint(&logo);
    paint.fillRect(QRect(0, 0, 120, 160), QColor(240, 170, 30));
    paint.end();
    const QString logoPath = studio.scratch("logo.png");
    ASSERT_TRUE(logo.save(logoPath));
    const QString started = studio.scratch("image.png");
    const StudioEnded fromPicture = studio.run({"--snapshot", started, "--theme-studio", "image", "--image", logoPath});
    ASSERT_TRUE(fromPicture.finished) << fromPicture.output.toStdString();
    EXPECT_EQ(fromPicture.code, 0) << fromPicture.output.toStdString();
    EXPECT_FALSE(QImage(started).isNull()) << "the colour starter";
    EXPECT_EQ(QImage(studio.scratch("image-applied.png")).size(), QSize(1440, 900));

    // A file that is no picture gives no starter: the run ends with 5.
    QFile notPicture(studio.scratch("notes.png"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("no picture here");
    notPicture.close();
    const StudioEnded refused =
        studio.run({"--snapshot", studio.scratch("refused.png"), "--theme-studio", "image", "--image", notPicture.fileName()});
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 5) << refused.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
