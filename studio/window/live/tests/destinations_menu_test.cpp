// The destinations menu on the offscreen platform over the real core: what it lists, switching a
// destination without closing it, removing a platform with its stream key, adding WHIP servers
// with the address check; the Stream delay dialog from the settings menu; the raid dialog's
// choices.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "testing/layout_fit.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/header_bar.h"
#include "mixer/setup/setup_flags.h"
#include "window/live/destinations.h"
#include "window/live/destinations_menu.h"
#include "window/live/live_control.h"
#include "window/live/stream_delay_dialog.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

using testing_support::eventually;

class DestinationsMenuTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        qputenv("TANDRA_ACCOUNT_STORE", "memory");
        testing_support::openTwoScenes(client_);
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
        window_->show();
        ASSERT_TRUE(testing_support::exposed(window_.get()));
        button_ = window_->headerBar()->findChild<QToolButton*>("AccountButton");
        ASSERT_NE(button_, nullptr);
    }
    void TearDown() override {
        window_.reset();
        QSettings().clear();
    }
    void savePlatforms() {
        destinations::storeSavedPlatforms(QJsonArray{
            QJsonObject{{"id", "rock"}, {"platform", "kick"}, {"name", "Rock & Roll"},
                        {"server", "rtmp://a.example/live"}},
            QJsonObject{{"id", "jazz"}, {"platform", "custom"}, {"name", "Jazz"},
                        {"server", "rtmp://b.example/live"}}});
        destinations::storeWhipServers(QJsonArray{
            QJsonObject{{"id", "w1"}, {"name", "Edge"}, {"url", "https://edge.example/whip"}}});
        QSettings().setValue("destinations/on", QStringList{"platform:jazz"});
    }
    QStringList lines() {
        return testing_support::popupLines([&] { button_->click(); });
    }

    QTemporaryDir settings_;
    CoreClient client_;
    std::unique_ptr<MainWindow> window_;
    QToolButton* button_ = nullptr;
};

TEST_F(DestinationsMenuTest, ListsTheAccountThePlatformsAndTheWhipServers) {
    // Nothing saved: the headers, the sign-in and the two ways to add.
    EXPECT_EQ(lines(), QStringList({"", "", "Connect your Orbisk account…", "---", "",
                                    "Add a platform…", "---", "", "Add a WHIP server…"}));
    savePlatforms();
    // Names are shown as they are in the entries; submenus double "&" for the mnemonics.
    // With other destinations saved, the Orbisk card is followed by the suggestion to add it.
    EXPECT_EQ(lines(), QStringList({"", "", "", "Connect your Orbisk account…", "---", "",
                                    "Rock & Roll", "Jazz", "Add a platform…", "Edit a platform",
                                    "> Rock && Roll…", "> Jazz…", "Remove a platform",
                                    "> Rock && Roll", "> Jazz", "---", "", "Edge",
                                    "Add a WHIP server…", "Remove a server", "> Edge"}));
    // The button's tooltip names what Go live sends.
    EXPECT_EQ(button_->toolTip(), "Go live sends the stream to Jazz");
}

TEST_F(DestinationsMenuTest, TheOrbiskSuggestionStaysAwayOnceDismissed) {
    savePlatforms();
    QMenu menu;
    window_->live()->destinationsMenu()->fill(&menu, QString());
    auto* nudge = menu.findChild<QWidget*>("OrbiskNudge");
    ASSERT_NE(nudge, nullptr) << "signed out, with other destinations";
    nudge->findChild<QToolButton*>("OrbiskNudgeDismiss")->click();
    EXPECT_TRUE(QSettings().value("destinations/orbiskNudgeDismissed").toBool());
    QMenu again;
    window_->live()->destinationsMenu()->fill(&again, QString());
    EXPECT_EQ(again.findChild<QWidget*>("OrbiskNudge"), nullptr);
    EXPECT_NE(again.findChild<QWidget*>("OrbiskCard"), nullptr);
}

