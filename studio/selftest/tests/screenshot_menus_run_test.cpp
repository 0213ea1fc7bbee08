// The screenshot menus check in the real program under an X server the test starts, on the GPU
// preview: the source, program and scene screenshots taken from the menus land in the media
// folder as they should, and the hotkey entry makes the one automation the menus find. The
// checks of the pictures themselves are tried on pictures made here.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "selftest/hooks/window/screenshot_menus_hook.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;
using testing::summaryLine;

QImage padded(QSize size, int pad) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = pad; x < size.width() - pad; ++x) {
            picture.setPixelColor(x, y, QColor(255, 128, 0));
        }
    }
    return picture;
}

TEST(ScreenshotMenus, TheSourceAndProgramPicturesAreJudgedByTheirPadding) {
    const QImage right = padded({1920, 1080}, 420);
    EXPECT_TRUE(sourceScreenshotFailures("Screenshot 2026-12-30 at 10.00.00.png", right).isEmpty());
    EXPECT_EQ(sourceScreenshotFailures("", right), QStringList{"the source's screenshot never arrived"});
    EXPECT_EQ(sourceScreenshotFailures("Avatar.png", right), QStringList{"named Avatar.png"});
    // Drawn without its padding, the square was stretched over the whole picture.
    EXPECT_EQ(sourceScreenshotFailures("Screenshot 2026.png", padded({1920, 1080}, 0)),
              QStringList{"the padded source is squeezed"});
    EXPECT_EQ(sourceScreenshotFailures("Screenshot 2026.png", padded({1080, 1080}, 0)),
              QStringList{"the padded source came back 1080x1080, not 1920x1080"});

    EXPECT_TRUE(programScreenshotHolds("Screenshot.png", right));
    EXPECT_FALSE(programScreenshotHolds("", right));
    EXPECT_FALSE(programScreenshotHolds("Screenshot.png", padded({1280, 720}, 0)));
    QImage blue(1920, 1080, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    EXPECT_FALSE(programScreenshotHolds("Screenshot.png", blue));
}

TEST(ScreenshotMenus, TheMenusScreenshotsAndHotkeyHoldOnTheRealWindow) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    // The media folder lies under the run's own home, never the user's.
    env.insert("HOME", studio.scratch("home"));
    QDir().mkpath(studio.scratch("home"));
    // Screenshots are the GPU preview's: the drawing the tests choose elsewhere is taken away.
    env.remove("TANDRA_PREVIEW");
    const QString folder = studio.scratch("shots");
    const StudioEnded ended = studio.run({"--screenshot-menus", folder}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const QString line = summaryLine(ended.output, "screenshot-menus");
    ASSERT_FALSE(line.isEmpty()) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << line.toStdString() << "\n" << ended.output.toStdString();
    EXPECT_TRUE(line.startsWith("screenshot-menus: ok source Screenshot 20")) << line.toStdString();
    EXPECT_TRUE(line.contains("; program ")) << line.toStdString();
    EXPECT_TRUE(line.contains("; scene ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("; hotkey automation")) << line.toStdString();
    // Three screenshots in the media folder of the run's home, one automation for the hotkey.
    const QDir media(studio.scratch("home/Videos/Tandra"));
    EXPECT_EQ(media.entryList({"*.png"}, QDir::Files).size(), 3) << media.absolutePath().toStdString();
    testing::expectPictures(folder, {"toast.png"});

    // Without a collection named, the check would change the user's own: refused.
    const StudioEnded refused = studio.run({"--screenshot-menus", folder}, env, false);
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.output.contains("screenshot-menus: needs a collection named on the command line"))
        << refused.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
