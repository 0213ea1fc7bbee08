// The graphics card brought back, as the window tells it: the banner's lines for each state of the
// renderer's health as a table, and in the window the banner shown once per report, hidden again
// when the card is fine.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/chrome/session_banner.h"
#include "window/live/gpu_notice.h"
#include "window/main_window.h"

namespace tandra {
namespace {

TEST(GpuNotice, TheLinesOfEachState) {
    const gpunotice::Lines recovering = gpunotice::lines(
        {{"state", "recovering"}, {"reason", "device lost"}, {"attempt", 1}, {"of", 3}}, "9:41 PM");
    EXPECT_EQ(recovering.title, "The graphics card stopped drawing. Studio is restarting it (try 1 of 3)…");
    EXPECT_EQ(recovering.detail, "Your stream and recording keep their last picture for a few seconds "
                                 "meanwhile. What happened: device lost");
    const gpunotice::Lines recovered =
        gpunotice::lines({{"state", "recovered"}, {"reason", "device lost"}}, "9:41 PM");
    EXPECT_EQ(recovered.title, "The graphics card failed and Studio restarted it at 9:41 PM. Everything kept going.");
    EXPECT_EQ(recovered.detail, "Viewers may have seen the picture hold for a few seconds. What happened: device lost");
    const gpunotice::Lines ended = gpunotice::lines({{"state", "ended"}, {"reason", "hung"}}, "9:41 PM");
    EXPECT_EQ(ended.title, "The graphics card stopped drawing and couldn't be restarted, so Studio ended "
                           "your stream and recording.");
    EXPECT_TRUE(ended.detail.endsWith("What happened: hung"));
    EXPECT_TRUE(gpunotice::lines({{"state", "ok"}}, "9:41 PM").title.isEmpty());
    EXPECT_TRUE(gpunotice::lines({}, "9:41 PM").title.isEmpty());
    EXPECT_NE(gpunotice::key({{"state", "recovering"}, {"attempt", 1}}),
              gpunotice::key({{"state", "recovering"}, {"attempt", 2}}));
}

TEST(GpuNotice, TheWindowShowsEachReportOnce) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    SessionBanner* banner = window.rendererBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    const QJsonObject first{{"state", "recovering"}, {"reason", "device lost"}, {"attempt", 1}, {"of", 3}};
    window.showRendererHealth(first);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->titleLabel()->text(),
              "The graphics card stopped drawing. Studio is restarting it (try 1 of 3)…");
    // The same report again, with the banner dismissed: nothing new.
    banner->hide();
    window.showRendererHealth(first);
    EXPECT_FALSE(banner->isVisible());
    window.showRendererHealth({{"state", "recovering"}, {"reason", "device lost"}, {"attempt", 2}, {"of", 3}});
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(banner->titleLabel()->text().contains("try 2 of 3"));
    window.showRendererHealth({{"state", "ok"}});
    EXPECT_FALSE(banner->isVisible());
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
