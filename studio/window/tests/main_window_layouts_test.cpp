// The main window's layouts on the offscreen platform: the Layout menu under the workspace
// button, user layouts kept across a restart, the title bar's choice, and the menu of a panel's
// tab.

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QInputDialog>
#include <QJsonObject>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/dock_layer.h"
#include "window/header_bar.h"
#include "window/main_window.h"
#include "window/toast.h"
#include "window/window_layout_file.h"

namespace tandra {
namespace {

using testing_support::menuEntry;
using testing_support::menuLines;
using testing_support::withPopupMenu;

const QStringList kPanelsMenu = {"Automations", "Chat",   "Duvuva Zizovu",
                                 "Inspector",   "Layers", "Mixer",
                                 "Scenes",      "---",    "Add web panel…",
                                 "---",         "Show all panels"};

// The header bar's workspace buttons that are there now, by text.
QStringList workspaceButtons(HeaderBar* bar) {
    // New buttons show, and the replaced ones go, on the next turn of the event loop.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList texts;
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (button->parentWidget()->objectName() == "Segmented" && !button->isHidden()) {
            texts << button->text() + (button->isChecked() ? "*" : "");
        }
    }
    return texts;
}

QToolButton* layoutMenuButton(HeaderBar* bar) {
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
        if (button->toolTip() == "Workspaces") {
            return button;
        }
    }
    return nullptr;
}

// Answers the next text question with `text`.
void answerText(const QString& text) {
    testing_support::whenModal([text](QDialog* dialog) {
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            input->setTextValue(text);
        }
        dialog->accept();
    });
}

// The tab strip holding a tab of that title.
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

void rightClickTab(QTabBar* bar, const QString& title) {
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) == title) {
            const QPoint at = bar->tabRect(i).center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
            QApplication::sendEvent(bar, &event);
            return;
        }
    }
}

class MainWindowLayouts : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings.path());
        testing_support::openTwoScenes(client);
        open();
    }
    void open() {
        window = std::make_unique<MainWindow>(client, "Test", data.path());
        window->show();
        ASSERT_TRUE(testing_support::exposed(window.get()));
    }
    WindowLayoutRecord saved() const {
        return readWindowLayout(windowLayoutPath(data.path())).value_or(WindowLayoutRecord{});
    }
    void openLayoutMenu() { layoutMenuButton(window->headerBar())->click(); }

    QTemporaryDir settings;
    QTemporaryDir data;
    CoreClient client;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowLayouts, TheWorkspaceButtonsMenuListsTheLayoutsAndItsEntriesAct) {
    ASSERT_NE(layoutMenuButton(window->headerBar()), nullptr);
    QStringList lines;
    ASSERT_TRUE(withPopupMenu([&] { openLayoutMenu(); },
                              [&](QMenu* menu) {
                                  lines = menuLines(menu);
                                  EXPECT_TRUE(menuEntry(menu, "Streaming")->isChecked());
                                  EXPECT_FALSE(menuEntry(menu, "Compact")->isChecked());
                                  EXPECT_FALSE(menuEntry(menu, "Lock layout")->isChecked());
                              }));
    QStringList expected{"Streaming",       "Compact", "---", "Save current layout as…",
                         "Manage layouts…", "Panels"};
    for (const QString& line : kPanelsMenu) {
        expected << "> " + line;
    }
    expected << "Reset to default"
             << "---"
             << "Lock layout";
    EXPECT_EQ(lines, expected);

    ASSERT_TRUE(testing_support::pickFromPopup([&] { openLayoutMenu(); }, "Compact"));
    EXPECT_EQ(window->currentLayout(), "Compact");
    EXPECT_TRUE(window->docks()
                    ->tabifiedDockWidgets(window->docks()->panel("tandra.scenes"))
                    .contains(window->docks()->panel("tandra.layers")));
    EXPECT_EQ(saved().layout, "Compact");
    EXPECT_EQ(saved().recent, QStringList{"Compact"});

    ASSERT_TRUE(testing_support::pickFromPopup([&] { openLayoutMenu(); }, "Lock layout"));
    EXPECT_TRUE(window->layoutLocked());
    EXPECT_EQ(window->docks()->panel("tandra.mixer")->features(),
              QDockWidget::NoDockWidgetFeatures);
    EXPECT_TRUE(saved().locked);

    ASSERT_TRUE(testing_support::pickFromPopup([&] { openLayoutMenu(); }, "Reset to default"));
    EXPECT_EQ(window->currentLayout(), "Streaming");
    EXPECT_FALSE(window->docks()
                     ->tabifiedDockWidgets(window->docks()->panel("tandra.scenes"))
                     .contains(window->docks()->panel("tandra.layers")));
    // The lock outlives a change of layout and a restart.
    window.reset();
    open();
    EXPECT_TRUE(window->layoutLocked());
    EXPECT_EQ(window->docks()->panel("tandra.mixer")->features(),
              QDockWidget::NoDockWidgetFeatures);
}

