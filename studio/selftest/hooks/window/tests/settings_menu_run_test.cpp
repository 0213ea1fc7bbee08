// The settings menu pictured in the real program under an X server: its "Video" submenu opened
// beside its entry, or, when no entry has the name given, the settings menu alone.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/hooks/window/settings_menu_hook.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(SettingsMenuRuns, TheSubmenuNamedIsPicturedBesideTheSettingsMenu) {
    EXPECT_EQ(settingsMenuPicturePath("shots/video.png"), "shots/video-settings.png");
    EXPECT_EQ(settingsMenuPicturePath("shots/video.PNG"), "shots/video.PNG");
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const struct {
        const char* name;
        QStringList more;
        bool submenu;  // the last picture is of a submenu, not the settings menu
    } cases[] = {
        {"the Video submenu", {}, true},
        {"a name no entry has", {"--settings-submenu", "Nothing like it"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString picture = studio.scratch(QStringLiteral("%1.png").arg(c.submenu ? "video" : "none"));
        const StudioEnded ended = studio.run(QStringList{"--video-menu", "--snapshot", picture} + c.more);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("unknown switch")) << ended.output.toStdString();
        const QImage last(picture);
        const QImage settings(settingsMenuPicturePath(picture));
        ASSERT_FALSE(last.isNull());
        ASSERT_FALSE(settings.isNull());
        EXPECT_EQ(last.size() != settings.size(), c.submenu) << last.width() << "x" << last.height();
    }
}

}  // namespace
}  // namespace tandra::selftest
