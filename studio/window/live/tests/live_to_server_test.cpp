// Going live from the window over the real core to an nginx RTMP server the test starts: two
// platforms are switched on (one added through the destinations menu, its stream key kept in the
// core's credential store), the Go live window sends both, nginx records both streams, and the
// end-stream window ends them.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "testing/ffprobe.h"
#include "testing/popup_menu.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/rtmp_server.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/header_bar.h"
#include "window/live/destinations.h"
#include "window/live/end_stream_dialog.h"
#include "live/go_live_dialog.h"
#include "window/live/account_service.h"
#include "window/live/live_control.h"
#include "live/platforms/platforms_dialog.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

using testing_support::eventually;

qint64 sizeOf(const QString& file) {
    return QFileInfo(file).size();
}

class LiveToServer : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        qputenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM);
        // Stream keys stay in this process.
        qputenv("TANDRA_ACCOUNT_STORE", "memory");
        QSettings().setValue("recording/encoder", "x264");
        // No account to wait for: going live here is about the outputs.
        account::setWindowServiceForTests(account::Service{});
    }
    void TearDown() override {
        account::setWindowServiceForTests(std::nullopt);
        QSettings().clear();
    }

    QTemporaryDir settings_;
};

TEST_F(LiveToServer, GoLiveFromTheWindowReachesTheServerAndTheEndStreamWindowEndsIt) {
    testing_support::RtmpServer nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const QString server = nginx.address();
    // One platform saved before, with its key in the credential store.
    destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
        {"id", "nginx-b"}, {"platform", "custom"}, {"name", "Second & Last"}, {"server", server}}});
    ASSERT_TRUE(takeCoreString(core_stream_key_set("nginx-b", "studio-b")).isEmpty());
    QSettings().setValue("destinations/on", QStringList{"platform:nginx-b"});

    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    LiveControl* live = window.live();

    // The second platform comes through the destinations menu.
    auto* destinationsButton = window.headerBar()->findChild<QToolButton*>("AccountButton");
    ASSERT_NE(destinationsButton, nullptr);
    ASSERT_TRUE(destinationsButton->isEnabled());
    bool filled = false;
    QString refusal;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* platform = qobject_cast<PlatformsDialog*>(dialog);
        ASSERT_NE(platform, nullptr);
        // The core's own catalogue: its own-server entry takes any address.
        auto* list = platform->findChild<QListWidget*>("PlatformList");
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> custom = list->findItems("Custom RTMP", Qt::MatchStartsWith);
        ASSERT_EQ(custom.size(), 1);
        list->setCurrentItem(custom.first());
        QComboBox* serverBox = nullptr;
        for (auto* combo : platform->findChildren<QComboBox*>()) {
            if (combo->accessibleName() == "Server") {
                serverBox = combo;
            }
        }
        ASSERT_NE(serverBox, nullptr);
        serverBox->setEditText(server);
        platform->findChild<QLineEdit*>("PlatformKey")->setText("studio-a");
        platform->findChild<QLineEdit*>("PlatformName")->setText("First");
        platform->findChild<QPushButton*>("Primary")->click();
        filled = platform->result() == QDialog::Accepted;
        if (!filled) {
            for (auto* label : platform->findChildren<QLabel*>("Muted")) {
                refusal += label->text() + "\n";
            }
            platform->reject();
        }
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { destinationsButton->click(); },
                                               "Add a platform…"));
    ASSERT_TRUE(eventually([&] { return filled || !refusal.isEmpty(); }));
    ASSERT_TRUE(filled) << refusal.toStdString();
    const QJsonArray saved = destinations::savedPlatforms();
    ASSERT_EQ(saved.size(), 2);
    const QString firstId = saved[1].toObject().value("id").toString();
    EXPECT_EQ(core_stream_key_exists(firstId.toUtf8().constData()), 1);
    // The key is in the credential store, not the settings.
    EXPECT_FALSE(QJsonDocument(saved).toJson().contains("studio-a"));
    EXPECT_EQ(destinations::on(), QStringList({"platform:nginx-b", "platform:" + firstId}));
    EXPECT_EQ(destinationsButton->toolTip(), "Go live sends the stream to Second & Last and First");

    // Go live: the Go live window offers both.
    QStringList offered;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* goLive = qobject_cast<GoLiveDialog*>(dialog);
        ASSERT_NE(goLive, nullptr);
        for (QLabel* name : goLive->findChildren<QLabel*>("GoLiveDestName")) {
            offered.append(name->text());
        }
        goLive->goLiveButton()->click();
    });
    QToolButton* liveButton = window.headerBar()->findChild<QToolButton*>("LiveButton");
    ASSERT_NE(liveButton, nullptr);
    QTest::mouseClick(liveButton, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList({"Second & Last", "First"}));
    ASSERT_TRUE(eventually([&] { return !live->isStarting(); }));
    ASSERT_TRUE(live->isLive()) << QJsonDocument(live->lastAnswer()).toJson().toStdString();
    // Both streams reach nginx under their own keys.
    ASSERT_TRUE(eventually([&] {
        return sizeOf(nginx.recording("studio-a")) > 50000 && sizeOf(nginx.recording("studio-b")) > 50000;
    })) << nginx.errorLog();
    ASSERT_TRUE(eventually([&] { return liveButton->text().startsWith("LIVE "); }))
        << liveButton->text().toStdString();
    const std::filesystem::path received = nginx.recording("studio-a").toStdString();
    const std::vector<std::string> video = ffprobe::lines_of(ffprobe::text(
        received, "-select_streams v:0 -show_entries stream=codec_name -of default=nw=1:nk=1"));
    ASSERT_EQ(video.size(), 1u) << ffprobe::text(received, "-show_streams");
    EXPECT_EQ(video[0], "h264");

    // End stream… from the live menu: the end-stream window lists both; ending both ends all.
    QStringList rows;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* ending = qobject_cast<EndStreamDialog*>(dialog);
        ASSERT_NE(ending, nullptr);
        const auto names = ending->findChildren<QLabel*>("GoLiveDestName");
        const auto details = ending->findChildren<QLabel*>("GoLiveDestSub");
        for (int i = 0; i < ending->ticks().size(); ++i) {
            rows.append(names.value(i)->text() + " · " + details.value(i)->text());
            EXPECT_TRUE(ending->ticks().at(i)->isChecked());
        }
        ending->endButton()->click();
    });
    ASSERT_TRUE(testing_support::pickFromPopup([&] { QTest::mouseClick(liveButton, Qt::LeftButton); },
                                               "End stream…"));
    EXPECT_EQ(rows, QStringList({"Second & Last · 127.0.0.1", "First · 127.0.0.1"}));
    ASSERT_TRUE(eventually([&] { return !live->isLiveOrStarting(); }));
    EXPECT_FALSE(liveButton->isChecked());
    EXPECT_EQ(liveButton->text(), "Go live");
    // Followed by the frames lost, on a machine too busy to encode them all.
    EXPECT_TRUE(window.toast()->text().startsWith("Stream ended.")) << window.toast()->text().toStdString();
    // The core ended both at once: its answer has the final status of each.
    ASSERT_TRUE(eventually([&] { return live->lastAnswer().contains("canvases"); }));
    EXPECT_EQ(live->lastAnswer().value("canvases").toArray().size(), 2);
}

