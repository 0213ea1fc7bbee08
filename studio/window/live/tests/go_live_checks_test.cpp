// What the main window hands the Go live window: its audio plan and the editor of a saved
// platform, which answer nothing once the window is gone.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "live/go_live_hooks.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/live/destinations.h"
#include "window/main_window.h"

namespace tandra {
namespace {

TEST(GoLiveHooks, TheWindowHandsOverItsAudioPlanAndPlatformEditor) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    auto& plan = golive::hooks::audioPlanSource();
    auto& edit = golive::hooks::destinationEditor();
    {
        MainWindow window(client, "Test", QString());
        ASSERT_TRUE(plan);
        ASSERT_TRUE(edit);
        EXPECT_EQ(plan(), client.audioRouting(false));
        EXPECT_EQ(edit("nobody", &window), QJsonObject()) << "no such platform";
        destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
            {"id", "jazz"}, {"platform", "custom"}, {"name", "Jazz"}, {"server", "rtmp://b.example/live"}}});
        testing_support::whenModal([](QDialog* editor) { editor->reject(); });
        EXPECT_EQ(edit("jazz", &window), QJsonObject()) << "cancelled";
    }
    // The window is gone: the hooks answer nothing.
    EXPECT_EQ(plan(), QJsonObject());
    EXPECT_EQ(edit("jazz", nullptr), QJsonObject());
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
