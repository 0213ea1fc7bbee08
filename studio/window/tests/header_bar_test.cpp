// The header bar on the offscreen platform, over a client in memory.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/core_client.h"
#include "testing/popup_menu.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/header_bar.h"

namespace tandra {
namespace {

TEST(HeaderBar, ShowsTheCanvasSizeAndRate) {
    const struct {
        QJsonObject canvas;
        const char* text;
    } cases[] = {
        {QJsonObject{{"resolution", QJsonArray{1920, 1080}},
                     {"fps", QJsonObject{{"num", 30000}, {"den", 1001}}}},
         "1920 × 1080  ·  29.97 fps"},
        {QJsonObject{{"resolution", QJsonArray{1280, 720}}}, "1280 × 720  ·  0 fps"},
        {QJsonObject{{"resolution", QJsonArray{1080, 1920}},
                     {"fps", QJsonObject{{"num", 24000}, {"den", 1001}}}},
         "1080 × 1920  ·  23.98 fps"},
        {QJsonObject{{"fps", QJsonObject{{"num", 60}, {"den", 0}}}}, "0 × 0  ·  60 fps"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderBar::canvasText(c.canvas), QString::fromUtf8(c.text));
    }
}

TEST(HeaderBar, SettersNeverEmitAndUndoFollowsTheCore) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error));
    HeaderBar bar(client, QStringLiteral("<b>Show</b>"));
    auto* undo = bar.findChildren<QToolButton*>().value(0);
    for (QToolButton* button : bar.findChildren<QToolButton*>()) {
        if (button->toolTip().contains("undo", Qt::CaseInsensitive)) {
            undo = button;
        }
    }
    EXPECT_EQ(undo->toolTip(), "Nothing to undo");
    EXPECT_FALSE(undo->isEnabled());
    ASSERT_TRUE(client.transact(
        "Add Intro", QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                            {"id", CoreClient::newId()},
                                            {"name", "Intro"}}}));
    EXPECT_EQ(undo->toolTip(), "Undo Add Intro");
    EXPECT_TRUE(undo->isEnabled());

    QSignalSpy record(&bar, &HeaderBar::recordToggled);
    QSignalSpy live(&bar, &HeaderBar::liveToggled);
    bar.setRecording(true, "Stop", "Recording");
    bar.setLive(true, "Live", "On air", false);
    EXPECT_EQ(record.count(), 0);
    EXPECT_EQ(live.count(), 0);
    auto* recordButton = bar.findChild<QToolButton*>("RecordButton");
    EXPECT_TRUE(recordButton->isChecked());
    EXPECT_TRUE(bar.findChild<QToolButton*>("RecordPauseButton")->isVisibleTo(&bar));
    recordButton->click();
    ASSERT_EQ(record.count(), 1);
    EXPECT_FALSE(record.at(0).at(0).toBool());
}

TEST(HeaderBar, WorkspaceButtonsAreExclusiveAndNameTheirWorkspace) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    bar.setWorkspaces({"A", "B"}, "B");
    QSignalSpy requested(&bar, &HeaderBar::workspaceRequested);
    QToolButton* a = nullptr;
    QToolButton* b = nullptr;
    for (QToolButton* button : bar.findChild<QWidget*>("Segmented")->findChildren<QToolButton*>()) {
        (button->text() == "A" ? a : b) = button;
    }
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_TRUE(b->isChecked());
    a->click();
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    ASSERT_EQ(requested.count(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), "A");
}

TEST(HeaderBar, AnnouncesPluginUpdatesOnTheSettingsButton) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    const struct {
        int count;
        const char* tooltip;
        bool dot;
    } cases[] = {{0, "Settings", false},
                 {1, "Settings (1 plugin update in the gallery)", true},
                 {3, "Settings (3 plugin updates in the gallery)", true}};
    auto* settings = bar.findChild<QToolButton*>("SettingsButton");
    for (const auto& c : cases) {
        bar.setPluginUpdates(c.count);
        EXPECT_EQ(settings->toolTip(), c.tooltip) << c.count;
        EXPECT_EQ(bar.findChild<QLabel*>("UpdateDot")->isVisibleTo(&bar), c.dot) << c.count;
    }
}