// The live destinations of the status, by name.
QStringList liveNames(LiveControl* live) {
    QStringList names;
    for (const QJsonValue& one : live->liveStatus().value("canvases").toArray()) {
        if (one.toObject().value("state").toString() == "live") {
            names.append(one.toObject().value("destination").toString());
        }
    }
    return names;
}

TEST_F(LiveToServer, SwitchingADestinationOffAndOnWhileLiveEndsAndAddsOnlyIt) {
    testing_support::RtmpServer nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    destinations::storeSavedPlatforms(QJsonArray{
        QJsonObject{{"id", "one"}, {"platform", "custom"}, {"name", "One"}, {"server", nginx.address()}},
        QJsonObject{{"id", "two"}, {"platform", "custom"}, {"name", "Two"}, {"server", nginx.address()}}});
    ASSERT_TRUE(takeCoreString(core_stream_key_set("one", "one")).isEmpty());
    ASSERT_TRUE(takeCoreString(core_stream_key_set("two", "two")).isEmpty());
    QSettings().setValue("destinations/on", QStringList{"platform:one", "platform:two"});
    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    LiveControl* live = window.live();
    testing_support::whenModal([](QDialog* dialog) {
        dialog->findChild<QPushButton*>("GoLiveButton")->click();
    });
    QTest::mouseClick(window.headerBar()->findChild<QToolButton*>("LiveButton"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return liveNames(live).size() == 2; }))
        << QJsonDocument(live->liveStatus()).toJson().toStdString();
    auto* destinationsButton = window.headerBar()->findChild<QToolButton*>("AccountButton");

    // "Two" switched off in the menu: the end-stream window asks, with only it ticked.
    QStringList ticked;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* ending = qobject_cast<EndStreamDialog*>(dialog);
        ASSERT_NE(ending, nullptr);
        ticked = ending->tickedKeys();
        ending->endButton()->click();
    });
    ASSERT_TRUE(testing_support::withPopupMenu([&] { destinationsButton->click(); }, [](QMenu* menu) {
        QAction* two = testing_support::menuEntry(menu, "Two");
        ASSERT_NE(two, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(two).center());
    }));
    EXPECT_EQ(ticked, QStringList({"platform:two"}));
    ASSERT_TRUE(eventually([&] { return liveNames(live) == QStringList({"One"}); }))
        << QJsonDocument(live->liveStatus()).toJson().toStdString();
    ASSERT_TRUE(eventually([&] {
        return window.toast()->text() == "Stopped streaming to Two. Everything else carries on.";
    })) << window.toast()->text().toStdString();
    EXPECT_TRUE(live->isLive());

    // Switched on again: asked first, then added to the running stream.
    testing_support::whenModal([](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Go live on Two now?");
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), "Go live now");
        box->defaultButton()->click();
    });
    // Every message shown from here: on a loaded machine the encoder's lost-frames note can
    // take the toast's place before the test looks.
    QStringList toasts;
    QObject::connect(window.toast(), &Toast::messageShown, window.toast(),
                     [&toasts](const QString& text) { toasts << text; });
    ASSERT_TRUE(testing_support::withPopupMenu([&] { destinationsButton->click(); }, [](QMenu* menu) {
        QAction* two = testing_support::menuEntry(menu, "Two");
        ASSERT_NE(two, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(two).center());
    }));
    ASSERT_TRUE(eventually([&] { return liveNames(live).size() == 2; }))
        << QJsonDocument(live->lastAnswer()).toJson().toStdString();
    // The answer comes back after the core added it.
    EXPECT_TRUE(eventually([&] {
        return toasts.contains("Going live there too. Everything else carries on.");
    })) << toasts.join(" | ").toStdString() << QJsonDocument(live->lastAnswer()).toJson().toStdString();
}

