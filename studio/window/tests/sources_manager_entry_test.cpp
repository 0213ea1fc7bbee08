// The header bar's "Sources & Scenes…" opens the one sources window; opening a layer from it
// puts the layer's scene into the preview and leaves what is on air alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "sources/manager/sources_manager.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "window/header_bar.h"
#include "window/main_window.h"

namespace tandra {
namespace {

class SourcesManagerEntry : public testing::Test {
  protected:
    void SetUp() override {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        scenes_ = testing_support::openTwoScenes(client_);
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
    }
    void TearDown() override {
        // Gathered first: deleting a manager deletes the top-level popups it holds, which the
        // list of top-level widgets would still name.
        QList<QPointer<SourcesManager>> managers;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* manager = qobject_cast<SourcesManager*>(widget)) {
                managers << manager;
            }
        }
        for (const QPointer<SourcesManager>& manager : managers) {
            delete manager.data();
        }
        QSettings().clear();
    }

    SourcesManager* shown() const {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* manager = qobject_cast<SourcesManager*>(widget); manager && manager->isVisible()) {
                return manager;
            }
        }
        return nullptr;
    }

    QTemporaryDir settings_;
    CoreClient client_;
    testing_support::TwoScenes scenes_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(SourcesManagerEntry, TheHeaderBarsRequestOpensTheOneWindow) {
    emit window_->headerBar()->sourcesManagerRequested();
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->windowTitle(), QStringLiteral("Sources & Scenes"));
    SourcesManager* first = shown();
    window_->showSourcesManager(testing_support::blueSource, -1);
    EXPECT_EQ(shown(), first);
    EXPECT_TRUE(testing_support::eventually(
        [&] { return first->selectedSourceIds() == QStringList{testing_support::blueSource}; }));
}

TEST_F(SourcesManagerEntry, OpeningALayerPutsItsSceneIntoThePreview) {
    ASSERT_EQ(client_.readers().programScene(), scenes_.one);
    ASSERT_TRUE(client_.readers().previewScene().isEmpty());
    window_->showSourcesManager(testing_support::blueSource, 0);
    SourcesManager* manager = shown();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(testing_support::eventually(
        [&] { return manager->selectedSourceIds() == QStringList{testing_support::blueSource}; }));
    auto* list = manager->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(client_.readers().programScene(), scenes_.one);
    EXPECT_EQ(client_.readers().previewScene(), scenes_.two);
    EXPECT_EQ(client_.layerSelection(), QStringList{testing_support::blueLayer});
}

}  // namespace
}  // namespace tandra