TEST(HeaderBar, WindowButtonsNeverTakeFocus) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    for (const char* name : {"WindowButton", "WindowCloseButton"}) {
        for (QToolButton* button : bar.findChildren<QToolButton*>(name)) {
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << name;
        }
    }
    bar.resize(1600, 48);
    bar.layout()->activate();
    EXPECT_TRUE(bar.isDragArea(bar.findChild<QLabel*>("AppTitle")->geometry().center()));
    EXPECT_FALSE(bar.isDragArea(bar.findChild<QToolButton*>("LiveButton")->geometry().center()));
}

TEST(HeaderBar, SettersOffShowTheBarsOwnTextsWhateverIsPassed) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    auto* live = bar.findChild<QToolButton*>("LiveButton");
    auto* record = bar.findChild<QToolButton*>("RecordButton");
    auto* replay = bar.findChild<QToolButton*>("ReplayButton");
    const struct {
        std::function<void()> set;
        QToolButton* button;
        const char* text;
        const char* tooltip;
        bool checked;
    } cases[] = {
        {[&] { bar.setLive(false, "1:02:03", "Live for an hour", true); }, live, "Go live",
         "Go live to Orbisk or a WHIP server", false},
        {[&] { bar.setLive(true, "1:02:03", "Live for an hour", false); }, live, "1:02:03",
         "Live for an hour", true},
        {[&] { bar.setRecording(false, "0:10", "Recording to a file"); }, record, "Record",
         "Record what's on air to a file", false},
        {[&] { bar.setRecording(true, "", "Recording to a file"); }, record, "",
         "Recording to a file", true},
        {[&] { bar.setReplay(false, "30 s", "Keeping 30 s"); }, replay, "Replay",
         "Replay buffer: keep the last seconds of what's on air, ready to save (right-click for "
         "its length)",
         false},
        {[&] { bar.setReplay(true, "", "Keeping 30 s"); }, replay, "Replay", "Keeping 30 s", true},
    };
    for (const auto& c : cases) {
        c.set();
        EXPECT_EQ(c.button->text(), c.text) << c.tooltip;
        EXPECT_EQ(c.button->toolTip(), c.tooltip);
        EXPECT_EQ(c.button->isChecked(), c.checked) << c.tooltip;
    }
    EXPECT_TRUE(bar.findChild<QToolButton*>("ReplaySaveButton")->isVisibleTo(&bar));
}

TEST(HeaderBar, StoppingTheRecordingLetsGoOfItsPause) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    QSignalSpy paused(&bar, &HeaderBar::recordPauseToggled);
    auto* pause = bar.findChild<QToolButton*>("RecordPauseButton");
    bar.setRecording(true, "0:01", "Recording");
    bar.setRecordPaused(true);
    EXPECT_TRUE(pause->isChecked());
    EXPECT_EQ(pause->toolTip(), "Resume recording (the file carries on, no gap)");
    bar.setRecording(false, "", "");
    EXPECT_FALSE(pause->isChecked());
    EXPECT_EQ(pause->toolTip(), "Pause the recording");
    EXPECT_FALSE(pause->isVisibleTo(&bar));
    EXPECT_EQ(paused.count(), 0);
}

TEST(HeaderBar, TheLiveButtonsTroubleLookFollowsTheSetter) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    auto* live = bar.findChild<QToolButton*>("LiveButton");
    EXPECT_FALSE(live->property("trouble").toBool());
    for (bool trouble : {true, true, false}) {
        bar.setLive(true, "Live", "Dropping frames", trouble);
        EXPECT_EQ(live->property("trouble").toBool(), trouble);
    }
}

TEST(HeaderBar, TheDestinationsTooltipSumsUpWhereTheStreamGoes) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    const struct {
        const char* summary;
        const char* tooltip;
    } cases[] = {{"Orbisk and Twitch", "Go live sends the stream to Orbisk and Twitch"},
                 {"", "Choose where Go live sends the stream"}};
    for (const auto& c : cases) {
        bar.setDestinationsSummary(c.summary);
        EXPECT_EQ(bar.findChild<QToolButton*>("AccountButton")->toolTip(), c.tooltip);
    }
}