// One platform on nginx with a stream delay; the window goes live through the Go live window.
// The studio started again on a computer without a keyring: the key saved for "Local nginx" was
// kept only until it closed, and "Keyless" was saved without one. The Go live window counts one
// ready and says Local nginx needs its key; Go live sends exactly that one, so nginx hears one
// publish, and nothing asks again for the key the window told of.
TEST_F(LiveToServer, AfterARestartWithoutAKeyringGoLiveSendsOnlyWhatTheWindowCountsReady) {
    testing_support::RtmpServer nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    destinations::storeSavedPlatforms(QJsonArray{
        QJsonObject{{"id", "keyless"}, {"platform", "custom"}, {"name", "Keyless"},
                    {"server", nginx.address() + "/keyless"}},
        QJsonObject{{"id", "local"}, {"platform", "custom"}, {"name", "Local nginx"},
                    {"server", nginx.address()}, {"key_saved", true}}});
    ASSERT_EQ(core_stream_key_exists("local"), 0) << "the key is gone, as after the restart";
    QSettings().setValue("destinations/on", QStringList{"platform:keyless", "platform:local"});

    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    LiveControl* live = window.live();

    QStringList said;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* goLive = qobject_cast<GoLiveDialog*>(dialog);
        ASSERT_NE(goLive, nullptr);
        for (QLabel* label : goLive->findChildren<QLabel*>()) {
            said.append(label->text());
        }
        goLive->goLiveButton()->click();
    });
    QToolButton* liveButton = window.headerBar()->findChild<QToolButton*>("LiveButton");
    ASSERT_NE(liveButton, nullptr);
    QTest::mouseClick(liveButton, Qt::LeftButton);
    EXPECT_TRUE(said.contains("Going live to 1 of 2 destinations at once.")) << said.join("\n").toStdString();
    EXPECT_TRUE(said.contains("1 ready \u00b7 Local nginx needs a stream key")) << said.join("\n").toStdString();
    ASSERT_TRUE(eventually([&] { return !live->isStarting(); }));
    ASSERT_TRUE(live->isLive()) << QJsonDocument(live->lastAnswer()).toJson().toStdString();
    ASSERT_TRUE(eventually([&] { return sizeOf(nginx.recording("keyless")) > 20000; })) << nginx.errorLog();

    // The core refused the one without its key, before it connected anywhere.
    QStringList results;
    for (const QJsonValue& one : live->lastAnswer().value("results").toArray()) {
        const QJsonObject result = one.toObject();
        results.append(result.value("ok").toBool() ? "ok"
                                                   : result.value("error").toString() +
                                                         (result.value("needs_key").toBool() ? " (needs key)" : ""));
    }
    EXPECT_EQ(results, QStringList({"ok", "No stream key is stored for Local nginx. (needs key)"}));
    // The user went live to the one the window counted ready: nothing asks again for the other's
    // key (the answer is handled by now, and a box would be up).
    for (QMessageBox* one : window.findChildren<QMessageBox*>()) {
        EXPECT_FALSE(one->isVisible()) << one->windowTitle().toStdString() << ": "
                                       << one->text().toStdString();
    }

    live->stopLive(false);
    ASSERT_TRUE(eventually([&] { return !live->isLiveOrStarting(); }));
    ASSERT_TRUE(eventually([&] { return live->lastAnswer().contains("canvases"); }));
    const QStringList publishes =
        QString::fromStdString(nginx.errorLog()).split('\n').filter("publish: name=");
    ASSERT_EQ(publishes.size(), 1) << nginx.errorLog();
    EXPECT_TRUE(publishes.first().contains("name='keyless'")) << publishes.first().toStdString();
}

