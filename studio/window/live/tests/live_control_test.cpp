// The header bar's production buttons on the offscreen platform over the real core: Record makes
// a file in the recordings folder that ffprobe reads while the button shows the time; without the
// GPU preview each control says why; going live without a destination says so; the live menu
// lists the stream's destinations; a quit while recording asks first and stops it.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <filesystem>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "diagnostics/restart_guard.h"
#include "testing/ffprobe.h"
#include "testing/popup_menu.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/shown_seconds.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/header_bar.h"
#include "window/live/encoder_options.h"
#include "window/live/account_service.h"
#include "window/live/live_control.h"
#include "settings/recordings_folder_picker.h"
#include "window/live/recording_settings_dialog.h"
#include "window/live/replay_settings_dialog.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::shownSeconds;

class LiveControls : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        QSettings().setValue("output/media_folder", media_.path());
        // The software encoder's program, as the installed studio has it beside itself.
        qputenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM);
        // No account to wait for: going live here is about the outputs.
        account::setWindowServiceForTests(account::Service{});
    }
    void TearDown() override {
        account::setWindowServiceForTests(std::nullopt);
        QSettings().clear();
    }

    QToolButton* button(MainWindow& window, const char* name) {
        return window.headerBar()->findChild<QToolButton*>(name);
    }

    QTemporaryDir settings_;
    QTemporaryDir media_;
};

TEST_F(LiveControls, WithoutTheGpuPreviewEachControlSaysWhy) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    const struct {
        const char* button;
        const char* told;
    } cases[] = {
        {"RecordButton", "Recording needs the GPU preview, which isn't available on this computer."},
        {"ReplayButton",
         "The replay buffer needs the GPU preview, which isn't available on this computer."},
        {"CameraButton",
         "The virtual camera needs the GPU preview, which isn't available on this computer."},
        {"LiveButton", "Going live needs the GPU preview, which isn't available on this computer."},
    };
    for (const auto& c : cases) {
        QToolButton* control = button(window, c.button);
        ASSERT_NE(control, nullptr) << c.button;
        EXPECT_TRUE(control->isEnabled()) << c.button;
        window.toast()->hide();
        QTest::mouseClick(control, Qt::LeftButton);
        EXPECT_FALSE(control->isChecked()) << c.button;
        EXPECT_TRUE(window.toast()->isVisible()) << c.button;
        EXPECT_EQ(window.toast()->text(), QString::fromUtf8(c.told)) << c.button;
    }
}