TEST_F(MainWindowLayouts, ALayoutSavedUnderANameComesBackAfterARestart) {
    // Built-in names are refused once trimmed; the test is case-sensitive.
    answerText("  Streaming ");
    ASSERT_TRUE(
        testing_support::pickFromPopup([&] { openLayoutMenu(); }, "Save current layout as…"));
    EXPECT_EQ(window->toast()->text(), "\"Streaming\" is a built-in layout; pick another name.");
    EXPECT_TRUE(window->userLayouts().isEmpty());

    window->applyLayout("Compact");
    answerText("streaming");
    ASSERT_TRUE(
        testing_support::pickFromPopup([&] { openLayoutMenu(); }, "Save current layout as…"));
    EXPECT_EQ(window->toast()->text(), "Saved layout \"streaming\".");
    EXPECT_EQ(window->currentLayout(), "streaming");
    EXPECT_EQ(window->layoutNames(), (QStringList{"Streaming", "Compact", "streaming"}));
    EXPECT_EQ(workspaceButtons(window->headerBar()),
              (QStringList{"Streaming", "Compact", "streaming*"}));

    window->applyLayout("Streaming");
    window.reset();
    open();
    EXPECT_EQ(window->userLayouts().keys(), QStringList{"streaming"});
    EXPECT_EQ(window->recentLayouts(), (QStringList{"Streaming", "streaming", "Compact"}));
    // The kept arrangement is the compact one it was saved from.
    window->headerBar()->workspaceRequested("streaming");
    EXPECT_EQ(window->currentLayout(), "streaming");
    EXPECT_TRUE(window->docks()
                    ->tabifiedDockWidgets(window->docks()->panel("tandra.scenes"))
                    .contains(window->docks()->panel("tandra.layers")));
    EXPECT_FALSE(window->applyLayoutIfKnown("Nowhere"));
    EXPECT_EQ(window->currentLayout(), "streaming");
}

TEST_F(MainWindowLayouts, AnExportedWindowLayoutComesBackWithTheArrangementBeforeItKept) {
    window->applyLayout("Compact");
    window->addUserLayout("Show", window->docks()->saveArrangement());
    const QJsonObject exported = window->layoutJson();
    EXPECT_EQ(exported.value("format"), "tandra.window-layout");
    EXPECT_EQ(exported.value("version"), 1);
    EXPECT_EQ(exported.value("workspace"), "Compact");
    EXPECT_TRUE(exported.value("user_workspaces").toObject().contains("Show"));

    window->applyLayout("Streaming");
    const auto tabbedTogether = [&] {
        return window->docks()
            ->tabifiedDockWidgets(window->docks()->panel("tandra.scenes"))
            .contains(window->docks()->panel("tandra.layers"));
    };
    ASSERT_FALSE(tabbedTogether());
    window->applyLayout(exported);
    EXPECT_TRUE(tabbedTogether()) << "the imported arrangement";
    EXPECT_EQ(window->currentLayout(), "Compact");
    EXPECT_EQ(window->userLayouts().keys(), (QStringList{"Before import", "Show"}));
    EXPECT_EQ(saved().userLayouts.keys(), (QStringList{"Before import", "Show"}));
    window->applyLayout("Before import");
    EXPECT_FALSE(tabbedTogether()) << "the arrangement the import replaced";

    // A layout of another format or version changes nothing.
    const QStringList names = window->layoutNames();
    for (const auto& [member, value] : std::initializer_list<std::pair<const char*, QJsonValue>>{
             {"version", 2}, {"version", "1"}, {"format", "tandra.layout"}, {"format", QJsonValue()}}) {
        QJsonObject other = exported;
        other.insert(member, value);
        window->showToast({}, 0);
        window->applyLayout(other);
        EXPECT_EQ(window->toast()->text(),
                  "That dock layout is from a different version of Studio, so it wasn't used.")
            << member;
        EXPECT_EQ(window->layoutNames(), names) << member;
        EXPECT_EQ(window->currentLayout(), "Before import") << member;
        EXPECT_FALSE(tabbedTogether()) << member;
    }
}

