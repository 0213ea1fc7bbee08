// The main window's web panels: each a dock with its page's view, kept in the window layout
// and made again at the next start; a refused address adds nothing.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "web/panel/web_view.h"
#include "window/dock_layer.h"
#include "window/main_window.h"
#include "window/toast.h"
#include "window/window_layout_file.h"

namespace tandra {
namespace {

class MainWindowWebPanels : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings.path());
        testing_support::openTwoScenes(client);
        // A file where the panels' profile folders would go: every page fails to open, so no
        // browser starts in this test, and the view says why.
        QFile blocker(data.filePath("web-panels"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        open();
    }
    void open() {
        window = std::make_unique<MainWindow>(client, "Test", data.path());
        window->show();
        ASSERT_TRUE(testing_support::exposed(window.get()));
    }
    WebView* viewOf(const QString& id) const {
        QDockWidget* dock = window->docks()->panel(id);
        return dock != nullptr ? qobject_cast<WebView*>(dock->widget()) : nullptr;
    }

    QTemporaryDir settings;
    QTemporaryDir data;
    CoreClient client;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowWebPanels, AddedPanelsAreDocksKeptWithTheLayout) {
    EXPECT_FALSE(window->addWebPanel("javascript:alert(1)", "Bad").isEmpty());
    EXPECT_FALSE(window->addWebPanel("   ", "").isEmpty());
    EXPECT_TRUE(window->webPanels().isEmpty());
    EXPECT_EQ(window->addWebPanel("  www.example.com/chat ", ""), "");
    EXPECT_EQ(window->addWebPanel("/srv/alerts.html", "example.com"), "");
    ASSERT_EQ(window->webPanels().size(), 2);
    const WebPanel chat = window->webPanels().at(0);
    const WebPanel alerts = window->webPanels().at(1);
    EXPECT_EQ(chat.name, "example.com");
    EXPECT_EQ(chat.url, "https://www.example.com/chat");
    EXPECT_EQ(alerts.name, "example.com 2") << "names are kept apart";
    WebView* view = viewOf(chat.id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window->docks()->panel(chat.id)->windowTitle(), "example.com");
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->errorText().startsWith("a folder for the web panel (")) << view->errorText().toStdString();

    const WindowLayoutRecord saved =
        readWindowLayout(windowLayoutPath(data.path())).value_or(WindowLayoutRecord{});
    EXPECT_EQ(saved.webPanels, window->webPanels());
    window.reset();
    open();
    EXPECT_EQ(window->webPanels(), saved.webPanels);
    EXPECT_NE(viewOf(chat.id), nullptr);
    EXPECT_NE(viewOf(alerts.id), nullptr);
}

// A collection imported from OBS brings the browser docks of the settings it came from, once.
TEST_F(MainWindowWebPanels, AnOBSCollectionBringsItsSettingsBrowserDocks) {
    const QString settings = data.filePath("obs-studio");
    const QString file = settings + "/basic/scenes/Show.json";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile show(file);
    ASSERT_TRUE(show.open(QIODevice::WriteOnly));
    show.write(R"({"name":"Show","current_program_scene":"Talk","sources":[
        {"id":"scene","name":"Talk","uuid":"33333333-3333-4333-8333-333333333333"}]})");
    show.close();
    QFile ini(settings + "/user.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(R"([BasicWindow]
ExtraBrowserDocks="[{\"title\":\"Chat\",\"url\":\"https://www.example.com/chat\",\"uuid\":\"d0c-1\"}]"
)");
    ini.close();
    ASSERT_EQ(window->addWebPanel("chat.example", "Chat"), "");
    window->setCollectionsFolder(data.filePath("collections"));
    const auto importOnce = [&] {
        // The import's own answer: stay in the open collection.
        testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
        return window->importObsCollection(file);
    };
    ASSERT_FALSE(importOnce().isEmpty());
    ASSERT_EQ(window->webPanels().size(), 2);
    const WebPanel dock = window->webPanels().at(1);
    EXPECT_EQ(dock, (WebPanel{"tandra.web.obs-d0c-1", "Chat 2", "https://www.example.com/chat"}));
    EXPECT_NE(viewOf(dock.id), nullptr);
    EXPECT_EQ(window->toast()->text(), "Web panels from OBS: Chat 2");
    EXPECT_TRUE(importOnce().isEmpty()) << "the collection is there already";
    EXPECT_EQ(window->webPanels().size(), 2);
}

}  // namespace
}  // namespace tandra