TEST_F(LiveControls, RecordFromTheHeaderBarMakesAFileThatFfprobeReads) {
    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    QSettings().setValue("recording/encoder", "x264");
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    LiveControl* live = window.live();
    QToolButton* record = button(window, "RecordButton");
    ASSERT_NE(record, nullptr);

    QTest::mouseClick(record, Qt::LeftButton);
    // The start runs on the pool: the GUI thread goes on with the button saying so.
    EXPECT_TRUE(record->isChecked());
    ASSERT_TRUE(eventually([&] { return !live->recordingWorking(); }));
    ASSERT_TRUE(live->isRecording()) << live->recordError().toStdString();
    EXPECT_TRUE(QFileInfo(live->recordingPath()).absolutePath() == QDir(media_.path()).absolutePath())
        << live->recordingPath().toStdString();
    EXPECT_TRUE(QFileInfo(live->recordingPath()).fileName().startsWith("Tandra "));
    ASSERT_TRUE(eventually([&] { return shownSeconds(record->text(), "REC ") >= 3; }))
        << record->text().toStdString();
    EXPECT_TRUE(record->isChecked());
    EXPECT_TRUE(record->toolTip().startsWith("Recording with x264 (software) to "))
        << record->toolTip().toStdString();
    auto* pause = window.headerBar()->findChild<QToolButton*>("RecordPauseButton");
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->isVisible());

    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !live->isRecording() && !live->recordingWorking(); }));
    EXPECT_FALSE(record->isChecked());
    EXPECT_EQ(record->text(), "Record");
    EXPECT_TRUE(window.toast()->text().startsWith("Saved ")) << window.toast()->text().toStdString();

    const QStringList files = QDir(media_.path()).entryList({"*.mp4"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const std::filesystem::path file = (media_.path() + "/" + files.first()).toStdString();
    const std::vector<std::string> video = ffprobe::lines_of(ffprobe::text(
        file, "-count_frames -select_streams v:0 -show_entries stream=codec_name,nb_read_frames "
              "-of default=nw=1:nk=1"));
    ASSERT_EQ(video.size(), 2u) << ffprobe::text(file, "-show_streams");
    EXPECT_EQ(video[0], "h264");
    // Three seconds were shown; a loaded machine's clock drops some ticks, never a whole second.
    EXPECT_GE(ffprobe::count_of(video[1]), 60u);
}

TEST_F(LiveControls, GoingLiveWithoutADestinationSaysSo) {
    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    // The service's key without a signed-in account gives no record: the destinations menu opens
    // under its button.
    QToolButton* live = button(window, "LiveButton");
    QString opened;
    ASSERT_TRUE(testing_support::withPopupMenu([&] { QTest::mouseClick(live, Qt::LeftButton); },
                                               [&](QMenu* menu) { opened = menu->objectName(); }));
    EXPECT_EQ(opened, "DestinationsMenu");
    EXPECT_FALSE(live->isChecked());
    EXPECT_EQ(window.toast()->text(), "Turn on a destination first.");
    EXPECT_FALSE(window.live()->isLiveOrStarting());
}

TEST_F(LiveControls, AStartTheCoreRefusesComesBackAndLeavesTheButtonOff) {
    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    QSettings settings;
    // Signed in to Kick, so the Go live window expects the sign-in to give the key, but none is
    // stored: the core refuses the start. (A custom server needs no key.)
    qputenv("TANDRA_ACCOUNT_STORE", "memory");
    takeCoreString(core_credential_slot_set("p", "kick-access", "token"));
    const auto signedOut = qScopeGuard([] { takeCoreString(core_credential_slot_set("p", "kick-access", "")); });
    settings.setValue("destinations/platforms",
                      QJsonDocument(QJsonArray{QJsonObject{{"id", "p"},
                                                           {"platform", "kick"},
                                                           {"name", "Local"},
                                                           {"server", "rtmp://127.0.0.1:9/live"}}})
                          .toJson());
    settings.setValue("destinations/on", QStringList({"platform:p"}));
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    QToolButton* live = button(window, "LiveButton");
    // The Go live window offers the platform; Go live sends it.
    testing_support::whenModal([](QDialog* dialog) {
        ASSERT_EQ(dialog->objectName(), "GoLiveDialog");
        dialog->findChild<QPushButton*>("GoLiveButton")->click();
    });
    QTest::mouseClick(live, Qt::LeftButton);
    // The start is on the pool; the button says so until the answer is back.
    EXPECT_TRUE(window.live()->isStarting());
    EXPECT_TRUE(live->isChecked());
    EXPECT_EQ(live->text(), "Starting…");
    EXPECT_EQ(live->toolTip(), "Connecting to the server");
    ASSERT_TRUE(eventually([&] { return !window.live()->isStarting(); }));
    EXPECT_FALSE(live->isChecked());
    EXPECT_EQ(live->text(), "Go live");
    EXPECT_EQ(window.live()->lastAnswer(),
              QJsonObject({{"error", "No stream key is stored for Local."}}));
    EXPECT_FALSE(window.live()->isLiveOrStarting());
    // The warning names the platform without its key and opens its settings, where the key goes
    // to the credential store.
    auto* warning = window.findChild<QMessageBox*>("GoLiveNeedsKey");
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->windowTitle(), "Couldn't go live");
    EXPECT_EQ(warning->text(), "Local needs its stream key before you can go live there.");
    EXPECT_TRUE(warning->informativeText().endsWith("No stream key is stored for Local."));
    auto* open = warning->findChild<QPushButton*>("OpenPlatform");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), "Open Local…");
    qputenv("TANDRA_ACCOUNT_STORE", "memory");
    bool typed = false;
    bool saved = false;
    testing_support::whenModal([&](QDialog* dialog) {
        typed = true;
        // Closed whatever happens, so a refusal fails the test instead of holding it.
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        ASSERT_EQ(dialog->objectName(), "PlatformsDialog");
        dialog->findChild<QLineEdit*>("PlatformKey")->setText("the-key");
        dialog->findChild<QPushButton*>("Primary")->click();
        saved = dialog->result() == QDialog::Accepted;
    });
    open->click();
    ASSERT_TRUE(eventually([&] { return typed; }));
    EXPECT_TRUE(saved);
    EXPECT_EQ(core_stream_key_exists("p"), 1);
}