TEST(HeaderBar, TheCameraButtonSaysWhatItSendsAndItsMenuChangesIt) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    HeaderBar bar(client, QStringLiteral("Show"));
    auto* camera = bar.findChild<QToolButton*>("CameraButton");
    const QString howTo = "Right-click to choose what it sends";
    const QString offLine = "A camera other apps can pick (Zoom, Meet, Teams, Discord)";
    EXPECT_EQ(camera->toolTip(), offLine + "\nSends what's on air\n" + howTo);
    bar.setCamera(false, "One");
    EXPECT_EQ(camera->toolTip(), offLine + "\nSends what's on air\n" + howTo);
    bar.setCamera(true, "One");
    EXPECT_EQ(camera->toolTip(), "One\nSends what's on air\n" + howTo);

    QSignalSpy toggled(&bar, &HeaderBar::cameraToggled);
    QStringList lines;
    ASSERT_TRUE(
        testing_support::withPopupMenu([&] { bar.showCameraMenu(); },
                                       [&](QMenu* menu) {
                                           EXPECT_EQ(menu->objectName(), "CameraSourceMenu");
                                           QStringList checked;
                                           for (QAction* action : menu->actions()) {
                                               if (action->isChecked()) {
                                                   checked << action->text();
                                               }
                                           }
                                           EXPECT_EQ(checked, QStringList{"What's on air"});
                                           testing_support::menuEntry(menu, "Two")->trigger();
                                       }));
    EXPECT_EQ(client.readers().vcamScene(), ids.two);
    EXPECT_EQ(camera->toolTip(),
              QString::fromUtf8("One\nSends the scene “Two”, whatever is on air\n") + howTo);
    EXPECT_TRUE(camera->isChecked());
    EXPECT_EQ(toggled.count(), 0);
}

TEST(HeaderBar, TheCanvasTooltipNamesTheVerticalCanvasWhileItIsOn) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    HeaderBar bar(client, QStringLiteral("Show"));
    auto* canvas = bar.findChild<QToolButton*>("CanvasButton");
    EXPECT_EQ(canvas->toolTip(), "Canvas size and frame rate");
    ASSERT_TRUE(client.setVerticalCanvas(true));
    EXPECT_TRUE(canvas->toolTip().startsWith(
        QString::fromUtf8("Canvas size and frame rate\nVertical canvas: ")))
        << canvas->toolTip().toStdString();
    EXPECT_TRUE(canvas->toolTip().endsWith(" fps")) << canvas->toolTip().toStdString();
}

// The settings store in a scratch folder for the rest of this program's run.
class SettingsMenu : public testing::Test {
  protected:
    void SetUp() override {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
    }
    QTemporaryDir folder_;
    CoreClient client_;
    HeaderBar bar_{client_, QStringLiteral("Show")};
};

TEST_F(SettingsMenu, HoldsTheHelpEntriesAndTheFileAndCollectionMenus) {
    QList<QMenu*> handed;
    QObject::connect(&bar_, &HeaderBar::fileMenuRequested, [&](QMenu* menu) {
        handed << menu;
        menu->addAction("Save");
    });
    QObject::connect(&bar_, &HeaderBar::collectionMenuRequested,
                     [&](QMenu* menu) { handed << menu; });
    QStringList lines;
    ASSERT_TRUE(testing_support::withPopupMenu(
        [&] { bar_.showSettingsMenu(); },
        [&](QMenu* menu) { lines = testing_support::menuLines(menu); }));
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(lines.mid(0, 3), QStringList({"File", "> Save", "---"}));
    const qsizetype help = lines.indexOf("Help");
    ASSERT_GE(help, 0);
    EXPECT_EQ(lines.mid(help),
              QStringList({"Help", "> Check for updates…", "> ---", "> Show Log Files",
                           "> Start a Fresh Log", "> Upload Current Log…", "> Upload Previous Log…",
                           "> ---", "> About Tandra Studio"}));
    EXPECT_EQ(lines.at(help - 1), "---");
    EXPECT_EQ(lines.at(help - 2), "Collection");
}

TEST_F(SettingsMenu, NamesPluginUpdatesInTheGalleryEntry) {
    const struct {
        int count;
        const char* entry;
    } cases[] = {
        {0, "Gallery…"}, {1, "Gallery… (1 plugin update)"}, {3, "Gallery… (3 plugin updates)"}};
    for (const auto& c : cases) {
        bar_.setPluginUpdates(c.count);
        const QStringList lines = testing_support::popupLines([&] { bar_.showSettingsMenu(); });
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.entry))) << c.count;
    }
}

