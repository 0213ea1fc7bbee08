// The watch of the Orbisk session on the offscreen platform: a session the service ended is told
// once (a toast when not live), clears the account name and the destinations' summary of the
// service; a session back hides the sign-in banner; the banners sit under the header bar.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/chrome/session_banner.h"
#include "window/header_bar.h"
#include "window/live/account_service.h"
#include "window/live/live_control.h"
#include "window/live/session_watch.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

class SessionWatchTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        testing_support::openTwoScenes(client_);
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
        window_->show();
        ASSERT_TRUE(testing_support::exposed(window_.get()));
        watch_ = window_->live()->sessionWatch();
        ASSERT_NE(watch_, nullptr);
        watch_->setAccountState([this] { return state_; });
    }
    void TearDown() override {
        window_.reset();
        QSettings().clear();
    }

    QTemporaryDir settings_;
    CoreClient client_;
    std::unique_ptr<MainWindow> window_;
    SessionWatch* watch_ = nullptr;
    QJsonObject state_;
};

TEST_F(SessionWatchTest, TheWatchRunsWhenTheCoreHasAnAccount) {
    // The watch runs exactly when the core has an account to watch.
    MainWindow other(client_, "Other", QString());
    EXPECT_EQ(other.live()->sessionWatch()->watching(), account::coreService().available);
}

TEST_F(SessionWatchTest, ASessionTheServiceEndedIsToldOnceAndClearsTheAccount) {
    window_->live()->setAccountName("maker");
    state_ = {{"signed_in", false}, {"signed_out_at", 1000.0}, {"signed_out_reason", "The session expired"}};
    watch_->poll();
    EXPECT_TRUE(window_->live()->accountName().isEmpty());
    EXPECT_EQ(window_->toast()->text(),
              "Orbisk signed Studio out: The session expired. Sign in again from Destinations.");
    EXPECT_FALSE(window_->signInBanner()->isVisible()) << "not live: a toast is enough";
    window_->toast()->hide();
    watch_->poll();
    EXPECT_FALSE(window_->toast()->isVisible()) << "the same sign-out is told once";

    // Signed in again elsewhere, with a sign-in before: the name comes back.
    QSettings().setValue("account/signed_in_before", true);
    window_->signInBanner()->showMessage("Orbisk signed Studio out", "detail");
    state_ = {{"signed_in", true}, {"username", "maker"}};
    watch_->poll();
    EXPECT_FALSE(window_->signInBanner()->isVisible());
    EXPECT_EQ(window_->live()->accountName(), "maker");
    // Answers with an error, or none, change nothing.
    for (const QJsonObject& nothing : {QJsonObject{}, QJsonObject{{"error", "offline"}}}) {
        state_ = nothing;
        watch_->poll();
        EXPECT_EQ(window_->live()->accountName(), "maker");
    }
}

TEST_F(SessionWatchTest, TheBannersSitUnderTheHeaderBarHidden) {
    SessionBanner* signIn = window_->signInBanner();
    SessionBanner* plugins = window_->pluginUpdatesBanner();
    ASSERT_NE(signIn, nullptr);
    ASSERT_NE(plugins, nullptr);
    EXPECT_FALSE(signIn->isVisible());
    EXPECT_FALSE(plugins->isVisible());
    EXPECT_TRUE(signIn->actionButton()->isVisibleTo(signIn));
    EXPECT_FALSE(plugins->actionButton()->isVisibleTo(plugins));
    auto* column = qobject_cast<QVBoxLayout*>(window_->headerBar()->parentWidget()->layout());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->indexOf(window_->headerBar()), 0);
    EXPECT_EQ(column->indexOf(signIn), 1);
    EXPECT_EQ(column->indexOf(window_->rendererBanner()), 2);
    EXPECT_EQ(column->indexOf(plugins), 3);
    EXPECT_EQ(column->indexOf(window_->captureBanner()), 4);
    // Its button opens the sign-in; cancelled, the banner stays.
    signIn->showMessage("Orbisk signed Studio out", "detail");
    bool asked = false;
    testing_support::whenModal([&](QDialog* dialog) {
        asked = dialog->objectName() == "AccountDialog";
        dialog->reject();
    });
    signIn->actionButton()->click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_TRUE(window_->live()->accountName().isEmpty());
}

}  // namespace
}  // namespace tandra