TEST_F(LiveControls, TheReplayBufferKeepsTheLastSecondsAndSavesThem) {
    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    QSettings().setValue("recording/encoder", "x264");
    QSettings().setValue("replay/seconds", 10);
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    emit client.mediaFolderChanged(media_.path());
    LiveControl* live = window.live();
    QToolButton* replay = button(window, "ReplayButton");
    QTest::mouseClick(replay, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return live->replayOn(); }))
        << window.toast()->text().toStdString();
    EXPECT_TRUE(replay->isChecked());
    EXPECT_EQ(replay->text(), "Replay 10 s");
    EXPECT_TRUE(replay->toolTip().startsWith("Keeps the last 10 s")) << replay->toolTip().toStdString();
    auto* save = window.headerBar()->findChild<QToolButton*>("ReplaySaveButton");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isVisible());
    // Two seconds held, then saved.
    ASSERT_TRUE(eventually([&] { return shownSeconds(replay->toolTip(), "holds ") >= 2; }))
        << replay->toolTip().toStdString();
    window.toast()->hide();
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return window.toast()->isVisible(); }));
    EXPECT_TRUE(window.toast()->text().startsWith("Saved a ")) << window.toast()->text().toStdString();
    const QString path = live->lastAnswer().value("path").toString();
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();

    QTest::mouseClick(replay, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !live->replayOn() && replay->text() == "Replay"; }));
    EXPECT_FALSE(replay->isChecked());
    EXPECT_FALSE(save->isVisible());
}

TEST_F(LiveControls, TheReplayDialogEstimatesTheMemoryAndStoresItsChoice) {
    {
        CoreClient client;
        testing_support::openTwoScenes(client);
        ReplaySettingsDialog dialog(client, nullptr);
        EXPECT_EQ(dialog.memoryLabel()->text(), "(needs the GPU preview)");
        EXPECT_EQ(dialog.secondsBox()->value(), 30);
        EXPECT_EQ(dialog.canvasBox()->currentData().toString(), "main");
    }
    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    ReplaySettingsDialog dialog(client, window.renderer(), &window);
    EXPECT_TRUE(dialog.memoryLabel()->text().startsWith("About ")) << dialog.memoryLabel()->text().toStdString();
    EXPECT_TRUE(dialog.memoryLabel()->text().endsWith("at 1920×1080)")) << dialog.memoryLabel()->text().toStdString();
    const QString before = dialog.memoryLabel()->text();
    dialog.secondsBox()->setValue(300);
    // Asked again once the changes rest.
    ASSERT_TRUE(eventually([&] { return dialog.memoryLabel()->text() != before; }));
    dialog.canvasBox()->setCurrentIndex(dialog.canvasBox()->findData("both"));
    // Without a vertical canvas the core says what is missing, and the row shows it.
    ASSERT_TRUE(eventually([&] {
        return dialog.memoryLabel()->text() ==
               "Turn on the vertical canvas first (Settings › Video › Vertical canvas).";
    })) << dialog.memoryLabel()->text().toStdString();
    const bool allowed = client.readers().collection().value("obs_replay_allowed").toBool();
    dialog.appsBox()->setChecked(!allowed);
    dialog.apply();
    EXPECT_EQ(QSettings().value("replay/seconds").toInt(), 300);
    EXPECT_EQ(QSettings().value("replay/canvas").toString(), "both");
    EXPECT_EQ(client.readers().collection().value("obs_replay_allowed").toBool(), !allowed);
}

