// What a new user meets in the header bar and the settings menu on the offscreen platform: an
// entry whose owner this build lacks is disabled and says so; Stream info, the graphics and network
// cards and About open their windows.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "settings/graphics_cards_dialog.h"
#include "settings/network_cards_dialog.h"
#include "settings/remote_control_dialog.h"
#include "testing/popup_menu.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "theme/colour_contrast.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"
#include "window/header_bar.h"
#include "window/main_window.h"

namespace tandra {
namespace {

// The brightest ink in that part of the picture, as relative luminance.
double brightestInk(const QImage& picture, const QRect& area) {
    double most = 0;
    const QRect inside = area.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            most = std::max(most, colour::relativeLuminance(picture.pixelColor(x, y)));
        }
    }
    return most;
}

class UnavailableControls : public testing::Test {
  protected:
    void SetUp() override {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        testing_support::openTwoScenes(client_);
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
    }
    void TearDown() override { QSettings().clear(); }

    QTemporaryDir settings_;
    CoreClient client_;
    std::unique_ptr<MainWindow> window_;
};

// Before going live, not only from the LIVE menu: the header's Stream info opens its window, and
// is drawn as brightly as the canvas button beside it.
TEST_F(UnavailableControls, StreamInfoOpensItsWindowBeforeGoingLive) {
    window_->show();
    ASSERT_TRUE(testing_support::exposed(window_.get()));
    // A change of the collection refreshes the bar: nothing marks the button on the way.
    ASSERT_TRUE(client_.transact(
        "Scene",
        {QJsonObject{{"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", "Three"}}}));
    ThemeManager::instance().applyToApplication();
    HeaderBar* bar = window_->headerBar();
    const QImage picture = bar->grab().toImage();
    auto* canvas = bar->findChild<QToolButton*>("CanvasButton");
    auto* info = bar->findChild<QToolButton*>("StreamInfoButton");
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isEnabled());
    EXPECT_EQ(info->toolTip(), "Title, category and tags, on every platform at once");
    EXPECT_GT(brightestInk(picture, info->geometry()),
              brightestInk(picture, canvas->geometry()) * 0.8);

    QString opened;
    QString title;
    testing_support::whenModal([&](QDialog* dialog) {
        opened = dialog->objectName();
        title = dialog->windowTitle();
        dialog->reject();
    });
    QTest::mouseClick(info, Qt::LeftButton);
    EXPECT_EQ(opened, "StreamManagerDialog");
    EXPECT_EQ(title, "Stream info");
    // The destinations button has its menu.
    auto* destinations = bar->findChild<QToolButton*>("AccountButton");
    ASSERT_NE(destinations, nullptr);
    EXPECT_TRUE(destinations->isEnabled());
}

TEST_F(UnavailableControls, EverySettingsEntryHasItsOwner) {
    ASSERT_TRUE(testing_support::withPopupMenu(
        [&] { window_->headerBar()->showSettingsMenu(); },
        [&](QMenu* menu) {
            for (const char* wired : {"Appearance…", "Graphics cards…", "Network cards…", "Permissions…",
                                      "Files and folders…", "Gallery…", "About Tandra Studio", "Stream delay…",
                                      "Set up audio for Orbisk…",
                                      "Sources && Scenes…", "Remote control…", "NDI® output…",
                                      "Check for updates…"}) {
                QAction* action = testing_support::menuEntry(menu, QString::fromUtf8(wired));
                ASSERT_NE(action, nullptr) << wired;
                EXPECT_TRUE(action->isEnabled()) << wired;
            }
        }));
}

// Appearance opens its settings, and their request for a new theme opens Theme Studio once they
// have closed, over a themes folder of the test's own.
TEST_F(UnavailableControls, AppearanceOpensItsSettingsAndTheirWayToThemeStudio) {
    QTemporaryDir data;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(ThemeManager::userThemesDir()));
    ThemeManager::instance().rescan();
    ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    QString title;
    testing_support::whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QString::fromUtf8("New theme in Theme Studio…")) {
                button->click();
            }
        }
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { window_->headerBar()->showSettingsMenu(); },
                                               QString::fromUtf8("Appearance…")));
    EXPECT_EQ(title, "Appearance");
    auto* studio = window_->findChild<ThemeStudio*>();
    ASSERT_NE(studio, nullptr);
    EXPECT_TRUE(studio->isVisible());
    EXPECT_EQ(studio->document().name, "My Studio Dark");
    studio->reject();
    QDir(ThemeManager::userThemesDir()).removeRecursively();
    if (savedData.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", savedData);
    }
    ThemeManager::instance().rescan();
    ThemeManager::instance().apply("studio-dark");
}

