// The virtual camera's scene deleted: on the offscreen platform over the real core, deleting the
// scene the camera sends tells the user once, naming it; undo brings both back and a second
// deletion tells again; switching the camera back to what is on air tells nothing.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "window/live/live_control.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

class CameraSceneTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        scenes_ = testing_support::openTwoScenes(client_);
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
        window_->show();
        ASSERT_TRUE(testing_support::exposed(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        QSettings().clear();
    }
    bool deleteTwo() {
        return client_.transact("Delete Two", QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", scenes_.two}}});
    }

    QTemporaryDir settings_;
    CoreClient client_;
    testing_support::TwoScenes scenes_;
    std::unique_ptr<MainWindow> window_;
};

const QString kNotice = QStringLiteral("“%1” was deleted, so the virtual camera sends what's on air "
                                       "now. Undo brings both back.");

TEST_F(CameraSceneTest, DeletingTheCamerasSceneIsToldOnce) {
    ASSERT_TRUE(client_.setVcamScene(scenes_.two));
    const QString name = client_.readers().displayName(scenes_.two);
    EXPECT_FALSE(window_->toast()->isVisible());
    ASSERT_TRUE(deleteTwo());
    EXPECT_EQ(window_->toast()->text(), kNotice.arg(name));
    EXPECT_TRUE(window_->toast()->isVisible());
    window_->toast()->hide();
    // Another change tells nothing more.
    ASSERT_TRUE(client_.setVcamScene(scenes_.one));
    EXPECT_FALSE(window_->toast()->isVisible());
    ASSERT_TRUE(client_.undo());
    ASSERT_TRUE(client_.undo());
    ASSERT_EQ(client_.readers().vcamScene(), scenes_.two) << "undo brings both back";
    ASSERT_TRUE(deleteTwo());
    EXPECT_EQ(window_->toast()->text(), kNotice.arg(name));
}

TEST_F(CameraSceneTest, SwitchingBackToWhatIsOnAirTellsNothing) {
    ASSERT_TRUE(client_.setVcamScene(scenes_.two));
    ASSERT_TRUE(client_.setVcamScene(QString()));
    EXPECT_FALSE(window_->toast()->isVisible());
    ASSERT_TRUE(deleteTwo());
    EXPECT_FALSE(window_->toast()->isVisible()) << "the camera sent what was on air already";
    EXPECT_NE(window_->toast()->text(), kNotice.arg(client_.readers().displayName(scenes_.two)));
}

}  // namespace
}  // namespace tandra