TEST_F(SettingsMenu, TheRestartSwitchIsWrittenBeforeItIsAnnounced) {
    QList<bool> heard;
    QObject::connect(&bar_, &HeaderBar::liveRecoveryToggled, [&](bool on) {
        EXPECT_EQ(QSettings().value("live/restartAfterCrash").toBool(), on);
        heard << on;
    });
    for (bool on : {false, true}) {
        ASSERT_TRUE(testing_support::withPopupMenu([&] { bar_.showSettingsMenu(); },
                                                   [&](QMenu* menu) {
                                                       auto* entry = menu->findChild<QAction*>(
                                                           "RestartAfterCrash");
                                                       ASSERT_NE(entry, nullptr);
                                                       EXPECT_EQ(entry->isChecked(), !on);
                                                       entry->trigger();
                                                   }));
    }
    EXPECT_EQ(heard, QList<bool>({false, true}));
}

TEST_F(SettingsMenu, UploadingWithoutALogSaysSoAndSendsNothing) {
    const struct {
        const char* entry;
        const char* said;
    } cases[] = {{"Upload Previous Log…", "There's no log from a previous session."},
                 {"Upload Current Log…", "Studio isn't keeping a log file this session."}};
    for (const auto& c : cases) {
        QString said;
        testing_support::whenModal([&](QDialog* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                said = box->text();
            }
            dialog->accept();
        });
        ASSERT_TRUE(testing_support::pickFromPopup([&] { bar_.showSettingsMenu(); },
                                                   QString::fromUtf8(c.entry)));
        EXPECT_EQ(said, c.said) << c.entry;
    }
}

TEST_F(SettingsMenu, AdvancedOpensTheCardDialogsBeforeThePreviewChoices) {
    QSignalSpy graphics(&bar_, &HeaderBar::graphicsCardsRequested);
    QSignalSpy network(&bar_, &HeaderBar::networkCardsRequested);
    QStringList advanced;
    ASSERT_TRUE(testing_support::withPopupMenu([&] { bar_.showSettingsMenu(); },
                                               [&](QMenu* menu) {
                                                   QAction* entry =
                                                       testing_support::menuEntry(menu, "Advanced");
                                                   ASSERT_NE(entry, nullptr);
                                                   advanced =
                                                       testing_support::menuLines(entry->menu());
                                               }));
    EXPECT_EQ(advanced.mid(0, 4),
              QStringList({"Graphics cards…", "Network cards…", "---", "Preview drawing"}));
    ASSERT_TRUE(testing_support::pickFromPopup([&] { bar_.showSettingsMenu(); }, "Network cards…"));
    EXPECT_EQ(graphics.count(), 0);
    EXPECT_EQ(network.count(), 1);
}

TEST(HeaderBar, ARightClickAsksForSettingsOrTheCameraMenuAndTogglesNothing) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    HeaderBar bar(client, QStringLiteral("Show"));
    QSignalSpy replaySettings(&bar, &HeaderBar::replaySettingsRequested);
    QSignalSpy replayToggled(&bar, &HeaderBar::replayToggled);
    QSignalSpy cameraToggled(&bar, &HeaderBar::cameraToggled);
    auto rightClick = [](QToolButton* button) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, button->rect().center(),
                                button->mapToGlobal(button->rect().center()));
        QApplication::sendEvent(button, &event);
    };
    auto* replay = bar.findChild<QToolButton*>("ReplayButton");
    rightClick(replay);
    EXPECT_EQ(replaySettings.count(), 1);
    EXPECT_FALSE(replay->isChecked());
    auto* camera = bar.findChild<QToolButton*>("CameraButton");
    QString opened;
    EXPECT_TRUE(testing_support::withPopupMenu([&] { rightClick(camera); },
                                               [&](QMenu* menu) { opened = menu->objectName(); }));
    EXPECT_EQ(opened, "CameraSourceMenu");
    EXPECT_FALSE(camera->isChecked());
    EXPECT_EQ(replayToggled.count(), 0);
    EXPECT_EQ(cameraToggled.count(), 0);
}

}  // namespace
}  // namespace tandra