TEST_F(UnavailableControls, GraphicsCardsAboutAndPermissionsOpenTheirDialogs) {
    QString aboutTitle;
    QStringList aboutEntries;
    testing_support::whenModal([&](QDialog* dialog) {
        aboutTitle = dialog->windowTitle();
        if (auto* list = dialog->findChild<QListWidget*>()) {
            for (int row = 0; row < list->count(); ++row) {
                aboutEntries << list->item(row)->text();
            }
        }
        dialog->accept();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { window_->headerBar()->showSettingsMenu(); },
                                               "About Tandra Studio"));
    EXPECT_EQ(aboutTitle, "About Tandra Studio");

    QString permissionsTitle;
    QStringList rowTitles;
    testing_support::whenModal([&](QDialog* dialog) {
        permissionsTitle = dialog->windowTitle();
        for (QLabel* title : dialog->findChildren<QLabel*>("PermissionTitle")) {
            rowTitles << title->text();
        }
        dialog->accept();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { window_->headerBar()->showSettingsMenu(); },
                                               QString::fromUtf8("Permissions…")));
    EXPECT_EQ(permissionsTitle, "Permissions");
    // Of this system's kinds only the virtual camera may need something.
    for (const QString& title : rowTitles) {
        EXPECT_EQ(title, "Tandra Studio Camera");
    }
    EXPECT_EQ(aboutEntries.mid(0, 5),
              QStringList({"Tandra Studio", "FFmpeg (LGPL)", "x264 (GPL, separate program)",
                           "Qt (LGPL)", QString::fromUtf8("NDI®")}));

    QString cardsTitle;
    bool loaded = false;
    QStringList titles;
    bool saveEnabled = false;
    testing_support::whenModal([&](QDialog* dialog) {
        cardsTitle = dialog->windowTitle();
        if (auto* cards = qobject_cast<GraphicsCardsDialog*>(dialog)) {
            loaded = testing_support::eventually([&] { return cards->loaded(); });
            titles = cards->cardTitles();
            auto* buttons = cards->findChild<QDialogButtonBox*>();
            saveEnabled = buttons && buttons->button(QDialogButtonBox::Save)->isEnabled();
        }
        dialog->reject();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { window_->headerBar()->showSettingsMenu(); },
                                               QString::fromUtf8("Graphics cards…")));
    EXPECT_EQ(cardsTitle, "Graphics cards");
    EXPECT_TRUE(loaded);
    ASSERT_FALSE(titles.isEmpty()) << "the card the core draws on is listed";
    EXPECT_FALSE(titles.first().isEmpty());
    EXPECT_TRUE(saveEnabled);
}

// The window's remote-control dialog draws what the core's service answers.
TEST_F(UnavailableControls, RemoteControlOpensOverTheCoresService) {
    QString title;
    QJsonObject state;
    testing_support::whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* remote = qobject_cast<RemoteControlDialog*>(dialog)) {
            state = remote->state();
        }
        dialog->accept();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { window_->headerBar()->showSettingsMenu(); },
                                               QString::fromUtf8("Remote control…")));
    EXPECT_EQ(title, "Remote control");
    EXPECT_EQ(state, parseObject(takeCoreString(core_remote_control_settings_json())));
}

// Without an NDI runtime the window's NDI output dialog says what to install and keeps its switch off.
TEST_F(UnavailableControls, NdiOutputOpensWithTheCoresRuntimeSentence) {
    QString title;
    QString warning;
    bool switchEnabled = true;
    testing_support::whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* label = dialog->findChild<QLabel*>("Warning")) {
            warning = label->text();
        }
        if (auto* send = dialog->findChild<QCheckBox*>()) {
            switchEnabled = send->isEnabled();
        }
        dialog->reject();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { window_->headerBar()->showSettingsMenu(); },
                                               QString::fromUtf8("NDI® output…")));
    EXPECT_EQ(title, QString::fromUtf8("NDI® output"));
    const QString message = parseObject(takeCoreString(core_ndi_runtime())).value("message").toString();
    ASSERT_FALSE(message.isEmpty());
    EXPECT_TRUE(warning.startsWith(message.toHtmlEscaped())) << warning.toStdString();
    EXPECT_FALSE(switchEnabled);
}

TEST_F(UnavailableControls, NetworkCardsOpenOverTheCoresCardsAndSaveTheChoice) {
    QString title;
    QStringList streamOn;
    QString saveError;
    testing_support::whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* cards = qobject_cast<NetworkCardsDialog*>(dialog)) {
            for (int i = 0; i < cards->streamOnBox()->count(); ++i) {
                streamOn << cards->streamOnBox()->itemData(i).toString();
            }
            cards->streamOnBox()->setCurrentIndex(0);
            cards->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
            saveError = cards->error();
        }
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { window_->headerBar()->showSettingsMenu(); },
                                               QString::fromUtf8("Network cards…")));
    EXPECT_EQ(title, "Network cards");
    // Automatic first, then the cards the core lists, by their keys.
    QStringList listed{"auto"};
    const QJsonObject cards = parseObject(takeCoreString(core_network_cards()));
    for (const QJsonValue& card : cards.value("cards").toArray()) {
        listed << card.toObject().value("key").toString();
    }
    EXPECT_EQ(streamOn, listed);
    EXPECT_EQ(saveError, "");
    EXPECT_EQ(QSettings().value("network/preferred").toString(), "auto");
    EXPECT_EQ(QSettings().value("network/backup").toString(), "none");
}

}  // namespace
}  // namespace tandra