// Opened with a platform saved, signed out, the menu holds the Orbisk card and the suggestion to
// add it whole, at the default type size and three points larger: each card entry lies inside the
// menu and clear of every other entry, and what the cards show is neither cut nor overlapping.
TEST_F(DestinationsMenuTest, TheOrbiskCardAndItsSuggestionLieInsideTheMenu) {
    savePlatforms();
    const QFont normal = QApplication::font();
    for (const int larger : {0, 3}) {
        SCOPED_TRACE(larger);
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() + larger);
        QApplication::setFont(font);
        bool checked = false;
        ASSERT_TRUE(testing_support::withPopupMenu([&] { button_->click(); }, [&](QMenu* menu) {
            ASSERT_TRUE(testing_support::exposed(menu));
            QApplication::processEvents();
            ASSERT_NE(menu->findChild<QWidget*>("OrbiskCard"), nullptr);
            ASSERT_NE(menu->findChild<QWidget*>("OrbiskNudge"), nullptr);
            for (QAction* action : menu->actions()) {
                auto* entryAction = qobject_cast<QWidgetAction*>(action);
                QWidget* entry = entryAction != nullptr ? entryAction->defaultWidget() : nullptr;
                QWidget* card = nullptr;
                for (const char* name : {"OrbiskCard", "OrbiskNudge"}) {
                    if (card == nullptr && entry != nullptr) {
                        card = entry->objectName() == name ? entry : entry->findChild<QWidget*>(name);
                    }
                }
                if (card == nullptr) {
                    continue;
                }
                EXPECT_TRUE(menu->rect().contains(entry->geometry()))
                    << testing_support::widgetName(card) << " reaches " << entry->geometry().right() << ","
                    << entry->geometry().bottom() << " in a menu of " << menu->width() << "x" << menu->height();
                for (QAction* other : menu->actions()) {
                    if (other != action && other->isVisible() && !menu->actionGeometry(other).isEmpty()) {
                        EXPECT_FALSE(entry->geometry().intersects(menu->actionGeometry(other)))
                            << "an entry \"" << other->text().toStdString() << "\" lies under a card";
                    }
                }
                checked = true;
            }
            EXPECT_EQ(testing_support::cutOrOverlapping(*menu), "");
        }));
        EXPECT_TRUE(checked);
    }
    QApplication::setFont(normal);
}

TEST_F(DestinationsMenuTest, SignedInItOffersTheServiceAndSigningOut) {
    QSettings().setValue("destinations/on", QStringList{"orbisk"});
    QSettings().setValue("account/signed_in_before", true);
    window_->live()->setAccountName("maker");
    window_->live()->destinationsMenu()->setStoreError("no keyring");
    QMenu menu;
    window_->live()->destinationsMenu()->fill(&menu, "maker");
    const QStringList lines = testing_support::menuLines(&menu);
    QStringList expected{"", "", "@maker"};
    if (!quilletAvailability().available) {
        expected << "Quillet isn't available here [off]";
    }
    expected << "Set up audio for Orbisk…" << "Kept for this session only: no keyring [off]" << "---" << "";
    EXPECT_EQ(lines.mid(0, expected.size()), expected);
    EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({"---", "Sign out of Orbisk"}));
    EXPECT_TRUE(testing_support::menuEntry(&menu, "@maker")->isChecked());
    menu.findChild<QAction*>("SignOut")->trigger();
    EXPECT_TRUE(window_->live()->accountName().isEmpty());
    EXPECT_FALSE(QSettings().value("account/signed_in_before").toBool());
    // The service stays switched on; signed out, it gives no record and no summary.
    EXPECT_EQ(destinations::on(), QStringList({"orbisk"}));
    EXPECT_EQ(button_->toolTip(), "Choose where Go live sends the stream");
}

