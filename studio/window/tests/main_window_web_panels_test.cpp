// The main window's web panels: each a dock with its page's view, kept in the window layout
// and made again at the next start; a refused address adds nothing.

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "testing/popup_menu.h"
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

QTabBar* tabStripWith(DockLayer* docks, const QString& title) {
    for (QTabBar* bar : docks->findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == title && bar->isVisible()) {
                return bar;
            }
        }
    }
    return nullptr;
}

// Right-clicks the tab titled `title` in the strip that has it.
void rightClickTab(DockLayer* docks, const QString& title) {
    QTabBar* bar = tabStripWith(docks, title);
    ASSERT_NE(bar, nullptr) << title.toStdString();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == title) {
            const QPoint at = bar->tabRect(i).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
            QApplication::sendEvent(bar, &event);
            return;
        }
    }
}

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


// A web panel's tab menu renames it, changes its address (a refused one keeps the dialog open
// with its line) and removes it; each change is in the saved layout at once.
TEST_F(MainWindowWebPanels, ATabMenuRenamesReaddressesAndRemovesAPanel) {
    ASSERT_EQ(window->addWebPanel("alerts.example", "Alerts"), "");
    DockLayer* docks = window->docks();
    // Added through the Panels menu's dialog, which asks the name too.
    testing_support::whenModal([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Add web panel");
        auto* name = dialog->findChild<QLineEdit*>("WebPanelName");
        auto* address = dialog->findChild<QLineEdit*>("WebPanelAddress");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(address, nullptr);
        name->setText(" Room chat ");
        address->setText(" chat.example/room ");
        dialog->findChild<QPushButton*>("Primary")->click();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { rightClickTab(docks, "Alerts"); },
                                               "Add web panel…"));
    ASSERT_EQ(window->webPanels().size(), 2);
    const QString alerts = window->webPanels().at(0).id;
    const QString chat = window->webPanels().at(1).id;
    EXPECT_EQ(window->webPanels().at(1).name, "Room chat");
    ASSERT_NE(tabStripWith(docks, "Inspector"), nullptr);
    EXPECT_EQ(tabStripWith(docks, "Room chat"), tabStripWith(docks, "Inspector"))
        << "a tab beside the inspector";

    const QStringList lines =
        testing_support::popupLines([&] { rightClickTab(docks, "Room chat"); });
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.mid(0, 5),
              (QStringList{"Reload", "Rename…", "Change address…", "Remove panel…", "---"}));
    EXPECT_TRUE(lines.contains("Alerts")) << "then the Panels entries";
    EXPECT_FALSE(testing_support::popupLines([&] { rightClickTab(docks, "Inspector"); })
                     .contains("Rename…"))
        << "a standard panel's tab has the Panels entries only";

    // Rename: the dock's title (its tab) and the record.
    testing_support::whenModal([](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), "Rename panel");
        EXPECT_EQ(input->textValue(), "Room chat");
        input->setTextValue("  Team chat ");
        input->accept();
    });
    ASSERT_TRUE(
        testing_support::pickFromPopup([&] { rightClickTab(docks, "Room chat"); }, "Rename…"));
    EXPECT_EQ(window->webPanels().at(1).name, "Team chat");
    EXPECT_EQ(docks->panel(chat)->windowTitle(), "Team chat");
    EXPECT_FALSE(window->renameWebPanel(chat, "   "));
    EXPECT_EQ(window->webPanels().at(1).name, "Team chat");

    // Change address: a refused address keeps the dialog open and says what one looks like.
    testing_support::whenModal([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Change address");
        EXPECT_EQ(dialog->findChild<QLineEdit*>("WebPanelName"), nullptr);
        auto* address = dialog->findChild<QLineEdit*>("WebPanelAddress");
        auto* confirm = dialog->findChild<QPushButton*>("Primary");
        ASSERT_NE(address, nullptr);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(address->text(), "https://chat.example/room");
        address->setText("javascript:alert(1)");
        confirm->click();
        EXPECT_TRUE(dialog->isVisible());
        bool told = false;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            told = told || (label->isVisible() && label->text().startsWith("Enter a web address, like "));
        }
        EXPECT_TRUE(told);
        address->setText(" localhost:8080/chat ");
        confirm->click();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { rightClickTab(docks, "Team chat"); },
                                               "Change address…"));
    EXPECT_EQ(window->webPanels().at(1).url, "http://localhost:8080/chat");
    WebView* view = viewOf(chat);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->address(), "http://localhost:8080/chat") << "the view loads the new address";
    EXPECT_FALSE(window->changeWebPanelAddress(chat, "data:text/html,x"));
    EXPECT_EQ(window->webPanels().at(1).url, "http://localhost:8080/chat");
    EXPECT_EQ(readWindowLayout(windowLayoutPath(data.path()))->webPanels, window->webPanels());

    // Remove: "No" keeps it; "Yes" takes its record and dock.
    testing_support::whenModal([](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Remove “Team chat”? Its sign-ins are forgotten.");
        box->button(QMessageBox::No)->click();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { rightClickTab(docks, "Team chat"); },
                                               "Remove panel…"));
    EXPECT_EQ(window->webPanels().size(), 2);
    QPointer<QDockWidget> dock = docks->panel(chat);
    testing_support::whenModal([](QDialog* dialog) {
        qobject_cast<QMessageBox*>(dialog)->button(QMessageBox::Yes)->click();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { rightClickTab(docks, "Team chat"); },
                                               "Remove panel…"));
    ASSERT_EQ(window->webPanels().size(), 1);
    EXPECT_EQ(window->webPanels().at(0).id, alerts);
    EXPECT_EQ(docks->panel(chat), nullptr);
    EXPECT_TRUE(testing_support::eventually([&] { return dock.isNull(); })) << "deleted later";
    EXPECT_EQ(readWindowLayout(windowLayoutPath(data.path()))->webPanels, window->webPanels());
    // Removed without its menu as well.
    window->removeWebPanel(alerts);
    EXPECT_TRUE(window->webPanels().isEmpty());
    EXPECT_EQ(docks->panel(alerts), nullptr);

    window.reset();
    open();
    EXPECT_TRUE(window->webPanels().isEmpty()) << "the removal was kept";
}

}  // namespace
}  // namespace tandra