TEST_F(LiveControls, TheRecordingDialogStoresEveryOptionOnOk) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    QTemporaryDir elsewhere;
    bool told = false;
    QObject::connect(&client, &CoreClient::mediaFolderChanged, [&](const QString& folder) {
        told = folder == QDir::cleanPath(elsewhere.path());
    });
    testing_support::whenModal([&](QDialog* shown) {
        auto* dialog = qobject_cast<RecordingSettingsDialog*>(shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->folderPicker()->folder(), QDir::cleanPath(media_.path()));
        EXPECT_EQ(dialog->presetBox()->currentData().toString(), "veryfast");
        EXPECT_FALSE(dialog->crfBox()->isEnabled());
        dialog->rateControlBox()->setCurrentIndex(dialog->rateControlBox()->findData("crf"));
        EXPECT_TRUE(dialog->crfBox()->isEnabled());
        dialog->folderPicker()->setFolder(elsewhere.path());
        // Checked, not stored until OK.
        EXPECT_EQ(CoreClient::mediaFolder(), QDir::cleanPath(media_.path()));
        dialog->accept();
    });
    window.live()->recordingSettings();
    EXPECT_EQ(window.toast()->text(), "Recording settings apply from the next recording.");
    EXPECT_TRUE(told);
    EXPECT_EQ(CoreClient::mediaFolder(), QDir::cleanPath(elsewhere.path()));
    // Every x264 key is stored, so every request carries them; "tune" only with a tuning.
    const QJsonObject x264 = encoderOptions().value("x264").toObject();
    EXPECT_EQ(x264.value("preset").toString(), "veryfast");
    EXPECT_EQ(x264.value("rate_control").toString(), "crf");
    EXPECT_DOUBLE_EQ(x264.value("crf").toDouble(), 23);
    EXPECT_EQ(x264.value("profile").toString(), "main");
    EXPECT_EQ(x264.value("bframes").toInt(), 0);
    EXPECT_FALSE(x264.contains("tune"));
    EXPECT_FALSE(encoderOptions().contains("encoder"));
}

