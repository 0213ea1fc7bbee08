// The header bar on the offscreen platform, over a client in memory.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QToolButton>

#include "core/core_client.h"
#include "testing/popup_menu.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"
#include "theme/colour/colour.h"
#include "theme/theme_crossfade.h"
#include "theme/theme_manager.h"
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

// Go live names the destinations the user chose, never a service none of them uses; while live
// the live tooltip stays.
TEST(HeaderBar, GoLiveNamesTheChosenDestinations) {
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    auto* live = bar.findChild<QToolButton*>("LiveButton");
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->toolTip(), "Go live: choose where in Destinations first");
    bar.setDestinationsSummary("Local nginx and Twitch");
    EXPECT_EQ(live->toolTip(), "Go live to Local nginx and Twitch");
    bar.setLive(true, "0:01", "Live for a second", false);
    bar.setDestinationsSummary("Local nginx");
    EXPECT_EQ(live->toolTip(), "Live for a second");
    bar.setLive(false, {}, {}, false);
    EXPECT_EQ(live->toolTip(), "Go live to Local nginx");
    bar.setDestinationsSummary({});
    EXPECT_EQ(live->toolTip(), "Go live: choose where in Destinations first");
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
         "Go live: choose where in Destinations first", false},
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

// The colour most of a button's drawn pixels have: what its icon stands on.
QColor backgroundOf(const QImage& picture) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    QRgb most = 0;
    int seen = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > seen) {
            most = it.key();
            seen = it.value();
        }
    }
    return QColor::fromRgb(most);
}

int distance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// How many of the picture's pixels are nearer `ink` than `under`: drawn in that colour.
int pixelsInked(const QImage& picture, const QColor& ink, const QColor& under) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            count += distance(pixel, ink) < distance(pixel, under) ? 1 : 0;
        }
    }
    return count;
}

// Every icon of the header, as each built-in theme draws it on its button at rest and, for the
// buttons that turn on, while on: drawn, and at least 3:1 against the button under it.
TEST(HeaderBar, EveryHeaderIconStandsOutFromItsButtonInBothThemes) {
    ThemeManager& themes = ThemeManager::instance();
    themes.rescan();
    CoreClient client;
    HeaderBar bar(client, QStringLiteral("Show"));
    bar.resize(1920, bar.sizeHint().height());
    bar.show();
    ASSERT_TRUE(testing_support::exposed(&bar));
    for (const char* theme : {"studio-light", "studio-dark"}) {
        ASSERT_TRUE(themes.apply(QString::fromLatin1(theme)));
        // The picture of the old look fades out over the bar first.
        ASSERT_TRUE(testing_support::eventually(
            [&bar] { return bar.findChildren<ThemeCrossfadeOverlay*>().isEmpty(); }));
        for (const bool on : {false, true}) {
            bar.setRecording(on, "Stop", "Recording");
            bar.setLive(on, "Live", "On air", false);
            bar.setCamera(on, QString());
            QApplication::processEvents();
            int looked = 0;
            for (QToolButton* button : bar.findChildren<QToolButton*>()) {
                if (button->icon().isNull() || !button->isVisible() || !button->isEnabled() ||
                    (on && !button->isChecked())) {
                    continue;
                }
                SCOPED_TRACE(std::string(theme) + (on ? " on: " : " at rest: ") +
                             button->toolTip().toStdString());
                ++looked;
                // The bar's picture where the button lies: the button over what is under it.
                const QImage drawn =
                    bar.grab(QRect(button->mapTo(&bar, QPoint(0, 0)), button->size()))
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32);
                const QIcon::State state = button->isChecked() ? QIcon::On : QIcon::Off;
                const QImage ink =
                    button->icon().pixmap(button->iconSize(), 1.0, QIcon::Normal, state).toImage();
                // The icon's colour: that of its most opaque pixel.
                QColor inkColour(Qt::transparent);
                for (int y = 0; y < ink.height(); ++y) {
                    for (int x = 0; x < ink.width(); ++x) {
                        if (ink.pixelColor(x, y).alpha() > inkColour.alpha()) {
                            inkColour = ink.pixelColor(x, y);
                        }
                    }
                }
                ASSERT_GT(inkColour.alpha(), 128);
                inkColour.setAlpha(255);
                const QColor under = backgroundOf(drawn);
                EXPECT_GT(pixelsInked(drawn, inkColour, under), 4) << "the icon is drawn on the button";
                EXPECT_GE(colour::contrastRatio(inkColour, under), 3.0)
                    << inkColour.name().toStdString() << " on " << under.name().toStdString();
            }
            EXPECT_GE(looked, on ? 3 : 8);
        }
    }
    bar.setRecording(false, "Stop", "Recording");
    bar.setLive(false, "Live", "On air", false);
    themes.apply("studio-dark");
}

}  // namespace
}  // namespace tandra
