// The mixer in the main window: its meters look once a second while the window is minimized and
// no output runs, and at the full rate again once it is shown.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QCheckBox>
#include <QDialog>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "mixer/mixer_panel.h"
#include "panels/rebuild_counts.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/chrome/resting_timers.h"
#include "window/main_window.h"
#include "window/toast.h"

namespace tandra {
namespace {

TEST(MainWindowMixer, TheMetersRestWhileTheWindowIsMinimized) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    resting::setOutputsQuestion([] { return false; });
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    {
        MainWindow window(client, "Test", QString());
        window.show();
        auto* mixer = window.findChild<MixerPanel*>();
        ASSERT_NE(mixer, nullptr);
        QTimer* timer = mixer->levelTimer();
        ASSERT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 33);
        window.setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(testing_support::eventually([&] { return timer->interval() == 1000; }));
        window.setWindowState(Qt::WindowNoState);
        window.show();
        EXPECT_TRUE(testing_support::eventually([&] { return timer->interval() == 33; }));
    }
    resting::setOutputsQuestion({});
}

TEST(MainWindowMixer, EachRebuildOfTheChannelsIsCounted) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    MainWindow window(client, "Test", QString());
    const int before = rebuildCounts().value("mixer");
    // A change that leaves the mixer's plan as it was does not rebuild it.
    ASSERT_TRUE(client.transact(
        "Scene", QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                        {"id", "0192f3a0-7a5e-7000-8000-00000000a0f1"},
                                        {"name", "Other"}}}));
    EXPECT_EQ(rebuildCounts().value("mixer"), before);
    QSettings().setValue("mixer/view", "vertical");
    ASSERT_TRUE(client.transact(
        "Scene", QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                        {"id", "0192f3a0-7a5e-7000-8000-00000000a0f2"},
                                        {"name", "More"}}}));
    EXPECT_EQ(rebuildCounts().value("mixer"), before + 1);
}

TEST(MainWindowMixer, SettingsOfAChannelShowItsLayerInTheInspector) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    const QString mic = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f201");
    const QString loose = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f202");
    const QString layer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d201");
    auto sound = [](const QString& id, const QString& name) {
        return QJsonObject{{"cmd", "create_source"},
                           {"id", id},
                           {"type_id", "tandra.audio_input"},
                           {"name", name},
                           {"props", QJsonObject{{"values", QJsonObject{}}}}};
    };
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    ASSERT_TRUE(client.transact(
        "Sound", QJsonArray{sound(mic, "Mic"), sound(loose, "Loose"),
                            QJsonObject{{"cmd", "add_audio"}, {"source", mic}},
                            QJsonObject{{"cmd", "add_audio"}, {"source", loose}},
                            testing_support::fullLayer(client.readers().programScene(), canvas,
                                                       layer, mic)}));
    MainWindow window(client, "Test", QString());
    window.show();
    auto* mixer = window.findChild<MixerPanel*>();
    auto* inspector = window.findChild<InspectorPanel*>();
    ASSERT_NE(mixer, nullptr);
    ASSERT_NE(inspector, nullptr);
    emit mixer->openSourceSettings(mic, true);
    EXPECT_EQ(inspector->selectedItem(), layer);
    // A source no layer of the scene shows is said so.
    emit mixer->openSourceSettings(loose, false);
    EXPECT_EQ(window.toast()->text(),
              "“Loose” has no layer in this scene: here's where it's used.");
    EXPECT_EQ(inspector->selectedItem(), layer);
}

TEST(MainWindowMixer, AddToScenesPutsTheSourceInTheChosenScenes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    CoreClient client;
    const testing_support::TwoScenes scenes = testing_support::openTwoScenes(client);
    const QString mic = "0192f3a0-7a5e-7000-8000-00000000f0a1";
    ASSERT_TRUE(client.transact(
        "Sound", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                        {"id", mic},
                                        {"type_id", "tandra.audio_input"},
                                        {"name", "Mic"},
                                        {"props", QJsonObject{{"values", QJsonObject{}}}}},
                            QJsonObject{{"cmd", "add_audio"}, {"source", mic}}}));
    const auto layersOf = [&](const QString& scene) {
        int found = 0;
        for (const QJsonValue& layout : client.readers().scene(scene).value("layouts").toObject()) {
            for (const QJsonValue& item : layout.toObject().value("items").toArray()) {
                const QJsonObject content = item.toObject().value("content").toObject();
                found += content.value("source").toString() == mic ? 1 : 0;
            }
        }
        return found;
    };
    MainWindow window(client, "Test", QString());
    window.show();
    auto* mixer = window.findChild<MixerPanel*>();
    ASSERT_NE(mixer, nullptr);
    // Cancelled, nothing is added.
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    emit mixer->openAddToScenes(mic);
    EXPECT_EQ(layersOf(scenes.one) + layersOf(scenes.two), 0);
    // Both scenes ticked: one layer in each, one undo step.
    testing_support::whenModal([](QDialog* dialog) {
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            box->setChecked(true);
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Add to 2 scenes") {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button adds to both scenes";
        dialog->reject();
    });
    emit mixer->openAddToScenes(mic);
    EXPECT_EQ(layersOf(scenes.one), 1);
    EXPECT_EQ(layersOf(scenes.two), 1);
    EXPECT_EQ(client.undoLabel(), "Add Mic to 2 scenes");
}

TEST(MainWindowMixer, AServiceUserIsToldOnceThatOrbiskNowUsesQuillet) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    QSettings().setValue("destinations/orbisk/protocol", "whip");
    QSettings().setValue("account/signed_in_before", true);
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    {
        MainWindow window(client, "Test", QString());
        window.show();
        EXPECT_EQ(QSettings().value("destinations/orbisk/protocol").toString(), "quillet");
        EXPECT_TRUE(testing_support::eventually([&] {
            return window.toast()->text() ==
                   "Orbisk streams now use Quillet: viewers can mix your sources themselves.";
        }));
    }
    // Told once: the switch is stored as done.
    EXPECT_TRUE(QSettings().value("destinations/orbisk/quillet_migrated").toBool());
}

}  // namespace
}  // namespace tandra