TEST_F(LiveControls, TheLiveMenuListsTheStreamsDestinations) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    const auto rowsOf = [&](const QJsonObject& status) {
        QMenu menu;
        window.live()->fillLiveMenu(&menu, status);
        EXPECT_EQ(menu.objectName(), "LiveMenu");
        QStringList rows;
        for (QAction* action : menu.actions()) {
            if (action->objectName() == "LiveRow") {
                auto* label = qobject_cast<QLabel*>(qobject_cast<QWidgetAction*>(action)->defaultWidget());
                rows.append(label->objectName() + ": " + label->text());
                // The menu's own text of the row keeps a name's "&" from reading as a mnemonic.
                EXPECT_EQ(action->text(), QString(label->text()).replace("&", "&&"));
            }
        }
        QAction* end = menu.findChild<QAction*>("EndStream");
        EXPECT_NE(end, nullptr);
        if (end) {
            EXPECT_EQ(end->text(), "End stream…");
        }
        return rows;
    };
    EXPECT_EQ(rowsOf({}), QStringList({"LiveRowTrouble: Connecting…"}));
    const QJsonObject status{
        {"state", "live"},
        {"canvases",
         QJsonArray{QJsonObject{{"state", "live"}, {"destination", "Rock & Roll"}, {"destination_id", "a"}},
                    QJsonObject{{"state", "reconnecting"}, {"reconnect_attempt", 3}, {"destination", "B"},
                                {"destination_id", "b"}},
                    QJsonObject{{"state", "reconnecting"}, {"reconnect_attempt", 0}, {"destination", "C"}},
                    QJsonObject{{"state", "refused"}, {"error", "bad key"}, {"destination", "D"}}}}};
    EXPECT_EQ(rowsOf(status), QStringList({"LiveRow: Rock & Roll · live",
                                           "LiveRowTrouble: B · reconnecting (attempt 3)",
                                           "LiveRowTrouble: C · reconnecting",
                                           "LiveRowTrouble: D · refused: bad key"}));
    QMenu menu;
    window.live()->fillLiveMenu(&menu, status);
    auto* reconnect = menu.findChild<QMenu*>("Reconnect");
    ASSERT_NE(reconnect, nullptr);
    QStringList entries;
    for (QAction* action : reconnect->actions()) {
        entries.append(action->text());
    }
    EXPECT_EQ(entries, QStringList({"Rock && Roll", "B"}));
    // The destinations menu is one entry away; no destination here can raid, and Raid… says so.
    EXPECT_NE(menu.findChild<QAction*>("AddDestination"), nullptr);
    QAction* raid = menu.findChild<QAction*>("Raid");
    ASSERT_NE(raid, nullptr);
    raid->trigger();
    EXPECT_EQ(window.toast()->text(), "None of the places you're live on can raid.");
    // The stream info window opens from here while live.
    QAction* info = menu.findChild<QAction*>("StreamInfo");
    ASSERT_NE(info, nullptr);
    QString opened;
    testing_support::whenModal([&opened](QDialog* shown) {
        opened = shown->objectName();
        shown->reject();
    });
    info->trigger();
    EXPECT_EQ(opened, "StreamManagerDialog");
}

TEST_F(LiveControls, AQuitWhileRecordingAsksFirstAndStopsTheRecording) {
    const testing_support::PreviewDrawingSwitch renderer(nullptr);
    QTemporaryDir folder;
    CoreClient client;
    testing_support::openTwoPictureScenes(client, folder.path());
    QSettings().setValue("recording/encoder", "x264");
    MainWindow window(client, "Test", QString());
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_NE(window.renderer(), nullptr);
    // This launch may come back after a crash, until the quit begins.
    QTemporaryDir state;
    recovery::RestartGuard guard(state.path());
    ASSERT_TRUE(guard.recordStart(QDateTime::currentMSecsSinceEpoch()));
    recovery::setProcessGuard(&guard);
    LiveControl* live = window.live();
    live->toggleRecording(true);
    ASSERT_TRUE(eventually([&] { return live->isRecording() && !live->recordingWorking(); }))
        << live->recordError().toStdString();
    ASSERT_TRUE(eventually([&] {
        return shownSeconds(button(window, "RecordButton")->text(), "REC ") >= 1;
    }));

    QString asked;
    testing_support::whenModal([&](QDialog* dialog) {
        asked = qobject_cast<QMessageBox*>(dialog)->text();
        dialog->reject();
    });
    EXPECT_FALSE(window.close()) << "Cancel keeps the window";
    EXPECT_EQ(asked, "You're recording. Quit and stop the recording?");
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(live->isRecording());
    EXPECT_TRUE(guard.armed());

    testing_support::whenModal([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        for (QAbstractButton* one : box->buttons()) {
            if (one->text() == "Quit") {
                one->click();
            }
        }
    });
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(guard.armed()) << "a crash after the quit began brings nothing back";
    recovery::setProcessGuard(nullptr);
    EXPECT_FALSE(live->isRecording());
    EXPECT_EQ(button(window, "RecordButton")->text(), "Record");
    const QStringList files = QDir(media_.path()).entryList({"*.mp4"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const std::filesystem::path file = (media_.path() + "/" + files.first()).toStdString();
    EXPECT_EQ(ffprobe::lines_of(ffprobe::text(file, "-select_streams v:0 -show_entries "
                                                    "stream=codec_name -of default=nw=1:nk=1")),
              std::vector<std::string>({"h264"}));
}

}  // namespace
}  // namespace tandra
