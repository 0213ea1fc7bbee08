// The Go live window's silent-sound hint over the real core: empty while sound plays.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "live/go_live_hooks.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra {
namespace {

TEST(SilentHint, IsEmptyWhileSoundPlays) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    EXPECT_FALSE(window.live()->silentSound().silent);
    EXPECT_EQ(window.live()->silentHint(), "");
    ASSERT_TRUE(golive::hooks::silentSoundCheck());
    EXPECT_EQ(golive::hooks::silentSoundCheck()(), "");
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