TEST_F(MainWindowLayouts, UserLayoutsTakeFreeNamesAndTheTitleBarShowsTheRecentOnes) {
    const QByteArray arrangement = window->docks()->saveArrangement();
    EXPECT_EQ(window->addUserLayout(" Show ", arrangement), "Show");
    EXPECT_EQ(window->addUserLayout("Show", arrangement), "Show 2");
    EXPECT_EQ(window->addUserLayout("Show", arrangement), "Show 3");
    EXPECT_EQ(window->addUserLayout("Compact", arrangement), "Compact 2");
    EXPECT_EQ(window->addUserLayout("  ", arrangement), "Layout");
    EXPECT_EQ(window->addUserLayout("show", arrangement), "show");

    window->applyLayout("Show 3");
    window->applyLayout("Layout");
    // The current one, then the most recent, then the first names, three at most, listed in
    // the order of the layout names.
    EXPECT_EQ(window->titleBarLayouts(), (QStringList{"Streaming", "Layout", "Show 3"}));
    EXPECT_EQ(workspaceButtons(window->headerBar()),
              (QStringList{"Streaming", "Layout*", "Show 3"}));
}

TEST_F(MainWindowLayouts, APanelsTabOpensThePanelsMenuWhoseEntriesHideAndShowPanels) {
    DockLayer* docks = window->docks();
    QTabBar* right = tabStripWith(docks, "Inspector");
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->property("panelTab").toBool());
    EXPECT_EQ(docks->panelOfTab(right, 0)->objectName(), "tandra.inspector");

    QStringList lines;
    ASSERT_TRUE(withPopupMenu([&] { rightClickTab(right, "Chat"); },
                              [&](QMenu* menu) { lines = menuLines(menu); }));
    EXPECT_EQ(lines, kPanelsMenu);

    QDockWidget* chat = docks->panel("tandra.chat");
    ASSERT_TRUE(testing_support::pickFromPopup([&] { rightClickTab(right, "Chat"); }, "Chat"));
    EXPECT_FALSE(chat->toggleViewAction()->isChecked());
    EXPECT_FALSE(saved().dockState.isEmpty());
    ASSERT_TRUE(withPopupMenu([&] { rightClickTab(tabStripWith(docks, "Mixer"), "Mixer"); },
                              [&](QMenu* menu) {
                                  EXPECT_FALSE(menuEntry(menu, "Chat")->isChecked());
                                  EXPECT_TRUE(menuEntry(menu, "Inspector")->isChecked());
                              }));
    ASSERT_TRUE(testing_support::pickFromPopup(
        [&] { rightClickTab(tabStripWith(docks, "Mixer"), "Mixer"); }, "Show all panels"));
    EXPECT_TRUE(chat->toggleViewAction()->isChecked());

    // Showing a panel from the menu makes it its area's current tab.
    ASSERT_TRUE(testing_support::pickFromPopup(
        [&] { rightClickTab(tabStripWith(docks, "Mixer"), "Mixer"); }, "Automations"));
    ASSERT_TRUE(testing_support::pickFromPopup(
        [&] { rightClickTab(tabStripWith(docks, "Mixer"), "Mixer"); }, "Automations"));
    QTabBar* bottom = tabStripWith(docks, "Automations");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->tabText(bottom->currentIndex()), "Automations");

    // A tab strip made later, by the compact layout's left tab group, is marked too.
    window->applyLayout("Compact");
    QApplication::processEvents();
    QTabBar* left = tabStripWith(docks, "Layers");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->property("panelTab").toBool());
    EXPECT_EQ(withPopupMenu([&] { rightClickTab(left, "Scenes"); }, [](QMenu*) {}), true);
}

TEST_F(MainWindowLayouts,
       PanelsASavedArrangementLeavesOutComeBesideTheInspectorAndTheMixerAtStart) {
    // The built-in arrangement laid out before the saved one is restored keeps their places.
    DockLayer* docks = window->docks();
    docks->removeDockWidget(docks->panel("tandra.chat"));
    docks->removeDockWidget(docks->panel("tandra.automations"));
    window->saveWindowLayout();
    window.reset();
    open();
    docks = window->docks();
    EXPECT_TRUE(docks->tabifiedDockWidgets(docks->panel("tandra.inspector"))
                    .contains(docks->panel("tandra.chat")));
    EXPECT_TRUE(docks->tabifiedDockWidgets(docks->panel("tandra.mixer"))
                    .contains(docks->panel("tandra.automations")));
    QApplication::processEvents();
    QTabBar* right = tabStripWith(docks, "Inspector");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->tabText(right->currentIndex()), "Inspector");
}

}  // namespace
}  // namespace tandra