class DelayedLive : public LiveToServer {
  protected:
    // `onAir`: wait until the header shows the stream live (a delay holds it back that long).
    void goLive(int delaySecs, bool onAir) {
        ASSERT_NO_FATAL_FAILURE(nginx_.start());
        destinations::storeSavedPlatforms(QJsonArray{QJsonObject{
            {"id", "nginx-d"}, {"platform", "custom"}, {"name", "Delayed"}, {"server", nginx_.address()}}});
        ASSERT_TRUE(takeCoreString(core_stream_key_set("nginx-d", "delayed")).isEmpty());
        QSettings().setValue("destinations/on", QStringList{"platform:nginx-d"});
        QSettings().setValue("stream/delay_on", true);
        QSettings().setValue("stream/delay_secs", delaySecs);
        testing_support::openTwoPictureScenes(client_, folder_.path());
        window_ = std::make_unique<MainWindow>(client_, "Test", QString());
        window_->show();
        ASSERT_TRUE(testing_support::exposed(window_.get()));
        ASSERT_NE(window_->renderer(), nullptr);
        liveButton_ = window_->headerBar()->findChild<QToolButton*>("LiveButton");
        ASSERT_NE(liveButton_, nullptr);
        testing_support::whenModal([](QDialog* dialog) {
            ASSERT_EQ(dialog->objectName(), "GoLiveDialog");
            dialog->findChild<QPushButton*>("GoLiveButton")->click();
        });
        QTest::mouseClick(liveButton_, Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return !window_->live()->isStarting(); }));
        ASSERT_TRUE(window_->live()->isLive())
            << QJsonDocument(window_->live()->lastAnswer()).toJson().toStdString();
        if (onAir) {
            ASSERT_TRUE(eventually([&] { return liveButton_->text().startsWith("LIVE "); }))
                << liveButton_->text().toStdString();
        }
    }
    // Picks the live menu's entry with that text.
    bool pickFromLiveMenu(const QString& entry) {
        return testing_support::pickFromPopup(
            [&] { QTest::mouseClick(liveButton_, Qt::LeftButton); }, entry);
    }

    testing_support::RtmpServer nginx_;
    const testing_support::PreviewDrawingSwitch renderer_{nullptr};
    QTemporaryDir folder_;
    CoreClient client_;
    std::unique_ptr<MainWindow> window_;
    QToolButton* liveButton_ = nullptr;
};