TEST_F(DestinationsMenuTest, SwitchingADestinationKeepsTheMenuOpen) {
    savePlatforms();
    bool stayedOpen = false;
    bool checked = false;
    ASSERT_TRUE(testing_support::withPopupMenu([&] { button_->click(); }, [&](QMenu* menu) {
        QAction* rock = testing_support::menuEntry(menu, "Rock & Roll");
        ASSERT_NE(rock, nullptr);
        ASSERT_FALSE(rock->isChecked());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rock).center());
        stayedOpen = menu->isVisible();
        checked = rock->isChecked();
        QAction* edge = testing_support::menuEntry(menu, "Edge");
        ASSERT_NE(edge, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(edge).center());
    }));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(checked);
    EXPECT_EQ(destinations::on(),
              QStringList({"platform:jazz", "platform:rock", "https://edge.example/whip"}));
    EXPECT_EQ(button_->toolTip(), "Go live sends the stream to Jazz, Rock & Roll and Edge");
}

TEST_F(DestinationsMenuTest, RemovingAPlatformForgetsItsStreamKeyAndSwitchesItOff) {
    savePlatforms();
    ASSERT_TRUE(takeCoreString(core_stream_key_set("jazz", "secret-key")).isEmpty());
    ASSERT_EQ(core_stream_key_exists("jazz"), 1);
    // The switch and the removal share the name: the removal is the one in its submenu.
    bool removed = false;
    ASSERT_TRUE(testing_support::withPopupMenu([&] { button_->click(); }, [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->menu() && action->text() == "Remove a platform") {
                QAction* jazz = testing_support::menuEntry(action->menu(), "Jazz");
                ASSERT_NE(jazz, nullptr);
                jazz->trigger();
                removed = true;
            }
        }
    }));
    ASSERT_TRUE(removed);
    EXPECT_EQ(core_stream_key_exists("jazz"), 0);
    EXPECT_FALSE(destinations::on().contains("platform:jazz"));
    const QJsonArray left = destinations::savedPlatforms();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].toObject().value("id"), "rock");
}

TEST_F(DestinationsMenuTest, AWhipAddressMustBeHttpsOrHttp) {
    testing_support::whenModal([](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->textValue(), "https://");
        input->setTextValue("HTTPS://caps.example/whip");
        input->accept();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { button_->click(); }, "Add a WHIP server…"));
    EXPECT_EQ(window_->toast()->text(),
              "A WHIP address starts with https:// (or http:// on your own network).");
    EXPECT_TRUE(destinations::whipServers().isEmpty());

    // A good address, then an empty name: the host names it.
    testing_support::whenModal([](QDialog* dialog) {
        qobject_cast<QInputDialog*>(dialog)->setTextValue("  https://ingest.example.com/whip/room  ");
        testing_support::whenModal([](QDialog* second) {
            auto* input = qobject_cast<QInputDialog*>(second);
            ASSERT_NE(input, nullptr);
            EXPECT_EQ(input->textValue(), "ingest.example.com");
            input->setTextValue("   ");
            input->accept();
        });
        qobject_cast<QInputDialog*>(dialog)->accept();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { button_->click(); }, "Add a WHIP server…"));
    ASSERT_TRUE(eventually([] { return !destinations::whipServers().isEmpty(); }));
    const QJsonObject server = destinations::whipServers()[0].toObject();
    EXPECT_EQ(server.value("url"), "https://ingest.example.com/whip/room");
    EXPECT_EQ(server.value("name"), "ingest.example.com");
    EXPECT_FALSE(server.value("id").toString().isEmpty());
    EXPECT_TRUE(destinations::on().contains("https://ingest.example.com/whip/room"));
}

TEST_F(DestinationsMenuTest, TheStreamDelayDialogStoresItsChoice) {
    testing_support::whenModal([](QDialog* dialog) {
        auto* delay = qobject_cast<StreamDelayDialog*>(dialog);
        ASSERT_NE(delay, nullptr);
        EXPECT_FALSE(delay->onBox()->isChecked());
        EXPECT_EQ(delay->secondsBox()->value(), 60);
        EXPECT_FALSE(delay->secondsBox()->isEnabled());
        delay->onBox()->setChecked(true);
        EXPECT_TRUE(delay->secondsBox()->isEnabled());
        delay->secondsBox()->setValue(45);
        delay->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { window_->headerBar()->showSettingsMenu(); },
                                               "Stream delay…"));
    EXPECT_EQ(streamDelaySecs(), 45);
}

}  // namespace
}  // namespace tandra
