// The add menu's application audio entry over a client in memory: the chooser's first pick adds
// a source capturing that application, later picks point the same source elsewhere; the chooser
// closes with its source or the collection.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "mixer/apps/application_audio_popup.h"
#include "mixer/apps/application_lists.h"
#include "panels/add_source_menu.h"
#include "panels/layers_panel.h"
#include "panels/popup_watch.h"
#include "panels/source_application.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QJsonObject kPlayer{{"name", "Player"}, {"executable", "/usr/bin/player"}};
const QJsonObject kGame{{"name", "Tone Game"}, {"executable", "/opt/games/tone-game"}};

ApplicationSources running() {
    return {[] {
                return QJsonObject{{"applications", QJsonArray{QJsonObject{{"identity", kPlayer}},
                                                               QJsonObject{{"identity", kGame}}}},
                                   {"background", QJsonArray{}},
                                   {"error", QJsonValue()}};
            },
            [](bool) { return QJsonObject{}; }};
}

struct Fixture {
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    LayersPanel panel{client};

    ~Fixture() {
        if (ApplicationAudioPopup* popup = ApplicationAudioPopup::current()) {
            delete popup;
        }
    }
    // The chooser, once both applications are listed.
    ApplicationAudioPopup* open() {
        ApplicationAudioPopup* popup = panel.showApplicationAudioPicker(QPoint(10, 10), running());
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(eventually([&] {
            const QJsonArray shown = popup->shownIdentities();
            return shown.contains(kPlayer) && shown.contains(kGame);
        }));
        return popup;
    }
    QJsonArray sources() const { return client.readers().collection().value("sources").toArray(); }
};

// One game, then another in the same chooser: one source named after the first, then one step
// "Application" pointing it at the second.
TEST(ApplicationAudioEntry, TheFirstPickAddsLaterPicksRetarget) {
    Fixture f;
    const qsizetype before = f.sources().size();
    QSignalSpy committed(&f.client, &CoreClient::committed);
    ApplicationAudioPopup* popup = f.open();
    popup->activate(kPlayer);
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(f.client.undoLabel(), "Add Player");
    const QJsonObject create = committed.at(0).at(0).toJsonArray().at(0).toObject();
    EXPECT_EQ(create.value("type_id"), "tandra.audio_output");
    EXPECT_EQ(create.value("name"), "Player");
    EXPECT_EQ(create.value("props").toObject().value("values").toObject().value("application"),
              (QJsonObject{{"t", "opaque"}, {"v", kPlayer}}));
    const QString made = create.value("id").toString();
    ASSERT_EQ(ApplicationAudioPopup::current(), popup);
    EXPECT_EQ(popup->ownerKey(), made);
    popup->activate(kGame);
    ASSERT_EQ(committed.count(), 2);
    EXPECT_EQ(f.client.undoLabel(), "Application");
    EXPECT_EQ(f.sources().size(), before + 1);
    EXPECT_EQ(capturedApplications(f.client.readers()), QJsonArray{kGame});
}

// A name already taken gets the next free number; the chooser marks what is captured already.
TEST(ApplicationAudioEntry, ANameTakenGetsTheNextNumber) {
    Fixture f;
    ASSERT_TRUE(f.client.transact(
        "Scene", QJsonArray{QJsonObject{
                     {"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", "Player"}}}));
    QSignalSpy committed(&f.client, &CoreClient::committed);
    f.open()->activate(kPlayer);
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(f.client.undoLabel(), "Add Player");
    EXPECT_EQ(committed.at(0).at(0).toJsonArray().at(0).toObject().value("name"), "Player 2");
}

// Undoing the source's creation closes the chooser; a later change that leaves it (a rename)
// does not.
TEST(ApplicationAudioEntry, TheChooserClosesWithItsSource) {
    Fixture f;
    ApplicationAudioPopup* popup = f.open();
    popup->activate(kPlayer);
    const QString made = popup->ownerKey();
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(f.client.transact(
        "Rename", QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", made}, {"name", "Music"}}}));
    EXPECT_EQ(ApplicationAudioPopup::current(), popup);
    EXPECT_TRUE(popup->isVisible());
    ASSERT_TRUE(f.client.undo());
    ASSERT_TRUE(f.client.undo());
    ASSERT_TRUE(eventually([] { return ApplicationAudioPopup::current() == nullptr; }));
}

// Another collection closes a watched chooser, one without a source too; a second watch adds
// nothing.
TEST(ApplicationAudioEntry, AnotherCollectionClosesTheChooser) {
    Fixture f;
    ApplicationAudioPopup* popup = f.open();
    EXPECT_TRUE(popup->property("tandraWatchesCore").toBool());
    watchCore(f.client, popup);
    int closes = 0;
    QObject::connect(popup, &QObject::destroyed, [&closes] { ++closes; });
    QString error;
    ASSERT_TRUE(f.client.transact(
        "Scene", QJsonArray{QJsonObject{
                     {"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", "More"}}}));
    EXPECT_EQ(ApplicationAudioPopup::current(), popup);
    QTemporaryDir folder;
    ASSERT_TRUE(f.client.reopen(folder.path(), &error)) << error.toStdString();
    ASSERT_TRUE(eventually([] { return ApplicationAudioPopup::current() == nullptr; }));
    ASSERT_TRUE(eventually([&closes] { return closes == 1; }));
}

TEST(ApplicationAudioEntry, SettingTheApplicationOfNoSourceSendsNothing) {
    Fixture f;
    QSignalSpy committed(&f.client, &CoreClient::committed);
    EXPECT_FALSE(setSourceApplication(f.client, QString(), kGame));
    EXPECT_FALSE(setSourceApplication(f.client, "0192f3a0-7a5e-7000-8000-00000000ffff", kGame));
    EXPECT_EQ(committed.count(), 0);
}

// The add menu's entry opens the chooser once the menu is gone.
TEST(ApplicationAudioEntry, TheAddMenuOpensTheChooser) {
    Fixture f;
    QAction* entry = nullptr;
    for (QAction* action : f.panel.addMenu()->actions()) {
        if (action->text() == "Application audio…") {
            entry = action;
        }
    }
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(ApplicationAudioPopup::current(), nullptr);
    ASSERT_TRUE(eventually([] { return ApplicationAudioPopup::current() != nullptr; }));
}

}  // namespace
}  // namespace tandra