TEST_F(DelayedLive, StopAfterTheDelayPlaysItOutAndThenTheStreamEnds) {
    ASSERT_NO_FATAL_FAILURE(goLive(2, true));
    LiveControl* live = window_->live();
    QString asked;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->findChild<QPushButton*>("StopAfterDelay")->click();
    });
    ASSERT_TRUE(pickFromLiveMenu("End stream…"));
    EXPECT_EQ(asked, "Your stream is 2 s behind.");
    // The delay plays out: the header says so until the core has sent what it held.
    EXPECT_TRUE(live->isEnding());
    EXPECT_TRUE(liveButton_->text().startsWith("Ending in ")) << liveButton_->text().toStdString();
    EXPECT_EQ(window_->toast()->text(),
              "Stopping after the delay: viewers see everything up to now, then the stream ends.");
    ASSERT_TRUE(eventually([&] { return !live->isLiveOrStarting() && !live->isEnding(); }));
    EXPECT_EQ(liveButton_->text(), "Go live");
    EXPECT_TRUE(window_->toast()->text().startsWith("Stream ended."))
        << window_->toast()->text().toStdString();
    EXPECT_GT(sizeOf(nginx_.recording("delayed")), 0) << nginx_.errorLog();
}

TEST_F(DelayedLive, EndItNowWhileTheDelayPlaysOutEndsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(goLive(60, false));
    LiveControl* live = window_->live();
    testing_support::whenModal([](QDialog* dialog) {
        dialog->findChild<QPushButton*>("StopAfterDelay")->click();
    });
    ASSERT_TRUE(pickFromLiveMenu("End stream…"));
    ASSERT_TRUE(live->isEnding());
    // The menu of a stream that is ending: its header, its row and "End it now…".
    QString asked;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    ASSERT_TRUE(pickFromLiveMenu("End it now…"));
    EXPECT_TRUE(asked.startsWith("Viewers are still seeing the last ")) << asked.toStdString();
    EXPECT_TRUE(asked.endsWith(" of the stream. End it now and they miss that.")) << asked.toStdString();
    EXPECT_FALSE(live->isEnding());
    EXPECT_EQ(liveButton_->text(), "Go live");
    // The core ends it now: no minute of delay to wait for.
    ASSERT_TRUE(eventually([&] { return !live->isLiveOrStarting(); }, 20000));
    EXPECT_FALSE(live->isLive());
}

}  // namespace
}  // namespace tandra
